/*
 * Leaves ageing copies of a game object's animation, or particle groups, behind it. The pool owns
 * a host that answers questions about the object, and the snapshots it makes keep a raw pointer to
 * that host. ObjectAfterImage::update drives everything: it ages the running snapshots, counts
 * down to the next one, restarts an entry and reorders the copies. Drawing is a separate pass that
 * shows each copy just for its own visit. The type's data is read again at each start and update,
 * so those calls need it to be present.
 */
#include "object/ObjectAfterImage.h"

#include <algorithm>

#include "animation/AnimationMotion.h"
#include "animation/Player.h"
#include "app/GameManager.h"
#include "data/project/ProjectData.h"
#include "data/object/ObjectActionData.h"
#include "data/object/ObjectData.h"
#include "data/object/PlayObjectData.h"
#include "effects/ParticleManager.h"
#include "effects/Shader.h"
#include "object/Object.h"
#include "action/ObjectAction.h"

using namespace cocos2d;

namespace rimo {

namespace {

constexpr int kShaderKindAfterimage = Shader::ParticleAfterimage;

// The after-images' view of a game object.
class ObjectHost : public AfterImageHost {
public:
    // The object is not retained, so it has to outlive this host and the pool that owns it.
    explicit ObjectHost(Object* object) : _object(object) {}
    data::ObjectData* getAfterImageObjectData() const override { return _object->getObjectData(); }
    data::AnimationData* getAfterImageAnimation(int animationId) const override {
        data::ProjectData* project = GameManager::getInstance()->getProjectData();
        return project ? project->getAnimationData(animationId) : nullptr;
    }
    bool isAfterImageSwitchOn() const override {
        // Missing play data or a missing switch entry counts as switched off.
        data::PlayObjectData* play = _object->getPlayObjectData();
        data::PlaySwitchData* s = play ? play->getSwitchData(data::DisplayAfterimageId) : nullptr;
        return s && s->getValue();
    }
    Player* getAfterImageSourcePlayer() const override { return _object->getPlayer(); }
    Node* getAfterImageParent() const override { return _object; }
    int getAfterImageMotionId() const override {
        ObjectAction* action = _object->getCurrentObjectAction();
        return action && action->getObjectActionData() ? action->getObjectActionData()->getAnimMotionId() : -1;
    }
    int getAfterImageDirectionId() const override {
        ObjectAction* action = _object->getCurrentObjectAction();
        return _object->getAnimDirectionId(_object->getObjectData(),
                                           action ? action->getObjectActionData() : nullptr, -1);
    }
    int getAfterImageSceneId() const override { return _object->getSceneIdOfFirstCreated(); }
    int getAfterImageLayerId() const override { return _object->getLayerId(); }
    Vec2 getAfterImageScenePosition() const override { return _object->getPosition(); }

private:
    Object* _object;
};

// The copy's after-image shader, made at full intensity when it has none.
Shader* copyShader(Player* copy) {
    // Both start and update come through here, so whichever first needs the shader gets it made.
    Shader* shader = copy->getShader(kShaderKindAfterimage);
    return shader ? shader : copy->setShader(kShaderKindAfterimage, 1.0f, 0.0f);
}

} // namespace

void playObjectFrame(Player* copy, Player* source, int motionId, int directionId, bool ignoreSound) {
    if (!copy) return;
    // The copy has to play first: this call settles which motion is current on it, and the frame
    // number and elapsed time below are written into that motion. Without a source, the copy just
    // stays where play put it.
    copy->play(motionId, directionId, false, ignoreSound);
    BasePlayer* from = source ? source->getBasePlayer() : nullptr;
    BasePlayer* to = copy->getBasePlayer();
    AnimationMotion* fromMotion = from ? from->getCurrentAnimationMotion() : nullptr;
    AnimationMotion* toMotion = to ? to->getCurrentAnimationMotion() : nullptr;
    if (!fromMotion || !toMotion) return;
    toMotion->setFrameDataNo(fromMotion->getFrameDataNo());
    toMotion->setElapsed300(fromMotion->getElapsed300());
    toMotion->setIgnored(false);
}

// ------------------------------------------------------------------------------------------------ snapshot

ObjectAfterImage::AfterImage* ObjectAfterImage::AfterImage::create(AfterImageHost* host) {
    // The new image is autoreleased, so it lives on only because the pool's list retains it.
    auto* image = new AfterImage();
    if (image->init(host)) {
        image->autorelease();
        return image;
    }
    delete image;
    return nullptr;
}

// Prepares what start will need: a hidden copy or a particle flag. Every path returns true, so a
// type without a usable animation still yields a pool entry, one that has nothing to show.
bool ObjectAfterImage::AfterImage::init(AfterImageHost* host) {
    _host = host;
    data::ObjectData* type = host->getAfterImageObjectData();
    if (!type) return true;
    auto makeCopy = [this, host](data::AnimationData* animation) {
        Node* parent = host->getAfterImageParent();
        _copy = Player::create(animation);
        if (!_copy) return;
        if (parent) parent->addChild(_copy);
        _copy->setVisible(false);
    };
    // With the object's own animation both ids stay -1, which later tells start to take over the
    // source's current motion and frame.
    if (!type->getUseAnimationAfterimage()) {
        if (data::AnimationData* animation = host->getAfterImageAnimation(type->getAnimationId())) makeCopy(animation);
        return true;
    }
    data::AnimationData* animation = host->getAfterImageAnimation(type->getAfterimageAnimationId());
    if (!animation) return true;
    switch (static_cast<int>(animation->getType())) {
    case 0: {
        // The copy always plays the first motion of this animation in its first direction. If
        // either is missing its id stays -1, and start falls back to the source's motion.
        makeCopy(animation);
        __Dictionary* motions = animation->getMotionList();
        DictElement* first = motions ? motions->firstElement() : nullptr;
        if (!first) break;
        _motionId = static_cast<int>(first->getIntKey());
        auto* motion = dynamic_cast<data::MotionData*>(first->getObject());
        __Dictionary* directions = motion ? motion->getDirectionList() : nullptr;
        DictElement* firstDirection = directions ? directions->firstElement() : nullptr;
        if (firstDirection) _directionId = static_cast<int>(firstDirection->getIntKey());
        break;
    }
    case 1: _effectKind = true; break;
    case 2: _particleKind = true; break;
    default: break;
    }
    return true;
}

// Begins a new run from the object's present state. Entries are reused, so everything an earlier
// run may have changed, such as alpha and remaining time, is set again here.
void ObjectAfterImage::AfterImage::start() {
    data::ObjectData* type = _host->getAfterImageObjectData();
    _active = true;
    _remaining300 = type->getAfterimageDuration300();
    _alpha = 1.0f;
    Player* source = _host->getAfterImageSourcePlayer();
    // Placement and pose are read from the source player, so without one the copy is not shown for
    // this run.
    _copyShown = _copy && source;
    if (_copyShown) {
        _copy->setVisible(true);
        _copy->setCenterRotation(source->getCenterRotation());
        _copy->setRotation(source->getRotation());
        _copy->setPosition(source->getPosition(), false);
        _copy->setScale(source->getScaleX(), source->getScaleY());
        // Both ids are needed to play the separate animation's own motion. If either is -1, the
        // source's pose is copied instead.
        if (_motionId != -1 && _directionId != -1) {
            _copy->play(_motionId, _directionId, false, true);
        } else {
            playObjectFrame(_copy, source, _host->getAfterImageMotionId(), _host->getAfterImageDirectionId(), true);
        }
        // The pool updates its entries before it starts a new one, so this zero-length step is the
        // only update the copy gets in that frame.
        _copy->update(0.0f);
        if (type->getFillAfterimage() || type->getFadeoutAfterimage()) {
            if (Shader* shader = copyShader(_copy)) {
                if (type->getFillAfterimage()) {
                    shader->setShaderRgbaColor(Color4B(type->getFillAfterimageR(), type->getFillAfterimageG(),
                                                       type->getFillAfterimageB(), type->getFillAfterimageA()));
                }
                // The shader stays with the copy between runs, so the alpha left by the last fade
                // has to go back to full.
                if (type->getFadeoutAfterimage()) shader->setShaderAlpha(1.0f);
            }
        }
    }
    // Later (effect manager): an effect-animation snapshot starts the after-image animation in the object's
    // layer at the object's display position, with the fill colour.
    if (_particleKind) startParticles(type);
}

// Starts a particle group where the object is now. It does nothing while this image's earlier
// group still runs, which is why the pool calls reset before start.
void ObjectAfterImage::AfterImage::startParticles(data::ObjectData* type) {
    ParticleManager* manager = ParticleManager::getInstance();
    const int layerId = _host->getAfterImageLayerId();
    if (manager->existsParticleGroup(_particles) || layerId < 0) return;
    data::AnimationData* animation = _host->getAfterImageAnimation(type->getAfterimageAnimationId());
    if (!animation) return;
    _particles = manager->addParticle(nullptr, _host->getAfterImageSceneId(), layerId, animation->getId(),
                                      _host->getAfterImageScenePosition(), 0, 300.0f, true,
                                      animation->getParticleList());
    if (!_particles) return;
    // A fade needs the after-image shader as much as a fill does, because update later sets its
    // alpha on the group.
    if (type->getFillAfterimage() || type->getFadeoutAfterimage()) _particles->setShaderAfterimage();
    if (type->getFillAfterimage()) {
        _particles->setAfterimageColor(Color4B(type->getFillAfterimageR(), type->getFillAfterimageG(),
                                               type->getFillAfterimageB(), type->getFillAfterimageA()));
    }
}

// Ages a running image by dt, in the order fade, copy, time. The fade therefore uses the time left
// before this step is taken off.
void ObjectAfterImage::AfterImage::update(float dt) {
    if (!_active || _remaining300 <= 0) return;
    data::ObjectData* type = _host->getAfterImageObjectData();
    if (type->getFadeoutAfterimage()) {
        const int duration300 = type->getAfterimageDuration300();
        const double fadeStart300 = type->getFadeoutAfterimageStart300();
        const int elapsed300 = duration300 - _remaining300;
        const int span300 = static_cast<int>(duration300 - fadeStart300);
        if (elapsed300 >= fadeStart300 && span300 > 0) {
            // The fade is linear from its start to the end of the duration. With a duration of
            // 300, a fade start of 150 and 75 left, elapsed is 225 and span 150, so alpha is 1 -
            // 75 / 150 = 0.5. The test for a positive span keeps a fade start at or past the end
            // from dividing by zero.
            _alpha = std::max(0.0f, static_cast<float>(1.0 - (elapsed300 - fadeStart300) / span300));
            if (_copy && _copyShown) {
                if (Shader* shader = copyShader(_copy)) shader->setShaderAlpha(_alpha);
            }
            // Later (effect manager): the same alpha on a running effect.
            if (ParticleManager::getInstance()->existsParticleGroup(_particles)) _particles->setAfterimageAlpha(_alpha);
        }
    }
    // A zero step keeps a copy of the object's own pose frozen, while a separate animation gets
    // the real time and plays on.
    if (_copy && _copyShown) _copy->update(type->getUseAnimationAfterimage() ? dt : 0.0f);
    _remaining300 -= static_cast<int>(dt * 300);
    if (_remaining300 <= 0) reset();
}

// Returns the image to idle. The pool calls it every frame while the switch is off, and repeating
// it on an idle image changes nothing.
void ObjectAfterImage::AfterImage::reset() {
    _active = false;
    _remaining300 = 0;
    if (_copy) _copy->setVisible(false);
    // Later (effect manager): a running effect is deleted.
    if (ParticleManager::getInstance()->existsParticleGroup(_particles))
        _particles->changeProccess(ParticleGroup::STOP, true);
    // Letting go of the group lets the next start create a new one.
    _particles = nullptr;
}

// Draws the copy by hand. Node::visit skips invisible nodes, so the copy is shown for this one
// visit and hidden again, which keeps the normal pass over the object's children from drawing it
// afterwards.
void ObjectAfterImage::AfterImage::draw(Renderer* renderer, const Mat4& transform) {
    if (!_active || !_copy) return;
    Node* parent = _copy->getParent();
    // The given transform is that of the parent's own parent, so the parent's transform is
    // multiplied in before the copy adds its own.
    const Mat4 m = parent ? transform * parent->getNodeToParentTransform() : transform;
    _copy->setVisible(true);
    _copy->visit(renderer, m, 0);
    _copy->setVisible(false);
}

// ------------------------------------------------------------------------------------------------ pool

ObjectAfterImage* ObjectAfterImage::create(Object* object) {
    return object ? create(std::make_unique<ObjectHost>(object)) : nullptr;
}

ObjectAfterImage* ObjectAfterImage::create(std::unique_ptr<AfterImageHost> host) {
    auto* afterImage = new ObjectAfterImage();
    if (afterImage->init(std::move(host))) {
        afterImage->autorelease();
        return afterImage;
    }
    delete afterImage;
    return nullptr;
}

ObjectAfterImage::~ObjectAfterImage() = default;

bool ObjectAfterImage::init(std::unique_ptr<AfterImageHost> host) {
    _host = std::move(host);
    setAfterImageList(__Array::create());
    data::ObjectData* type = _host ? _host->getAfterImageObjectData() : nullptr;
    // No type or a count of zero leaves a valid pool with an empty list, which update leaves at
    // once.
    if (!type || type->getAfterimageCount() <= 0) return true;
    // The first snapshot comes one full interval after creation. An interval of 0.5 s gives 150;
    // one that truncates to 0 never starts a snapshot, since update only counts down from above
    // zero.
    _countdown300 = static_cast<int>(type->getAfterimageInterval() * 300);
    // The pool size comes from the file: bounded so a wild count cannot exhaust memory.
    const int count = std::min(type->getAfterimageCount(), 1000);
    for (int i = 0; i < count; ++i) {
        if (AfterImage* image = AfterImage::create(_host.get())) getAfterImageList()->addObject(image);
    }
    return true;
}

void ObjectAfterImage::update(float dt) {
    __Array* list = getAfterImageList();
    if (!list || list->count() == 0) return;
    // Switching off clears the whole trail at once. The countdown is left as it stands and goes on
    // from there when the switch comes back on.
    if (!_host->isAfterImageSwitchOn()) {
        for (Ref* item : *list) static_cast<AfterImage*>(item)->reset();
        return;
    }
    // Ageing comes before the restart below, so a new snapshot loses no time in the frame it
    // starts.
    for (Ref* item : *list) static_cast<AfterImage*>(item)->update(dt);
    if (_countdown300 > 0) {
        _countdown300 -= static_cast<int>(dt * 300);
        if (_countdown300 <= 0) {
            // The list runs from oldest to newest, so index 0 is the one to sacrifice when no
            // entry is idle.
            AfterImage* next = static_cast<AfterImage*>(list->getObjectAtIndex(0));
            for (Ref* item : *list) {
                if (!static_cast<AfterImage*>(item)->getActive()) {
                    next = static_cast<AfterImage*>(item);
                    break;
                }
            }
            // The list may hold the only reference, so without this one removeObject could destroy
            // the image before it is added again.
            RefPtr<AfterImage> keep(next);
            // An entry taken while still active has to stop its old particle group first, or
            // startParticles would refuse to make a new one.
            next->reset();
            next->start();
            list->removeObject(next);
            list->addObject(next);
            _countdown300 = static_cast<int>(_host->getAfterImageObjectData()->getAfterimageInterval() * 300);
        }
    }
    // Positions in the list change with each restart, so the draw order is renewed every frame.
    // Three entries get -1, -2 and -3: all negative, thus behind the object's own drawing, with
    // the newest furthest back.
    for (ssize_t i = 0; i < list->count(); ++i) {
        if (Player* copy = static_cast<AfterImage*>(list->getObjectAtIndex(i))->getCopy())
            copy->setLocalZOrder(static_cast<int>(-1 - i));
    }
}

// Stops the particle groups only. Copies stay as they are, and the images keep their active state
// and remaining time.
void ObjectAfterImage::stop() {
    __Array* list = getAfterImageList();
    for (ssize_t i = 0; list && i < list->count(); ++i) {
        ParticleGroup* group = static_cast<AfterImage*>(list->getObjectAtIndex(i))->getParticles();
        if (ParticleManager::getInstance()->existsParticleGroup(group)) group->changeProccess(ParticleGroup::STOP, true);
    }
}

void ObjectAfterImage::drawAfterimage(Renderer* renderer, Mat4& transform) {
    __Array* list = getAfterImageList();
    if (!list) return;
    for (Ref* item : *list) {
        if (!item) break;
        static_cast<AfterImage*>(item)->draw(renderer, transform);
    }
}

} // namespace rimo
