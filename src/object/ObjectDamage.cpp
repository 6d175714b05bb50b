// The object's damage entry point and its damage host side: switch gates, filter effects and sound for
// the damage reactions and invincible settings.
#include "action/ObjectAction.h"
#include "app/GameManager.h"
#include "base/Director.h"
#include "data/object/FilterEffect.h"
#include "effects/Shader.h"
#include "data/object/ObjectDisappearSettingData.h"
#include "object/Object.h"
#include "scene/DebugMenu.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "sound/AudioManager.h"

using namespace cocos2d;

namespace rimo {

// Builds the visibility state and one ObjectDamaged per usable setting. A type without the flag or
// without settings leaves the list empty, which makes damaged() fall back to the plain formula.
// Fails only when the visibility state cannot be made.
bool Object::initDamage() {
    setObjectVisible(ObjectVisible::create(Node::isVisible(), this));
    setDamagedList(__Array::create());
    if (!getObjectVisible()) return false;
    data::ObjectData* type = getObjectData();
    __Dictionary* settings = type->getDamagedSettingList();
    if (type->getDamagedSettingFlag() && settings) {
        DictElement* element = nullptr;
        CCDICT_FOREACH(settings, element) {
            auto* setting = dynamic_cast<data::ObjectDamagedSettingData*>(element->getObject());
            if (ObjectDamaged* damaged = setting ? ObjectDamaged::create(this, setting) : nullptr)
                getDamagedList()->addObject(damaged);
        }
    }
    return true;
}

bool Object::isInvincible() const {
    return getObjectVisible() && getObjectVisible()->isInvincible();
}

// The parent is matched by id, not by pointer, and only when the type forbids attacks between the
// two; a null other skips that test. An object marked for late removal is refused whatever the
// other is.
bool Object::checkAttackableObject(Object* other) const {
    Object* parent = getOwnParentObject();
    if (parent && other && getObjectData()->getUnattackableToParent() && parent->getId() == other->getId())
        return false;
    return !getLateRemove();
}

// Handles one blow in two passes: the first asks whether at least one damaged setting accepts the
// attacker, the second lets each accepting setting deal its own damage. Two accepting settings
// thus take HP twice, and the plain formula is used only if none accepts.
void Object::damaged(Object* attacker) {
    if (!attacker) return;
    // The menu's invincibility covers the player's group.
    if (static_cast<int>(getObjectData()->getGroup()) == 0 && DebugMenu::get() && DebugMenu::get()->getInvincible())
        return;
    Object* parent = getOwnParentObject();
    // Child damage type 1 hands the whole blow to the parent, which runs its own checks, this one
    // included, so a blow can climb several levels. The child's own HP and settings stay
    // untouched.
    if (parent && static_cast<int>(getObjectData()->getChildDamageType()) == 1) {
        parent->damaged(attacker);
        return;
    }
    data::PlayObjectData* victim = getPlayObjectData();
    const data::PlayObjectData* source = attacker->getPlayObjectData();
    const float interval = Director::getInstance()->getAnimationInterval();
    bool plain = true;
    Ref* item = nullptr;
    CCARRAY_FOREACH(getDamagedList(), item) {
        if (!static_cast<ObjectDamaged*>(item)->checkIgnored(source)) plain = false;
    }
    if (plain) {
        applyDamage(victim, rollPlainDamage(source, victim), interval, false);
        return;
    }
    CCARRAY_FOREACH(getDamagedList(), item) {
        auto* entry = static_cast<ObjectDamaged*>(item);
        // Must be fresh for each entry, because getDamage writes critical only on a critical hit.
        // A setting without a damage rate still passes with 0 damage, records that as the damage
        // value and starts its reaction.
        DamageRoll roll;
        if (!entry->getDamage(source, roll.damage, roll.critical)) continue;
        applyDamage(victim, roll, interval, true);
        entry->start(source);
    }
}

// Takes the disappear setting's decrement from the selected objects of this object's layer type,
// this object included when the selection covers it.
void Object::decrementOtherObjectsHp() {
    data::ObjectDisappearSettingData* setting = getObjectData()->getDisappearSetting();
    Scene* scene = getScene();
    if (!setting || !setting->getOtherObjectDecrementHp() || !scene || !_sceneLayer) return;
    const int targetType = static_cast<int>(setting->getTargetObjectType());
    const int group = setting->getTargetObjectGroup();
    const int objectId = setting->getTargetObjectId();
    Ref* item = nullptr;
    CCARRAY_FOREACH(scene->getObjectAll(_sceneLayer->getType()), item) {
        auto* target = static_cast<Object*>(item);
        bool chosen = false;
        // Target type 0 chooses by group, where -1 matches every group and this object is not
        // excluded.
        if (targetType == 0) {
            chosen = group == -1 || static_cast<int>(target->getObjectData()->getGroup()) == group;
        } else if (targetType == 1) {
            // Id -3 means all but this object and -2 this object alone; other ids name an object
            // type, so every object of that type is chosen. Target types other than 0 and 1 choose
            // nobody.
            if (objectId == -3)
                chosen = target != this;
            else if (objectId == -2)
                chosen = target == this;
            else
                chosen = static_cast<int>(target->getObjectData()->getId()) == objectId;
        }
        if (!chosen) continue;
        // With a damage range other than 1 only targets on the camera's screen, widened by the setting's
        // camera range adjustment (pixels), lose HP.
        if (static_cast<int>(setting->getDamageRange()) != 1) {
            Camera* camera = scene->getCamera();
            const float widen = static_cast<float>(setting->getCameraRangeAdjust());
            const Rect rect(target->getPosition(), target->getContentSize());
            // No camera counts as out of range, so the target is spared.
            if (!camera || !camera->isPositionScreenWithinCamera(rect, Vec2(widen, widen))) continue;
        }
        target->getPlayObjectData()->addHp(-setting->getDecrement());
        target->getPlayObjectData()->adjustData();
    }
}

// Without play data the gate is closed, so a damaged setting that asks here is ignored.
bool Object::isDamageSwitchGateOpen(bool objectSwitch, int objectSwitchId, int systemSwitchId) const {
    data::PlayData* play = GameManager::getInstance()->getPlayData();
    return play && play->isSwitchGateOpen(objectSwitch, objectSwitchId, systemSwitchId, getPlayObjectData());
}

void Object::setDamageSwitchGateOff(bool objectSwitch, int objectSwitchId, int systemSwitchId) {
    data::PlaySwitchData* gate = nullptr;
    if (objectSwitch) {
        gate = getPlayObjectData()->getSwitchData(objectSwitchId);
    } else if (data::PlayData* play = GameManager::getInstance()->getPlayData()) {
        gate = play->getCommonSwitchData(systemSwitchId);
    }
    if (gate) gate->setValue(false);
}

// Turning on passes the effect's duration in seconds, 150 becoming 0.5; turning off removes the
// same shader or image with a time of 0. Types outside 0 to 9 do nothing.
void Object::applyDamageFilterEffect(data::FilterEffect* effect, bool on) {
    Player* player = getPlayer();
    if (!effect || !player) return;
    // Shader kinds and intensities (percent) of the effect types 0 to 7; 8 is an image, 9 a fill colour.
    struct Kind {
        int shader;
        int (data::FilterEffect::*intensity)() const;
    };
    // Indexed by effect type, so the order is fixed: type 6 picks the seventh row, shader 10 with
    // the chromatic aberration value, and 50 percent becomes 0.5.
    static const Kind kKinds[] = {
        {2, &data::FilterEffect::getNoise},           {3, &data::FilterEffect::getMosaic},
        {4, &data::FilterEffect::getMonochrome},      {5, &data::FilterEffect::getSepia},
        {6, &data::FilterEffect::getNegaPosiReverse}, {1, &data::FilterEffect::getDefocus},
        {10, &data::FilterEffect::getChromaticAberration}, {8, &data::FilterEffect::getDarkness},
    };
    const int type = static_cast<int>(effect->getEffectType());
    const float seconds = on ? effect->getDuration300() / 300.0f : 0.0f;
    if (type >= 0 && type < 8) {
        const Kind& kind = kKinds[type];
        if (on)
            player->setShader(kind.shader, (effect->*kind.intensity)() / 100.0f, seconds);
        else
            player->removeShader(kind.shader, 0.0f);
    } else if (type == 8) {
        if (on)
            player->setExecActionSprite(effect->getImageId(),
                                        ObjectAction::getImageOverlayOpacity(effect->getImageTransparency()), seconds);
        else
            player->removeExecActionSprite(0.0f);
    } else if (type == 9) {
        if (!on) {
            player->removeShader(12, 0.0f);
        } else if (Shader* shader = player->setShader(12, 1.0f, seconds)) {
            // Clamping comes before the cast, as a byte would wrap 300 to 44 instead of holding
            // 255.
            auto channel = [](int v) { return static_cast<GLubyte>(v < 0 ? 0 : v > 255 ? 255 : v); };
            shader->setShaderRgbaColor(
                Color4B(channel(effect->getFillR()), channel(effect->getFillG()), channel(effect->getFillB()),
                        channel(effect->getFillA())));
        }
    }
}

void Object::playDamageSe(int seId) {
    AudioManager::getInstance()->playSe(seId);
}

// Returns the id list it went through, so that the same list can be handed to resumeDamageBgms.
// Its items must be __Integer, since both loops cast without a check.
__Array* Object::pauseDamageBgms() {
    __Array* ids = AudioManager::getInstance()->getBgmIdList();
    Ref* item = nullptr;
    CCARRAY_FOREACH(ids, item) {
        AudioManager::getInstance()->pauseBgm(static_cast<__Integer*>(item)->getValue());
    }
    return ids;
}

void Object::resumeDamageBgms(__Array* ids) {
    Ref* item = nullptr;
    CCARRAY_FOREACH(ids, item) {
        AudioManager::getInstance()->resumeBgm(static_cast<__Integer*>(item)->getValue());
    }
}

void Object::playDamageBgm(int bgmId) {
    AudioManager::getInstance()->playBgm(bgmId, true);
}

void Object::stopDamageBgm(int bgmId) {
    if (AudioManager::getInstance()->isPlayingBgm(bgmId)) AudioManager::getInstance()->stopBgm(bgmId, 0.0f);
}

} // namespace rimo
