// Game speed: the scene's time scales for kinds of target, set by the game-speed command for a time or for
// good. The frame time handed to a target is multiplied by getTimeScale(kind, object). Kinds: 0 effects and
// particles, 1 tiles, 2 everything on menu layers, 3 objects (all, a group, a type, or a list). Each
// distinct target has one entry; the newest entry that applies decides, 1.0 when none does. Durations are
// in 1/300 s (-1: for good) and only full frames advance them.
#pragma once

#include <vector>

#include "base/Array.h"
#include "base/Ref.h"
#include "base/RefPtr.h"
#include "data/project/SceneData.h"

namespace rimo {

class Object;

// One time scale with its duration (1/300 s, -1 unlimited) and elapsed time (1/300 s).
class GameSpeed {
public:
    virtual ~GameSpeed() = default;
    virtual float getTimeScale() const { return _timeScale; }
    virtual void setTimeScale(float timeScale) { _timeScale = timeScale; }
    virtual int getDuration300() const { return _duration300; }
    virtual void setDuration300(int duration300) { _duration300 = duration300; }
    virtual int getDuration() const { return _duration; }
    virtual void setDuration(int duration) { _duration = duration; }
    // False once the change has run out (it is reset then); true while it lasts.
    bool update(float dt);
    void set(float percent);
    void set(float percent, float duration300);

private:
    float _timeScale = 1.0f;
    int _duration300 = -1;
    int _duration = 0;
};

class SceneGameSpeed : public cocos2d::Ref {
public:
    enum Type : int { kTypeEffect = 0, kTypeTile = 1, kTypeMenu = 2, kTypeObject = 3 };

    struct Target {
        Type type = kTypeEffect;
        // For objects: 0 by group, 1 by type id, 2 and 3 by list, 4 every object.
        int targettingType = -1;
        int objectGroup = -1;
        int objectId = -1;
        cocos2d::RefPtr<cocos2d::__Array> objectList;
        bool operator==(const Target& other) const;
        bool matches(const Object* object) const;
    };
    struct Data {
        Target target;
        GameSpeed speed;
    };

    static SceneGameSpeed* create(data::SceneData* sceneData);
    virtual void update(float dt);
    virtual bool init(data::SceneData* sceneData);

    void set(Type type, int targettingType, int objectGroup, int objectId, cocos2d::RefPtr<cocos2d::__Array> objectList,
             float percent, float duration300);
    void set(const Target& target, const GameSpeed& speed);
    void set(Type type, float percent, float duration300);
    float getTimeScale(Type type, const Object* object) const;
    float getTimeScale(const Object* object) const { return getTimeScale(kTypeObject, object); }
    void removeObject(Object* object);
    const std::vector<Data>& getEntries() const { return _entries; }

protected:
    SceneGameSpeed() = default;

private:
    std::vector<Data>::iterator find(const Target& target);

    std::vector<Data> _entries;
};

} // namespace rimo
