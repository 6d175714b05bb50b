/*
 * Fills an image record from JSON in one step. Each member is read as a required one, so an absent
 * one becomes 0 or false and init still succeeds.
 */
#include "data/project/ResourceInfoData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

ResourceInfoData* ResourceInfoData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) ResourceInfoData(),
                        [&](ResourceInfoData* r) { return r->init(JsonReader(json)); });
}

bool ResourceInfoData::init(const JsonReader& json) {
    readAllFields(json, "id", _id, "image", _image, "imageId", _imageId, "hdivCount", _hDivCount, "vdivCount",
                  _vDivCount);
    return true;
}

} // namespace rimo::data
