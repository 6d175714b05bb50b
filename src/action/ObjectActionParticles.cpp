// Show Particles (41) and Hide Particles (45). Particle groups follow the object they start at; positions
// are scene coordinates (y down) and durations 1/300 s.
#include "action/ObjectAction.h"
#include "app/GameManager.h"
#include "data/project/ProjectData.h"
#include "effects/ParticleManager.h"
#include "geometry/Vertex4.h"
#include "object/Object.h"
#include "scene/Scene.h"

namespace rimo {

// Fails only when a connection point is wanted and the current timeline of base has none; out is
// then left as it was. The timeline gives the point in engine axes, so it is converted to scene
// coordinates, the system in which the caller adds its adjustment. A negative connect id falls
// back to the centre.
bool ObjectAction::calcParticlePosition(data::ObjectCommandParticleShowData* command, Object* base,
                                        cocos2d::Vec2& out) const {
    if (command->getPositionType() == 0 && command->getUseConnect() && command->getConnectId() >= 0) {
        Vertex4 connection;
        if (!base->getTimeline(3, command->getConnectId(), connection)) return false;
        out = Scene::getPositionSceneFromCocos2d(connection[0], base->getScene());
        return true;
    }
    out = base->getCenterPosition();
    return true;
}

void ObjectAction::execActionParticleShow(data::ObjectCommandParticleShowData* command) {
    if (!command || command->getParticleId() < 0) return;
    data::ProjectData* project = GameManager::getInstance()->getProjectData();
    data::AnimationData* animation = project ? project->getAnimationData(command->getParticleId()) : nullptr;
    if (!animation) return;
    const cocos2d::Vec2 adjust(static_cast<float>(command->getAdjustX()), static_cast<float>(command->getAdjustY()));
    // Uses the same test as calcParticlePosition, so that the id passed on belongs to the point
    // the offset was measured from; -1 means no connection.
    const int connectionId =
        command->getUseConnect() && command->getPositionType() == 0 ? command->getConnectId() : -1;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(getMediaBaseObjects(command->getPositionType()), item) {
        auto* base = dynamic_cast<Object*>(item);
        cocos2d::Vec2 position;
        // A target without the wanted connection point is skipped, and the others still get their
        // particles.
        if (!base || !calcParticlePosition(command, base, position)) continue;
        // Relative to the object's position: centre (110, 80), adjustment (5, -10) and position
        // (100, 100) give (15, -30).
        const cocos2d::Vec2 offset = position + adjust - base->getPosition();
        ParticleGroup* group = ParticleManager::getInstance()->addParticle(
            base, base->getSceneIdOfFirstCreated(), base->getLayerId(), command->getParticleId(), offset,
            connectionId, static_cast<float>(command->getDuration300()), command->getDurationUnlimited(),
            animation->getParticleList());
        // The adjustment is handed over on its own as well, although offset already contains it.
        if (group) group->setPositionOffset(adjust);
    }
}

void ObjectAction::execActionParticleRemove(data::ObjectCommandParticleRemoveData* command) {
    if (!command || command->getParticleId() == -1) return;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(getMediaRemoveTargets(static_cast<int>(command->getTargettingType()), command->getTargetObjectId(),
                                          command->getTargetObjectGroup()),
                    item) {
        // The cast is unchecked, so the target list must hold nothing but Objects.
        ParticleManager::getInstance()->stopEmitteParticlesOfFollowed(static_cast<Object*>(item),
                                                                      command->getParticleId(), true, false);
    }
}

} // namespace rimo
