/*
 * Makes a particle image record from a JSON object, a bare JSON value or an id given directly.
 */
#include "data/project/AnimParticleImageData.h"

namespace rimo::data {

AnimParticleImageData* AnimParticleImageData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) AnimParticleImageData(),
                        [&](AnimParticleImageData* r) { return r->init(JsonReader(json)); });
}

AnimParticleImageData* AnimParticleImageData::create(int id) {
    return finishCreate(new (std::nothrow) AnimParticleImageData(), [&](AnimParticleImageData* r) {
        r->setId(id);
        return true;
    });
}

bool AnimParticleImageData::init(const JsonReader& json) {
    if (json.isObject()) {
        setId(json.readInt("id"));
        setFilename(json.readCCString("filename"));
    } else {
        // A bare 7 gives a record with id 7; the filename is not set on this path, just as in
        // create(int).
        setId(json.toInt());
    }
    return true;
}

} // namespace rimo::data
