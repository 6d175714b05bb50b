/*
 * Builds the node chain that shows an animation, fills it with a concrete player suited to the
 * requested direction's resource, and keeps the owner's position, rotation and scale. A play
 * request either reuses the concrete player or tears it down and builds another; building connects
 * its callbacks to nodes of the chain, and removal disconnects them again. The per-frame update
 * runs the descendants first, then effects and area drawings. Position exists twice, with
 * fractions for calculation and truncated for the engine node, and the transform and drawing code
 * switches between the two.
 */
#include "animation/Player.h"

#include <cmath>

#include "2d/RenderTexture.h"
#include "animation/GifPlayer.h"
#include "animation/ImagePlayer.h"
#include "animation/PlayerSprite.h"
#include "animation/SSPlayer.h"
#include "data/project/AnimationOnlyData.h"
#include "effects/RenderTextureCtrl.h"
#include "effects/Shader.h"
#include "data/project/ProjectData.h"

namespace rimo {

namespace {

// The side of the square filter textures: the frame's larger side, up to a power of two.
float powerOfTwoSide(unsigned side) {
    unsigned result = 1;
    if (side == 0) return 0.0f;
    // A side of 100 gives 128, while 128 stays 128. The bound of 2^30 ends the loop for huge
    // sides, where further shifts would wrap to 0 and never reach the side.
    while (result < side && result < (1u << 30))
        result <<= 1;
    return static_cast<float>(result);
}

// Updates every node below root, depth first in child order; render textures and what they hold are
// drawn by their chains and left alone.
void updateDescendants(cocos2d::Node* root, float dt) {
    auto& children = root->getChildren();
    // The size is read again on each pass because a child's update may change this list, which
    // would invalidate an iterator or a stored count.
    for (ssize_t i = 0; i < static_cast<ssize_t>(children.size()); ++i) {
        cocos2d::Node* child = children.at(i);
        if (child->isRenderTexture()) continue;
        child->update(dt);
        updateDescendants(child, dt);
    }
}

} // namespace

Player::Player() {
    setType(BasePlayer::Type::None);
    setPlayerScale(cocos2d::Vec2(1.0f, 1.0f));
}

Player::~Player() {
    removeDisplayTimelineAll();
    removeBasePlayer();
}

Player* Player::create(data::AnimationData* animationData) {
    return data::finishCreate(new (std::nothrow) Player(), [&](Player* p) { return p->init(animationData); });
}

bool Player::init(data::AnimationData* animationData) {
    if (!cocos2d::Node::init()) return false;
    setAnimationData(animationData);
    cocos2d::Node* chain[5];
    for (cocos2d::Node*& node : chain) {
        node = cocos2d::Node::create();
        if (!node) return false;
    }
    setOriginNode(chain[0]);
    setAutoGenerationCenterNode(chain[1]);
    setAutoGenerationNode(chain[2]);
    setCenterNode(chain[3]);
    setVisibleCtrlNode(chain[4]);
    addChild(chain[0]);
    // Each node is the parent of the next, so a turn or scale set on one applies to all those
    // after it.
    for (int i = 1; i < 5; ++i)
        chain[i - 1]->addChild(chain[i]);
    // Left without a parent here: createBasePlayer hangs it under the concrete player and
    // removeBasePlayer takes it off, so one node serves every concrete player in turn.
    cocos2d::Node* transformNode = cocos2d::Node::create();
    if (!transformNode) return false;
    setTransformNode(transformNode);
    setRemoveShaderList(cocos2d::__Array::create());
    setTimelineWallList(cocos2d::__Array::create());
    setTimelineHitList(cocos2d::__Array::create());
    setTimelineAttackList(cocos2d::__Array::create());
    setTimelineConnectList(cocos2d::__Array::create());
    setExecActionSpriteList(cocos2d::__Array::create());
    return true;
}

// ---------------------------------------------------------------- playing

void Player::play(int actionNo, int directionNo, bool keepTime, bool ignoreSound) {
    // Tested before parking, so a removal takes effect even while plays are being parked. An
    // earlier parked play stays stored.
    if (actionNo < 0) {
        removeDisplayTimelineAll();
        removeBasePlayer();
        return;
    }
    data::AnimationData* animation = getAnimationData();
    // An unknown motion or direction is ignored, and whatever is showing carries on.
    if (!animation || !animation->getDirectionData(actionNo, directionNo)) return;
    // Only the latest request is kept. keepTime and ignoreSound are not stored; the parked play
    // later runs with both false.
    if (_continuePlaying) {
        _pendingActionNo = actionNo;
        _pendingDirectionNo = directionNo;
        return;
    }
    if (compareResourceInfo(actionNo, directionNo)) {
        removeDisplayTimelineAll();
        removeBasePlayer();
        createBasePlayer(animation->getResourceInfoData(getResourceInfoId(actionNo, directionNo)));
    }
    bool played = false;
    // Building can fail and leave no concrete player; then the parked numbers stay as they are and
    // the update at the end is skipped.
    if (_basePlayer) {
        _pendingActionNo = -1;
        _pendingDirectionNo = -1;
        float seek = 0.0f;
        AnimationMotion* motion = _basePlayer->getCurrentAnimationMotion();
        // Elapsed time is counted in 1/300 second, so 450 becomes a seek of 1.5 seconds. Turning
        // to another direction of the same motion can therefore continue at the same moment.
        if (keepTime && motion && static_cast<int>(motion->getMotionData()->getId()) == actionNo)
            seek = motion->getElapsed300() / 300.0f;
        _basePlayer->play(actionNo, directionNo, seek, ignoreSound);
        setContentSize(getNodePlayer()->getContentSize());
        played = true;
    }
    createDisplayTimeline();
    setVisibelTimelineAll(false);
    // A step of zero time brings children, size and effects in line with the new motion without
    // advancing it.
    if (played) update(0.0f);
}

void Player::continuePlayCurrentAnime() {
    _continuePlaying = true;
}

void Player::stopAnimeContinuePlaying() {
    // Cleared first, or play would park the request again. A play that reaches the concrete player
    // resets both numbers to -1, so calling this twice does not repeat it.
    _continuePlaying = false;
    if (_pendingActionNo >= 0 && _pendingDirectionNo >= 0) play(_pendingActionNo, _pendingDirectionNo, false, false);
}

// Expects the previous concrete player to be gone already, as nothing here detaches it. The early
// returns leave _basePlayer null, which play checks for.
void Player::createBasePlayer(data::ResourceInfoData* resourceInfo) {
    data::ProjectData* project = data::ProjectData::getCurrent();
    if (!resourceInfo || !project) return;
    data::AnimationData* animation = getAnimationData();
    cocos2d::Node* visibleCtrlNode = getVisibleCtrlNode();
    cocos2d::Node* node = nullptr;
    unsigned maxSide = 0;
    if (resourceInfo->getImage()) {
        ImagePlayer* player = ImagePlayer::createWithAnimationData(animation, resourceInfo);
        if (!player) return;
        node = player;
        setType(BasePlayer::Type::Image);
        cocos2d::Size frameSize = AnimationFrame::getCellSize(resourceInfo);
        visibleCtrlNode->setContentSize(frameSize);
        maxSide = static_cast<unsigned>(std::max(frameSize.width, frameSize.height));
    } else {
        data::AnimationOnlyData* resource = project->getAnimationOnlyData(static_cast<int>(resourceInfo->getImageId()));
        if (!resource) return;
        // The largest animation of the resource sizes the frame; the earliest among equals.
        if (cocos2d::__Array* infos = resource->getAnimationInfoList()) {
            for (ssize_t i = 0; i < infos->count(); ++i) {
                auto* info = static_cast<data::AnimationOnlyData::AnimationInfoData*>(infos->getObjectAtIndex(i));
                int side = std::max(info->getImageWidth(), info->getImageHeight());
                // The sign is tested before the cast, because a negative side would become a huge
                // unsigned number and win the comparison.
                if (side > 0 && static_cast<unsigned>(side) > maxSide) {
                    maxSide = static_cast<unsigned>(side);
                    visibleCtrlNode->setContentSize(cocos2d::Size(static_cast<float>(info->getImageWidth()),
                                                                  static_cast<float>(info->getImageHeight())));
                }
            }
        }
        BasePlayer::Type type = BasePlayer::Type::None;
        switch (resource->getDataType()) {
        case data::AnimationOnlyData::DataType::Gif:
            node = GifPlayer::createWithAnimationData(animation, resourceInfo);
            type = BasePlayer::Type::Gif;
            break;
        case data::AnimationOnlyData::DataType::SpriteStudio:
            node = SSPlayer::createWithAnimationData(animation, resourceInfo);
            type = BasePlayer::Type::SpriteStudio;
            break;
        default:
            return;
        }
        // The kind is told only of a player that was made: a file that can't be read leaves none.
        if (!node) return;
        setType(type);
    }
    auto* basePlayer = dynamic_cast<BasePlayer*>(node);
    if (!basePlayer) return;
    visibleCtrlNode->addChild(node);
    setNodePlayer(node);
    _basePlayer = basePlayer;
    // A frame of 96 by 130 gives a larger side of 130 and so textures of 256 by 256; with no
    // usable size the side is 0.
    float side = powerOfTwoSide(maxSide);
    setRenderTextureSize(cocos2d::Size(side, side));
    if (auto* ssPlayer = dynamic_cast<SSPlayer*>(node)) {
        // A SpriteStudio drawing always runs through the filter chain, whose alpha mask hides the parts
        // that lie outside the animation's canvas.
        ssPlayer->createMaskTexture(static_cast<int>(side), static_cast<int>(side));
        if (RenderTextureCtrl* chain = RenderTextureCtrl::create(node, getRenderTextureSize(), 0)) {
            addChild(chain);
            setRenderTexture(chain);
            if (Shader* mask = chain->addShader(Shader::AlphaMask, 1.0f, 0.0f))
                mask->setMaskTexture(ssPlayer->getMaskTexture());
        }
    }
    cocos2d::Node* centerNode = getCenterNode();
    // These callbacks hold plain pointers to chain nodes, which is why removeBasePlayer clears
    // them. Truncation goes toward zero: 3.7 becomes 3 and -3.7 becomes -3.
    basePlayer->setPositionFunc([centerNode](float x, float y) { centerNode->setPosition(std::trunc(x), std::trunc(y)); });
    basePlayer->setScaleFunc([visibleCtrlNode](float x, float y) { visibleCtrlNode->setScale(x, y); });
    basePlayer->setRotationFunc([visibleCtrlNode](float r) { visibleCtrlNode->setRotation(r); });
    basePlayer->setAnchorNode(visibleCtrlNode);
    node->addChild(getTransformNode());
    markChanged();
}

void Player::removeBasePlayer() {
    // The chain was built over the concrete player's node, so it goes before that node does.
    removeFilterChain();
    // Detached before the concrete player is dropped, since the node is used again and the engine
    // does not accept a child that still has a parent.
    if (cocos2d::Node* transformNode = getTransformNode()) transformNode->removeFromParent();
    // nodePlayer and _basePlayer are set and cleared together, so a node here means that
    // _basePlayer can be used without its own check.
    if (cocos2d::Node* node = getNodePlayer()) {
        // The player may outlive this node; it must not call back into the chain.
        _basePlayer->setPositionFunc(nullptr);
        _basePlayer->setScaleFunc(nullptr);
        _basePlayer->setRotationFunc(nullptr);
        _basePlayer->setAnchorNode(nullptr);
        node->removeFromParent();
    }
    setNodePlayer(nullptr);
    _basePlayer = nullptr;
    setType(BasePlayer::Type::None);
}

// ---------------------------------------------------------------- per frame

void Player::update(float dt) {
    // Descendants go first so that the content size and the steps below see this frame's state.
    // The filter chain needs its own call because the walk passes over render textures.
    updateDescendants(this, dt);
    removeFinishedShaders();
    if (cocos2d::Node* node = getNodePlayer()) setContentSize(node->getContentSize());
    removeFadedOverlay();
    updateFilterChain(dt);
    updateDisplayTimeline();
    // Counts as a change even when the node has not moved, since a new frame can bring other
    // areas.
    _changed = true;
    _transformRecomputed = false;
}

void Player::markChanged() {
    _changed = true;
    _transformRecomputed = false;
}

// ---------------------------------------------------------------- position and transform

void Player::setPosition(float x, float y, bool keepNode) {
    cocos2d::Vec2 old = getRealPosition();
    setRealPosition(cocos2d::Vec2(x, y));
    // Runs even when the stored position is unchanged, which realigns the engine node after an
    // earlier call with keepNode.
    if (!keepNode) cocos2d::Node::setPosition(std::trunc(x), std::trunc(y));
    if (old.x != x || old.y != y) {
        // Needed besides the engine's own setter: going from 10.2 to 10.7 leaves the engine node
        // at 10, so the engine notices no move although the transform with fractions differs.
        markTransformDirty();
        markChanged();
    }
}

cocos2d::Vec2 Player::addPosition(const cocos2d::Vec2& delta) {
    cocos2d::Vec2 old = getRealPosition();
    setPosition(old + delta, false);
    return old;
}

cocos2d::Vec2 Player::getCenterNodePosition() const {
    return getRealPosition() + getCenterNode()->getPosition();
}

const cocos2d::Mat4& Player::getNodeToParentTransform() const {
    if (!_transformDirty) return cocos2d::Node::getNodeToParentTransform();
    // The engine's transform, from the stored position with its fractions.
    auto* self = const_cast<Player*>(this);
    cocos2d::Vec2 nodePosition = self->_position;
    // The engine calculates from _position, so the stored position is lent to it for one call. It
    // must be put back, or getDispPosition would return fractions.
    self->_position = getRealPosition();
    const cocos2d::Mat4& transform = cocos2d::Node::getNodeToParentTransform();
    self->_position = nodePosition;
    _transformRecomputed = true;
    return transform;
}

void Player::setParent(cocos2d::Node* parent) {
    cocos2d::Node::setParent(parent);
    // The engine also calls this with null on removal. A null parent, or one that is not a
    // PlayerHost, leaves no host.
    _host = dynamic_cast<PlayerHost*>(parent);
}

void Player::visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform, uint32_t parentFlags) {
    // Drawn at whole pixels; movement keeps its fractions.
    cocos2d::Vec2 stored = getRealPosition();
    // The transform is built from the stored position, so that is what gets truncated during the
    // visit: 10.75 draws at 10 and is 10.75 again afterwards. Using setRealPosition directly
    // avoids marking a change. The second dirty mark makes the next reader rebuild the transform
    // with the fractions.
    setRealPosition(cocos2d::Vec2(std::trunc(stored.x), std::trunc(stored.y)));
    markTransformDirty();
    cocos2d::Node::visit(renderer, parentTransform, parentFlags);
    setRealPosition(stored);
    markTransformDirty();
}

// ---------------------------------------------------------------- rotation and scale

void Player::setRotation(float rotation) {
    getOriginNode()->setRotation(rotation);
    markChanged();
}

float Player::getRotation() const {
    return getOriginNode()->getRotation();
}

float Player::addRotation(float delta) {
    float previous = getRotation();
    setRotation(previous + delta);
    return previous;
}

namespace {

// The turn that auto-generated directions start from: their art faces right (-90) or, for other game
// types, down (-180).
float autoGenerationOffset() {
    data::ProjectData* project = data::ProjectData::getCurrent();
    // Without a current project the offset is -90.
    return project && static_cast<int>(project->getGameType()) != 0 ? -180.0f : -90.0f;
}

} // namespace

void Player::setCenterRotation(float rotation) {
    // Whether the offset applies depends on the direction playing at this moment, so call this
    // after play. With an offset of -90, 30 becomes -60 and is stored as 300; getCenterRotation
    // then returns 390, the same heading one full turn on. Only a single turn is added.
    if (isAutoGeneration()) {
        rotation += autoGenerationOffset();
        if (rotation < 0.0f) rotation += 360.0f;
    }
    getAutoGenerationNode()->setRotation(rotation);
    markChanged();
}

float Player::getCenterRotation() const {
    float rotation = getAutoGenerationNode()->getRotation();
    return isAutoGeneration() ? rotation - autoGenerationOffset() : rotation;
}

float Player::getAutoGenerationRotation() const {
    return getAutoGenerationNode()->getRotation();
}

bool Player::isAutoGeneration() const {
    data::DirectionData* direction = _basePlayer ? getCurrentDirectionData() : nullptr;
    return direction && direction->getAutoGeneration();
}

void Player::setScale(float scaleX, float scaleY) {
    // The scale goes on a chain node and not on this one, so the pair is also kept in playerScale,
    // which getScaleX and getScaleY read.
    if (cocos2d::Node* node = getAutoGenerationNode()) node->setScale(scaleX, scaleY);
    setPlayerScale(cocos2d::Vec2(scaleX, scaleY));
    markChanged();
}

// ---------------------------------------------------------------- queries

AnimationDirection* Player::getCurrentDirection() const {
    AnimationMotion* motion = _basePlayer ? _basePlayer->getCurrentAnimationMotion() : nullptr;
    return motion ? motion->getCurrentDirection() : nullptr;
}

int Player::getResourceInfoId(int actionNo, int directionNo) const {
    data::AnimationData* animation = getAnimationData();
    data::DirectionData* direction = animation ? animation->getDirectionData(actionNo, directionNo) : nullptr;
    return direction ? direction->getResourceInfoId() : -1;
}

// Tells play whether to rebuild. While resource 4 is showing, a direction that uses 4 gives false
// and one that uses 7 gives true. With no concrete player or motion, any id that was found counts
// as different, while a failed lookup (-1) does not.
bool Player::compareResourceInfo(int actionNo, int directionNo) const {
    int id = getResourceInfoId(actionNo, directionNo);
    if (_basePlayer && _basePlayer->getCurrentAnimationMotion()) {
        data::DirectionData* current = getCurrentDirectionData();
        return !current || id != current->getResourceInfoId();
    }
    return id != -1;
}

int Player::getCurrentResourceInfoId() const {
    data::DirectionData* direction = getCurrentDirectionData();
    return direction ? direction->getResourceInfoId() : -1;
}

int Player::getCurrentActionNo() const {
    // Needs only a motion, so it can return a number while the direction queries still give -1.
    AnimationMotion* motion = _basePlayer ? _basePlayer->getCurrentAnimationMotion() : nullptr;
    return motion ? static_cast<int>(motion->getMotionData()->getId()) : -1;
}

int Player::getCurrentDirectionNo() const {
    data::DirectionData* direction = getCurrentDirectionData();
    return direction ? static_cast<int>(direction->getId()) : -1;
}

data::DirectionData* Player::getCurrentDirectionData() const {
    // A missing concrete player, motion or direction all arrive here as null, which the id queries
    // above turn into -1.
    AnimationDirection* direction = getCurrentDirection();
    return direction ? direction->getDirectionData() : nullptr;
}

} // namespace rimo
