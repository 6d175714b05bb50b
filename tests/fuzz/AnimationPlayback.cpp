// Animation playback: any JSON value is read as an animation and every direction of every motion is played
// (with and without a seek) and stepped by frame times of several sizes, frozen and released, while its
// area tracks follow. No images: the arithmetic of frames, loops, curves and areas is what is fed.
#include "FuzzSupport.h"

#include <cmath>
#include <cstdlib>

#include "animation/AnimationMotion.h"
#include "base/Director.h"
#include "data/project/AnimationData.h"

using namespace rimo;
using namespace rimo::data;

namespace {

void play(AnimationMotion* motion, int directionId, float seek, unsigned salt) {
    unsigned sum = 0;
    AnimationMotion::DisplayCallbacks& callbacks = motion->getDisplayCallbacks();
    callbacks.opacity = [&](uint8_t v) { sum += v; };
    callbacks.scale = [&](float x, float y) {
        if (std::isnan(x) && std::isnan(y)) ++sum;
    };
    motion->play(directionId, seek);
    const float steps[] = {1.0f / 60.0f, 0.0f, 0.5f, 7.25f, 1.0f / 60.0f};
    for (int i = 0; i < 24; ++i) {
        motion->update(steps[(i + salt) % 5]);
        if (i == 9) motion->setFixedFrame(static_cast<int>(salt % 17) - 3);
        if (i == 14) motion->setFixedFrameNo(static_cast<int>(salt % 5) - 1);
        if (i == 19) motion->setFixedFrameNo(-1);
        AnimationDirection* direction = motion->getCurrentDirection();
        if (direction && motion->getFrameDataNo() >= static_cast<uint32_t>(direction->getAnimationFrameCount()) &&
            direction->getAnimationFrameCount() > 0)
            std::abort();
    }
    motion->stop();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    cocos2d::Director::getInstance()->setAnimationInterval(1.0f / 60.0f);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    JsonDocument doc;
    if (!JsonReader::parse(reinterpret_cast<const char*>(bytes), size, doc)) return 0;
    AnimationData* animation = AnimationData::create(doc);
    cocos2d::__Dictionary* motions = animation ? animation->getMotionList() : nullptr;
    if (motions) {
        unsigned salt = static_cast<unsigned>(size);
        cocos2d::DictElement* element = nullptr;
        CCDICT_FOREACH(motions, element) {
            auto* data = static_cast<MotionData*>(element->getObject());
            AnimationMotion* motion = AnimationMotion::create(data, nullptr);
            if (!motion) continue;
            cocos2d::DictElement* direction = nullptr;
            CCDICT_FOREACH(motion->getAnimationDirectionList(), direction) {
                int id = static_cast<int>(direction->getIntKey());
                play(motion, id, 0.0f, salt++);
                play(motion, id, 0.3f, salt++);
            }
        }
    }
    fuzz::drainPool();
    return 0;
}
