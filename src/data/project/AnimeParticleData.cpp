/*
 * Fills one particle emitter's settings from a flat JSON object, copying each member into the
 * field of the same name. The order matters in one place: the middle colours fall back to the
 * start colours, so the start values must be read before them. Nothing is resolved or combined
 * here; sounds and the particle image stay plain ids, and flags do not affect which other fields
 * are read.
 */
#include "data/project/AnimeParticleData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

// Allocates without throwing and hands the object to finishCreate together with the init call that
// fills it.
AnimeParticleData* AnimeParticleData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) AnimeParticleData(),
                        [&](AnimeParticleData* r) { return r->init(JsonReader(json)); });
}

// Has no failing path: it returns true whatever the object holds, so a caller cannot tell from the
// result whether members were absent.
bool AnimeParticleData::init(const JsonReader& json) {
    readField(json, "id", _id);
    readField(json, "description", _description);
    // The flag and the id are read independently, so an id may be present while the flag is off;
    // whoever plays the sound has to test the flag.
    readField(json, "playSe", _playSe);
    readField(json, "playSeId", _playSeId);
    readField(json, "playVoice", _playVoice);
    readField(json, "playVoiceId", _playVoiceId);
    // Times stay in units of 1/300 s and are not converted: 450 here means 1.5 seconds.
    readField(json, "duration300", _duration300);
    readField(json, "loop", _loop);
    readField(json, "emitVolume", _emitVolume);
    readField(json, "instantEmit", _instantEmit);
    readField(json, "previousEmit", _previousEmit);
    readField(json, "lifetime300", _lifetime300);
    readField(json, "lifetimeDispersion", _lifetimeDispersion);
    readField(json, "direction", _direction);
    readField(json, "directionDispersion", _directionDispersion);
    readField(json, "speed", _speed);
    readField(json, "speedDispersion", _speedDispersion);
    readField(json, "startSize", _startSize);
    readField(json, "startSizeDispersion", _startSizeDispersion);
    readField(json, "endSize", _endSize);
    readField(json, "endSizeDispersion", _endSizeDispersion);
    readField(json, "startRotation", _startRotation);
    readField(json, "startRotationDispersion", _startRotationDispersion);
    readField(json, "endRotation", _endRotation);
    readField(json, "endRotationDispersion", _endRotationDispersion);
    readField(json, "addMode", _addMode);
    // The mode does not choose what is loaded. The radius and gravity fields below are both read,
    // so users of the record must look at the mode before taking either set.
    readField(json, "emitterMode", _emitterMode);
    readField(json, "rotations", _rotations);
    readField(json, "rotationsDispersion", _rotationsDispersion);
    readField(json, "startRotationWidth", _startRotationWidth);
    readField(json, "startRotationWidthDispersion", _startRotationWidthDispersion);
    readField(json, "endRotationWidth", _endRotationWidth);
    readField(json, "endRotationWidthDispersion", _endRotationWidthDispersion);
    readField(json, "normalAccel", _normalAccel);
    readField(json, "normalAccelDispersion", _normalAccelDispersion);
    readField(json, "tangentAccel", _tangentAccel);
    readField(json, "tangentAccelDispersion", _tangentAccelDispersion);
    readField(json, "gravityDirection", _gravityDirection);
    readField(json, "gravity", _gravity);
    readField(json, "x", _x);
    readField(json, "xDispersion", _xDispersion);
    readField(json, "y", _y);
    readField(json, "yDispersion", _yDispersion);
    readField(json, "startAlpha", _startAlpha);
    readField(json, "startAlphaDispersion", _startAlphaDispersion);
    readField(json, "startR", _startR);
    readField(json, "startRDispersion", _startRDispersion);
    readField(json, "startG", _startG);
    readField(json, "startGDispersion", _startGDispersion);
    readField(json, "startB", _startB);
    readField(json, "startBDispersion", _startBDispersion);
    // Each of the eight middle values falls back by itself. With startAlpha 200, startR 255 and
    // only middleR 80 in the file, the middle point gets alpha 200 and red 80. Moving this block
    // above the start fields would copy values not yet read.
    if (!readOptional(json, "middleAlpha", _middleAlpha)) setMiddleAlpha(getStartAlpha());
    // The spread falls back apart from its base value, so a file that gives middleAlpha alone
    // still takes its spread from startAlphaDispersion.
    if (!readOptional(json, "middleAlphaDispersion", _middleAlphaDispersion))
        setMiddleAlphaDispersion(getStartAlphaDispersion());
    if (!readOptional(json, "middleR", _middleR)) setMiddleR(getStartR());
    if (!readOptional(json, "middleRDispersion", _middleRDispersion))
        setMiddleRDispersion(getStartRDispersion());
    if (!readOptional(json, "middleG", _middleG)) setMiddleG(getStartG());
    if (!readOptional(json, "middleGDispersion", _middleGDispersion))
        setMiddleGDispersion(getStartGDispersion());
    if (!readOptional(json, "middleB", _middleB)) setMiddleB(getStartB());
    if (!readOptional(json, "middleBDispersion", _middleBDispersion))
        setMiddleBDispersion(getStartBDispersion());
    // The result is ignored because there is no start value to fall back on; when the member is
    // absent, no substitute is set here.
    readOptional(json, "middlePercent", _middlePercent);
    readField(json, "endAlpha", _endAlpha);
    readField(json, "endAlphaDispersion", _endAlphaDispersion);
    readField(json, "endR", _endR);
    readField(json, "endRDispersion", _endRDispersion);
    readField(json, "endG", _endG);
    readField(json, "endGDispersion", _endGDispersion);
    readField(json, "endB", _endB);
    readField(json, "endBDispersion", _endBDispersion);
    // Kept signed, since built-in images use negative ids; an unsigned field would lose that
    // distinction.
    readField(json, "templateId", _templateId);
    readField(json, "check", _check);
    readField(json, "touchDisappear", _touchDisappear);
    readField(json, "disappearCount", _disappearCount);
    readField(json, "touchBound", _touchBound);
    readField(json, "repulsion", _repulsion);
    return true;
}

} // namespace rimo::data
