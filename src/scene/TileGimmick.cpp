// The gimmick step of a tile: touch state, trigger condition and the actions it runs. A tile that vanishes
// (change type 0) leaves its map's grids and its map at once; the map's update holds it until the walk over
// its tiles is done.
#include "scene/Tile.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "action/ObjectAction.h"
#include "app/GameManager.h"
#include "data/object/SwitchVariableCompare.h"
#include "base/Director.h"
#include "base/RefPtr.h"
#include "data/object/PlayData.h"
#include "data/project/ProjectData.h"
#include "data/project/TilesetData.h"
#include "effects/EffectManager.h"
#include "effects/ParticleManager.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/TileMap.h"
#include "sound/AudioManager.h"
#include "system/Random.h"

namespace rimo {

namespace {

using Condition = data::TileSwitchVariableConditionData;
using Assign = data::TileSwitchVariableAssignData;

constexpr int kTouchingObjects = -6;
constexpr int kSingle = -1;
constexpr int kEvery = -2;

// Every tile map of the layer: the map and its copies of a looping scene.
template <typename F>
void forEachMap(SceneLayer* layer, F&& visit) {
    cocos2d::__Array* maps = layer ? layer->getTileMapList() : nullptr;
    for (ssize_t i = 0; maps && i < maps->count(); ++i) {
        if (auto* map = dynamic_cast<TileMap*>(maps->getObjectAtIndex(i))) visit(map);
    }
}

} // namespace

// Every field that can start or change something must stand at its neutral value, so a new kind of
// setting has to join this test or its tiles may be left without updates. Change type 1 is neutral
// because runGimmickActions acts only on 0 and 2.
bool Tile::isNoUpdate() const {
    data::TileData* d = getTileData();
    if (!d) return false;
    cocos2d::__Array* frames = d->getTileAnimationData();
    return d->getPlayerMoveType() == 0 && !d->getTileAttackAreaTouched() && !d->getTimePassed() &&
           !d->getSwitchVariableCondition() && d->getChangeTileType() == 1 && !d->getPlaySe() && !d->getAppearObject() &&
           !d->getShowEffect() && !d->getShowParticle() && d->getSwitchVariableAssign() == 0 &&
           !(frames && frames->count() > 0);
}

double Tile::calcGimmickVariableChange(int op, double current, double value) {
    switch (op) {
    case 0: return value;
    case 1: return current + value;
    case 2: return current - value;
    case 3: return current * value;
    case 4: return value == 0.0 ? std::nan("") : current / value;
    // Works on whole parts: 7.9 and 3.2 give 7 % 3 = 1, and -7 by 3 gives -1, as the sign follows
    // the current value.
    case 5: {
        if (value == 0.0 || std::isnan(value)) return std::nan("");
        const double a = std::trunc(current);
        const double b = std::trunc(value);
        // A divisor between -1 and 1 has no whole part to divide by: the value stays.
        if (b == 0.0) return current;
        // The bound of 9.0e18 lies just under the largest int64_t, so both casts below are
        // defined; a NaN or infinite current value also ends here.
        if (!std::isfinite(a) || !std::isfinite(b) || std::fabs(a) > 9.0e18 || std::fabs(b) > 9.0e18) return std::nan("");
        return static_cast<double>(static_cast<int64_t>(a) % static_cast<int64_t>(b));
    }
    default: return std::nan("");
    }
}

// Counted in 64 bits, as the size of the full int range does not fit an int. From 1 to 6 the span
// is 6, and a draw of 14 gives 14 % 6 + 1 = 3. A span of 0 (max one below min) would divide by
// zero, hence the early return.
double Tile::gimmickRandom(int min, int max) {
    const int64_t span = static_cast<int64_t>(max) - min + 1;
    if (span == 0) return static_cast<double>(min);
    return static_cast<double>(static_cast<int64_t>(rimo::rand()) % span + min);
}

// The switch or variable records a condition or an assignment addresses; an unknown id or qualifier selects
// nothing and sets *open (the condition then holds).
static cocos2d::__Array* gimmickRecords(const Tile* tile, int objectId, int qualifier, int id, bool isSwitch,
                                        bool* open) {
    auto* out = cocos2d::__Array::create();
    GameManager* manager = GameManager::getInstance();
    if (open) *open = false;
    if (objectId == 0) {
        manager->getSwitchVariableDataList(qualifier, 0, id, isSwitch, out);
        return out;
    }
    // -6 is the one negative object id let through. An object id of -3 or a qualifier of 5 sets
    // *open, so a condition passes, while an assignment finds an empty list and writes nothing.
    if ((objectId != kTouchingObjects && objectId <= 0) || (qualifier != kSingle && qualifier != kEvery)) {
        if (open) *open = true;
        return out;
    }
    Scene* scene = manager->getCurrentScene();
    // Here *open stays false: without a scene the condition finds no record and fails, unlike one
    // with an unknown id.
    if (!scene) return out;
    // The tile's map sits in its layer; a tile of a menu layer addresses the menu layers' objects.
    const SceneLayer* layer = tile->getGimmickLayer();
    const SceneLayer::EnumType kind =
        layer && layer->getType() == SceneLayer::kTypeMenu ? SceneLayer::kTypeMenu : SceneLayer::kTypeScene;
    cocos2d::__Array* objects = objectId == kTouchingObjects ? scene->getObjectAll(tile->convertToLayerSpaceRect(), kind)
                                                             : scene->getObjectAll(objectId, kind);
    data::PlayData* play = manager->getPlayData();
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(objects, item) {
        auto* object = static_cast<Object*>(item);
        // Each object is measured against the single instance of its own type, so among touching
        // objects of several types more than one can pass. Without play data the wanted id is -1.
        if (qualifier == kSingle) {
            const int type = static_cast<int>(object->getObjectData()->getId());
            if (object->getInstanceId() != (play ? play->getSingleInstanceId(type) : -1)) continue;
        }
        data::PlayObjectData* record = object->getPlayObjectData();
        cocos2d::Ref* found = !record ? nullptr
                              : isSwitch ? static_cast<cocos2d::Ref*>(record->getSwitchData(id))
                                         : record->getVariableData(id);
        if (found) out->addObject(found);
    }
    return out;
}

static bool checkTileSwitchCondition(int test, data::PlaySwitchData* record) {
    return compareSwitchByTest(test, record->getValue(), record->isState());
}

// Conditions are joined by "and", the records of one condition by "or": it is enough that one
// addressed object has a matching value. A condition that finds no records fails, unless its
// address was open. The first entry of another type ends the list, and the answer rests on those
// before it.
bool Tile::checkSwitchVariableCondition(cocos2d::__Array* conditions) {
    if (!conditions) return true;
    for (ssize_t i = 0; i < conditions->count(); ++i) {
        auto* condition = dynamic_cast<Condition*>(conditions->getObjectAtIndex(i));
        if (!condition) break;
        bool open = false;
        if (condition->getSwtch()) {
            cocos2d::__Array* records =
                gimmickRecords(this, condition->getSwitchObjectId(), static_cast<int>(condition->getSwitchQualifierId()),
                               condition->getSwitchId(), true, &open);
            if (open) continue;
            bool passed = false;
            for (ssize_t r = 0; r < records->count() && !passed; ++r)
                passed = checkTileSwitchCondition(condition->getSwitchValue(),
                                                  static_cast<data::PlaySwitchData*>(records->getObjectAtIndex(r)));
            if (!passed) return false;
            continue;
        }
        cocos2d::__Array* records =
            gimmickRecords(this, condition->getVariableObjectId(), static_cast<int>(condition->getVariableQualifierId()),
                           condition->getVariableId(), false, &open);
        if (open) continue;
        double compared = 0.0;
        bool comparable = true;
        // The right-hand side starts at 0 and stays so for a negative object id or an unlisted
        // type.
        switch (static_cast<int>(condition->getCompareValueType())) {
        case 0: compared = condition->getComparedValue(); break;
        case 1: {
            const int objectId = condition->getComparedVariableObjectId();
            if (objectId < 0) break;
            cocos2d::__Array* source =
                gimmickRecords(this, objectId, kSingle, condition->getComparedVariableId(), false, nullptr);
            // A named variable with no record makes the whole condition fail instead of comparing
            // with 0.
            if (source->count() == 0) comparable = false;
            else compared = static_cast<data::PlayVariableData*>(source->getObjectAtIndex(0))->getValue();
            break;
        }
        case 2: compared = std::nan(""); break;
        default: break;
        }
        bool passed = false;
        for (ssize_t r = 0; comparable && r < records->count() && !passed; ++r)
            passed = compareValueByOperator(static_cast<data::PlayVariableData*>(records->getObjectAtIndex(r))->getValue(),
                                            compared, condition->getCompareOperator());
        if (!passed) return false;
    }
    return true;
}

// Each entry reads and writes the live records, so a later one sees what an earlier one stored:
// after a = 1, b = a gives 1. An entry of another type ends the list.
void Tile::changeSwitchVariableAssign(cocos2d::__Array* assignments) {
    if (!assignments) return;
    for (ssize_t i = 0; i < assignments->count(); ++i) {
        auto* assign = dynamic_cast<Assign*>(assignments->getObjectAtIndex(i));
        if (!assign) break;
        if (assign->getSwtch()) {
            cocos2d::__Array* records = gimmickRecords(this, assign->getSwitchObjectId(),
                                                       static_cast<int>(assign->getSwitchQualifierId()),
                                                       assign->getSwitchId(), true, nullptr);
            for (ssize_t r = 0; r < records->count(); ++r)
                GameManager::assignSwitchData(assign->getSwitchValue(),
                                              static_cast<data::PlaySwitchData*>(records->getObjectAtIndex(r)));
            continue;
        }
        double value = 0.0;
        switch (assign->getVariableAssignValueType()) {
        case 0: value = assign->getAssignValue(); break;
        case 1: {
            const int objectId = assign->getAssignVariableObjectId();
            // This break leaves the switch with value 0, so the assignment still runs. The
            // continue below belongs to the loop and drops the assignment when the source variable
            // has no record.
            if (objectId != kTouchingObjects && objectId < 0) break;
            cocos2d::__Array* source =
                gimmickRecords(this, objectId, kSingle, assign->getAssignVariableId(), false, nullptr);
            if (source->count() == 0) continue;
            value = static_cast<data::PlayVariableData*>(source->getObjectAtIndex(0))->getValue();
            break;
        }
        // Drawn once per entry, so all addressed records receive the same number.
        case 2: value = gimmickRandom(assign->getRandomMin(), assign->getRandomMax()); break;
        case 3: {
            const char* script = assign->getAssignScript();
            if (!script || !*script) break;
            char head[96];
            // The script becomes the return expression of a function. tileX and tileY carry the
            // picture's column and row in the tileset, not the place in the scene: with picture
            // (3, 2), the script tileX * 2 gives 6. The line break added after the script keeps a
            // trailing line comment from swallowing the closing bracket. Both buffers hold their
            // text even with two 11-character numbers.
            std::snprintf(head, sizeof head, "(function(){ var tileX = %d, tileY = %d; return (", getX(), getY());
            double result = 0.0;
            bool isNumber = false;
            bool stopped = false;
            char where[64];
            std::snprintf(where, sizeof where, "the tile's assign script (x: %d, y: %d)", getX(), getY());
            if (ObjectAction::evalScriptNumber(std::string(head) + script + "\n); })()", result, isNumber, where,
                                               std::string("tile:") + script, &stopped)) {
                value = isNumber ? result : std::nan("");
            } else {
                // The script goes into the line as a value, never as a format.
                if (!stopped)
                    GameManager::actionLog(true, "Runtime error in changeSwitchVariableAssign(x: %d, y: %d, script: %s).",
                                       getX(), getY(), script);
                // A failed script does not cancel the assignment: NaN goes on into the operator
                // below, so = stores NaN.
                value = std::nan("");
            }
            break;
        }
        default: break;
        }
        // Checked before the records are touched, since calcGimmickVariableChange would answer NaN
        // for such an operator and overwrite the value.
        const int op = static_cast<int>(assign->getVariableAssignOperator());
        if (op < 0 || op > 5) continue;
        cocos2d::__Array* records = gimmickRecords(this, assign->getVariableObjectId(),
                                                   static_cast<int>(assign->getVariableQualifierId()),
                                                   assign->getVariableId(), false, nullptr);
        for (ssize_t r = 0; r < records->count(); ++r) {
            auto* record = static_cast<data::PlayVariableData*>(records->getObjectAtIndex(r));
            record->setValue(calcGimmickVariableChange(op, record->getValue(), value));
        }
    }
}

// Goes up two parents, tile to map to layer, so it answers null once the tile has left its map.
// Callers that need the layer must ask before that.
SceneLayer* Tile::getGimmickLayer() const {
    // The layer is not part of the tile's state: a const tile still names its layer.
    cocos2d::Node* map = const_cast<Tile*>(this)->getParent();
    return map ? dynamic_cast<SceneLayer*>(map->getParent()) : nullptr;
}

// The tile change comes last because vanishFromLayer cuts the tile from its parent, and the object
// and variable steps still need the layer. d stays the record that fired, even when changePicture
// gives the tile another one.
void Tile::runGimmickActions(data::TileData* d) {
    if (d->getPlaySe()) AudioManager::getInstance()->playSe(d->getPlaySeId());
    if (d->getAppearObject()) appearGimmickObject(d->getAppearObjectId());
    if (d->getShowEffect()) showGimmickEffect(d->getShowEffectId());
    if (d->getShowParticle()) showGimmickParticles(d->getShowParticleId());
    if (d->getSwitchVariableAssign() != 0) changeSwitchVariableAssign(d->getSwitchVariableAssignList());
    switch (d->getChangeTileType()) {
    case 0: vanishFromLayer(); break;
    case 2: changePicture(d->getChangeTileX(), d->getChangeTileY()); break;
    default: break;
    }
}

void Tile::showGimmickEffect(int animationId) {
    GameManager* manager = GameManager::getInstance();
    data::ProjectData* project = manager->getProjectData();
    Scene* current = manager->getCurrentScene();
    if (!project || !current) return;
    const cocos2d::Vec2 centre = Scene::getPositionSceneFromCocos2d(getAnchoredPosition(), current->getSceneData());
    EffectManager::getInstance()->addEffectAnimation(centre, getLayerId(), -1, project->getAnimationData(animationId));
}

void Tile::showGimmickParticles(int particleId) {
    GameManager* manager = GameManager::getInstance();
    data::ProjectData* project = manager->getProjectData();
    data::AnimationData* animation = project ? project->getAnimationData(particleId) : nullptr;
    Scene* current = manager->getCurrentScene();
    if (!animation || !current) return;
    const cocos2d::Vec2 centre = Scene::getPositionSceneFromCocos2d(getAnchoredPosition(), current->getSceneData());
    ParticleManager::getInstance()->addParticle(nullptr, getsceneId(), getLayerId(), particleId, centre, 0, 0.0f, true,
                                                animation->getParticleList());
}

void Tile::appearGimmickObject(int objectId) {
    GameManager* manager = GameManager::getInstance();
    data::ProjectData* project = manager->getProjectData();
    data::ObjectData* type = project ? project->getObjectData(objectId) : nullptr;
    SceneLayer* layer = getGimmickLayer();
    Scene* scene = layer ? layer->getScene() : nullptr;
    // The refusals come before creation: no such type, one marked for test play only, a tile
    // outside a layer or scene, or a layer whose canCreateObject says no ends the action with
    // nothing made.
    if (!type || type->getTestplayOnly() || !scene || !layer->canCreateObject()) return;
    Scene* current = manager->getCurrentScene();
    const data::SceneData* sceneData = current ? current->getSceneData() : scene->getSceneData();
    const cocos2d::Vec2 centre = Scene::getPositionSceneFromCocos2d(getAnchoredPosition(), sceneData);
    Object* object = Object::create(layer, objectId, -1, centre, cocos2d::Vec2(1, 1), 0.0f, -1, -1, -1, -1);
    if (!object) return;
    // The set-up every object made while the game runs gets: the layer's next object id, a fresh instance id
    // of the scene, the instance count, the layer id and its physics masks.
    object->initialize(scene, layer);
    object->setScenePartsId(Object::DEFAULT_SCENE_PARTS_ID);
    layer->addObject(object);
    layer->createPhysicsObjectWithObject(object);
}

// The cell is cleared by the tile's place in the scene, not its picture, and in the looping copies
// too, or their grids would keep pointing at a tile that is gone. The layer is found through the
// parent, so removeFromParent has to come last.
void Tile::vanishFromLayer() {
    forEachMap(getGimmickLayer(), [this](TileMap* map) {
        map->removeTileReference(getTileX(), getTileY());
        map->removeTile2Reference(getTileX(), getTileY());
    });
    removeFromParent();
}

// The new column and row are stored first, as the index lookup reads them. An index of -1 leaves
// the tile without settings, and update then returns at once: no animation, no gimmick.
void Tile::changePicture(int x, int y) {
    setX(x);
    setY(y);
    const data::TilesetData* set = tileset();
    const int index = getPictureIndex();
    setTileData(set && index >= 0 ? set->getTileData(index) : nullptr);
    const float s = cocos2d::Director::getInstance()->getContentScaleFactor();
    const float w = getTileSize().width * s;
    const float h = getTileSize().height * s;
    // A whole picture, whatever part of it the tile showed; the quarters of a quarter-built tile stay.
    setTextureRect(cocos2d::Rect(static_cast<float>(x) * w, static_cast<float>(y) * h, w, h));
    // Restarts the new picture's animation and its time condition from zero.
    setDelta(0.0f);
    forEachMap(getGimmickLayer(), [this](TileMap* map) {
        map->removeTileReference(getTileX(), getTileY());
        map->addTileReference(this);
    });
}

void Tile::updateGimmick() {
    data::TileData* d = getTileData();
    if (!d) return;
    // The trigger has to be set again before each update for the touch to last. Set before updates
    // 1 and 2 but not 3, it gives _touch in 1 and 2 and _touchRelease in 3 alone, as the end of
    // this method clears the release.
    if (getTouchTrigger()) {
        if (!_touch) {
            _touch = true;
            _touchRelease = false;
        }
        setTouchTrigger(false);
    } else if (_touch) {
        _touch = false;
        _touchRelease = true;
    }
    bool state = false;
    switch (d->getPlayerMoveType()) {
    case 0: state = true; break;
    case 1: state = _touch; break;
    case 2: state = _touchRelease; break;
    case 3:
        state = getObjectOverlapped();
        setObjectOverlapped(false);
        break;
    default: break;
    }
    if (d->getTileAttackAreaTouched()) state = state && getTouchAttackBox();
    // Strictly greater, in 300ths of a second: a limit of 150 is met just after 0.5 s. Running the
    // actions does not itself reset the time, so while the other conditions hold they run again on
    // later updates, until changePicture sets it to zero.
    if (d->getTimePassed()) state = state && static_cast<double>(getDelta()) * 300.0 > d->getPassedTime();
    // The records are searched only when the cheaper tests have passed.
    if (d->getSwitchVariableCondition()) state = state && checkSwitchVariableCondition(d->getSwitchVariableConditionList());
    setChangeState(state);
    if (state) {
        // The actions may take the tile from its map: it stays alive until this update is over.
        cocos2d::RefPtr<Tile> keep(this);
        runGimmickActions(d);
    }
    setChangeState(false);
    _touchRelease = false;
    setTouchAttackBox(false);
}

} // namespace rimo
