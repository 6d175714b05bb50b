// Sprite frames by name.
#pragma once

#include <map>
#include <string>

#include "base/Ref.h"

NS_CC_BEGIN

class SpriteFrame;

class SpriteFrameCache : public Ref {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    void addSpriteFrame(SpriteFrame* frame, const std::string& frameName);
    // Returns null for an unknown name; the caller gets no reference of its own.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // Looks the name up as a frame name, exactly as getSpriteFrameByName does.
    bool isSpriteFramesWithFileLoaded(const std::string& name) const {
        return getSpriteFrameByName(name) != nullptr;
    }
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    // Drops the frames nothing else holds.
    void removeUnusedSpriteFrames();

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache() override;

    // Holds one reference per entry; a frame stored under two names is retained twice.
    std::map<std::string, SpriteFrame*> _frames;
};

NS_CC_END
