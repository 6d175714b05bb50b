// The node that shows an animation: every game object, bullet, after-image, silhouette and effect
// animation owns one. Told to play a motion in a direction, it makes the concrete player for that
// direction's resource (image, GIF or SpriteStudio) and hangs it in a chain of nodes that carry the
// owner's rotation and scale and the turn of auto-generated directions:
//
//   Player -> originNode (object rotation; image overlays) -> autoGenerationCenterNode (owners may turn it)
//          -> autoGenerationNode (auto-generated turn, player scale) -> centerNode (player position)
//          -> visibleCtrlNode (player scale and rotation; content size = frame size) -> nodePlayer
//          -> transformNode (its world transform is the current frame's image space)
//
// It converts the current frame's areas (wall, hit, attack, connection) into the space of the owner's
// scene layer for collision, and draws them for debugging. The stored position keeps its fractions (what
// getPosition returns and what the areas use); the node draws at whole pixels.
//
// Image space: pixels of the frame, origin at its top-left corner, y down. Layer space: engine
// orientation (y up), relative to the owner's scene layer.
#pragma once

#include <cstdint>
#include <vector>

#include "2d/Node.h"
#include "animation/BasePlayer.h"
#include "geometry/Vertex4.h"
#include "math/Mat4.h"

namespace rimo {

class AnimationTimeline;
class RenderTextureCtrl;
class Shader;

// What the animation node needs of the object that owns it (its parent).
class PlayerHost {
public:
    virtual ~PlayerHost() = default;
    // The node of the scene layer the owner lives in; its 3D position is taken off world positions to give
    // layer space.
    virtual cocos2d::Node* getAreaLayerNode() const = 0;
};

class Player : public cocos2d::Node {
public:
    using EnumTimelineType = data::TimelineInfoData::EnumTimelineType;
    // The list conversions also take every kind, and every kind but connection.
    static constexpr EnumTimelineType kTimelineTypeAll = static_cast<EnumTimelineType>(4);
    static constexpr EnumTimelineType kTimelineTypeAllButConnection = static_cast<EnumTimelineType>(5);

    // Sides an area grows on, in image space with y up.
    enum EnumCollidedBit : int {
        kCollidedBitNone = 0,
        kCollidedBitUp = 1,
        kCollidedBitLeft = 2,
        kCollidedBitRight = 4,
        kCollidedBitDown = 8,
    };

    // Null when a node of the chain can't be made.
    static Player* create(data::AnimationData* animationData);

    ~Player() override;

    // ---- creation, playing, per-frame update and transform (Player.cpp)
    virtual bool init(data::AnimationData* animationData);
    // Plays motion actionNo in direction directionNo. A negative actionNo removes the concrete player.
    // keepTime continues the current motion's time when actionNo is the motion playing; ignoreSound is
    // handed to the concrete player.
    virtual void play(int actionNo, int directionNo, bool keepTime, bool ignoreSound);
    // From now on plays are parked instead of carried out.
    void continuePlayCurrentAnime();
    // Stops parking and carries out the last parked play when both its numbers are at least 0.
    void stopAnimeContinuePlaying();
    // The owner calls it once per frame: the concrete player, overlays, filter chain and area drawings.
    void update(float dt) override;
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform, uint32_t parentFlags) override;
    using cocos2d::Node::visit;
    // Keeps the parent as a host (or none) for the area conversions.
    void setParent(cocos2d::Node* parent) override;
    // The standard transform, from the stored position with its fractions.
    const cocos2d::Mat4& getNodeToParentTransform() const override;
    using cocos2d::Node::getNodeToParentTransform;

    // Stores the position; unless keepNode, the engine node goes to its whole-number truncation.
    virtual void setPosition(float x, float y, bool keepNode);
    virtual void setPosition(const cocos2d::Vec2& position, bool keepNode) { setPosition(position.x, position.y, keepNode); }
    void setPosition(float x, float y) override { setPosition(x, y, false); }
    void setPosition(const cocos2d::Vec2& position) override { setPosition(position.x, position.y, false); }
    const cocos2d::Vec2& getPosition() const override { return _realPosition.get(); }
    using cocos2d::Node::getPosition;
    // Moves by delta; returns the position before the move.
    cocos2d::Vec2 addPosition(const cocos2d::Vec2& delta);
    // The engine node's own (truncated) position.
    cocos2d::Vec2 getDispPosition() const { return cocos2d::Node::getPosition(); }
    cocos2d::Vec2 getCenterNodePosition() const;

    // The owner's rotation, on originNode.
    void setRotation(float rotation) override;
    float getRotation() const override;
    // Sets the rotation to the current one plus delta; returns the previous rotation.
    float addRotation(float delta);
    // The turn of an auto-generated direction (degrees); the game type's offset is added and taken off.
    void setCenterRotation(float rotation);
    float getCenterRotation() const;
    float getAutoGenerationRotation() const;
    bool isAutoGeneration() const;
    using cocos2d::Node::setScale;
    void setScale(float scaleX, float scaleY) override;
    float getScaleX() const override { return getPlayerScale().x; }
    float getScaleY() const override { return getPlayerScale().y; }

    BasePlayer* getBasePlayer() const { return _basePlayer; }
    // True when the resource of direction directionNo of motion actionNo is not the one shown.
    bool compareResourceInfo(int actionNo, int directionNo) const;
    int getResourceInfoId(int actionNo, int directionNo) const;
    // -1 without a concrete player or motion.
    int getCurrentResourceInfoId() const;
    int getCurrentActionNo() const;
    int getCurrentDirectionNo() const;
    data::DirectionData* getCurrentDirectionData() const;

    // ---- filter effects and image overlays (PlayerEffects.cpp)
    // Filter effects run through a chain of render textures over the concrete player; kind is a
    // Shader::ShaderKind, value its intensity (0 to 1), seconds the fade. Setting a kind that is fading out
    // keeps it: the pending removal is dropped. Null without a concrete player.
    Shader* setShader(int kind, float value, float seconds);
    // Fades the kind out over seconds; the update after the fade ended takes it off the chain.
    void removeShader(int kind, float seconds);
    void removeAllShader();
    // The chain's first shader of the kind; null without a chain.
    Shader* getShader(int kind) const;
    // The filter chain over the concrete player; null until the first effect.
    RenderTextureCtrl* getRenderTexture() const;
    void setRenderTexture(RenderTextureCtrl* renderTexture);
    // Shows project image imageId over the node, fading in to opacity (0-255) over seconds; nothing when
    // that image is already shown.
    void setExecActionSprite(int imageId, int opacity, float seconds);
    // Fades every overlay out over seconds; update removes them once they are gone.
    void removeExecActionSprite(float seconds);

    // ---- areas in layer space (PlayerAreas.cpp)
    // The four corners of area timelineId of the current frame, grown by amount on the sides in bits.
    // False without a concrete player, a current direction or such an area.
    bool convertToLayerSpaceTimelineVertex4(int timelineId, Vertex4& vertices, EnumCollidedBit bits = kCollidedBitNone,
                                            int amount = 0);
    bool convertToLayerSpaceTimelineRect(int timelineId, cocos2d::Rect& rect);
    // Appends the areas of a kind (or every kind, or every kind but connection) in timeline order.
    void convertToLayerSpaceTimelineVertex4List(EnumTimelineType kind, std::vector<Vertex4>& out,
                                                EnumCollidedBit bits = kCollidedBitNone, int amount = 0);
    void convertToLayerSpaceTimelineRectList(EnumTimelineType kind, std::vector<cocos2d::Rect>& out);
    // The wall, hit and attack areas in one walk of the timelines: each list as the list of its kind
    // would be (walls left out when null).
    void convertToLayerSpaceAreaLists(std::vector<Vertex4>* walls, std::vector<Vertex4>& hits,
                                      std::vector<Vertex4>& attacks);
    // Whether things tied to area timelineId are drawn behind the owner.
    bool getTimelineBackside(int timelineId) const;
    // Area timelineId's rectangle of the current frame in image space (y down); false without one.
    bool getTimelineRect(int timelineId, cocos2d::Rect& rect) const;

    // ---- debug drawings of the areas (PlayerDebug.cpp)
    void setVisibleTimeline(EnumTimelineType kind, bool visible);
    void setVisibelTimelineAll(bool visible);

    RIMO_PROPERTY(data::AnimationData*, animationData, AnimationData)
    RIMO_PROPERTY(cocos2d::Node*, originNode, OriginNode)
    RIMO_PROPERTY(cocos2d::Node*, autoGenerationCenterNode, AutoGenerationCenterNode)
    RIMO_PROPERTY(cocos2d::Node*, autoGenerationNode, AutoGenerationNode)
    RIMO_PROPERTY(cocos2d::Node*, centerNode, CenterNode)
    RIMO_PROPERTY(cocos2d::Node*, visibleCtrlNode, VisibleCtrlNode)
    // The concrete player as a node; null while there is none.
    RIMO_PROPERTY(cocos2d::Node*, nodePlayer, NodePlayer)
    RIMO_PROPERTY(BasePlayer::Type, type, Type)
    // Shaders whose fade-out ended, taken off the chain at the next update.
    RIMO_PROPERTY(cocos2d::__Array*, removeShaderList, RemoveShaderList)
    // PlayerSprite overlays.
    RIMO_PROPERTY(cocos2d::__Array*, execActionSpriteList, ExecActionSpriteList)
    RIMO_PROPERTY(cocos2d::Vec2, realPosition, RealPosition)
    RIMO_PROPERTY(cocos2d::Node*, transformNode, TransformNode)
    // Debug drawings of the areas of each kind.
    RIMO_PROPERTY(cocos2d::__Array*, timelineWallList, TimelineWallList)
    RIMO_PROPERTY(cocos2d::__Array*, timelineHitList, TimelineHitList)
    RIMO_PROPERTY(cocos2d::__Array*, timelineAttackList, TimelineAttackList)
    RIMO_PROPERTY(cocos2d::__Array*, timelineConnectList, TimelineConnectList)
    // Hit areas are drawn red instead of blue.
    RIMO_PROPERTY(bool, wallAreaAttackFlag, WallAreaAttackFlag)
    // The side of the filter chain's square textures.
    RIMO_PROPERTY(cocos2d::Size, renderTextureSize, RenderTextureSize)
    RIMO_PROPERTY(cocos2d::Vec2, playerScale, PlayerScale)

protected:
    Player();

private:
    // Player.cpp
    void createBasePlayer(data::ResourceInfoData* resourceInfo);
    void removeBasePlayer();
    void markChanged();
    // PlayerEffects.cpp
    void removeFilterChain();
    void removeFinishedShaders();
    void removeFadedOverlay();
    void updateFilterChain(float dt);
    // PlayerAreas.cpp
    bool convertToWorldSpaceTimelineVertex4(AnimationTimeline* timeline, Vertex4& vertices, EnumCollidedBit bits,
                                            int amount);
    void refreshAreaMatrices(bool wall);
    const cocos2d::Mat4& chainToWorld(cocos2d::Node* node);
    AnimationDirection* getCurrentDirection() const;
    // PlayerDebug.cpp
    void createDisplayTimeline();
    // Brings the shown drawings up to date; the transforms are worked out only when one is shown.
    void updateDisplayTimeline();
    bool anyDrawingShown() const;
    void removeDisplayTimeline(EnumTimelineType kind);
    void removeDisplayTimelineAll();
    cocos2d::__Array* getTimelineList(EnumTimelineType kind) const;

    BasePlayer* _basePlayer = nullptr;
    bool _continuePlaying = false;
    int _pendingActionNo = -1;
    int _pendingDirectionNo = -1;
    cocos2d::Mat4 _areaWorldMatrix;
    cocos2d::Mat4 _areaLayerMatrix;
    // Changes whenever the two matrices do; unique among all players (areas cached on it stay apart).
    std::uint64_t _areaMatrices = 0;
    // The world matrix's scale, for _areaMatricesScaled.
    cocos2d::Vec3 _areaScale;
    std::uint64_t _areaMatricesScaled = 0;
    // The world transform's chain from the transform node up: each level's own transform and the product
    // of it and the levels below, kept to be reused while the levels up to it stay the same.
    struct ChainLevel {
        const cocos2d::Node* node = nullptr;
        // The node's transform stamp when local was read.
        std::uint64_t stamp = 0;
        cocos2d::Mat4 local;
        cocos2d::Mat4 product;
    };
    std::vector<ChainLevel> _areaChain;
    bool _changed = true;
    // The parent as a host, kept by setParent; read only while there is a parent.
    PlayerHost* _host = nullptr;
    data::PropertyValue<cocos2d::Node*> _renderTexture;
    mutable bool _transformRecomputed = false;
};

} // namespace rimo
