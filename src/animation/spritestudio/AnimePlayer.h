// Plays one animation of a loaded data set: selects the set by data key, starts an animation by its key
// ("pack/animation"), steps the playing frame by elapsed time with loops, and computes every part's state
// for a frame from the file's frame data (the file stores every frame; nothing is interpolated).
//
// Each part of the animation's pack is a CustomSprite. An instance part owns a nested player that it
// drives frame by frame; an effect part owns an effect instance. Drawing is in SsRender.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "animation/spritestudio/PartState.h"
#include "animation/spritestudio/ResourceManager.h"

namespace cocos2d {
class Node;
class Mat4;
} // namespace cocos2d

namespace ss {

class AnimePlayer;
class SsEffectRenderV2;

// The part context handed to an effect instance.
class SsPartState {
public:
    virtual ~SsPartState() = default;
};

class CustomSprite {
public:
    CustomSprite();
    virtual ~CustomSprite();
    CustomSprite(const CustomSprite&) = delete;
    CustomSprite& operator=(const CustomSprite&) = delete;

    // Sets the stencil state for this part (mask parts write, influenced parts test); SsRender.cpp.
    void applyMaskStencil();

    PartFrameState state;
    // The last frame's values and flags, to tell whether anything changed.
    PartValues values;
    uint32_t valueFlags = 0;
    bool changed = true;
    Matrix localMatrix;
    Matrix drawMatrix;
    float accRotationX = 0, accRotationY = 0, accRotationZ = 0;
    float accScaleX = 1, accScaleY = 1;
    int accOpacity = 255;
    CustomSprite* parent = nullptr;
    std::unique_ptr<AnimePlayer> instancePlayer;
    AnimePlayer* owner = nullptr;
    float instanceClock = 0;
    SsbpPart record;
    bool maskInfluence = false;
    std::unique_ptr<SsEffectRenderV2> effect;
    SsPartState partState;
    float effectClock = 0;
    bool effectStarted = false;
    // Mesh parts: vertices given in the player's space (bind) or the part's; (u, v), colour bytes and
    // (x, y, z) per vertex; three indices per triangle.
    bool meshBind = false;
    int meshVertexCount = 0;
    std::vector<float> meshUvs;
    std::vector<uint8_t> meshColors;
    std::vector<float> meshPositions;
    std::vector<uint16_t> meshIndices;
    cocos2d::Node* host = nullptr;
};

class AnimePlayer {
public:
    // host provides the GL program of the parts (may be null headless).
    AnimePlayer(ResourceManager* manager, cocos2d::Node* host);
    ~AnimePlayer();
    AnimePlayer(const AnimePlayer&) = delete;
    AnimePlayer& operator=(const AnimePlayer&) = delete;

    // The manager whose sets setDataSet looks up (null: the shared one).
    void setResourceManager(ResourceManager* manager) { _manager = manager ? manager : ResourceManager::getInstance(); }
    ResourceManager* getResourceManager() const { return _manager; }
    // Selects the set under the key; false (no set) when none is registered.
    bool setDataSet(const std::string& dataKey);
    // Starts the animation of that key; false (nothing changes) when the set has no such animation.
    bool play(const std::string& animeKey, int loop = 0, int startFrame = 0);
    void playAnime(const AnimeEntry* entry, int loop, float startFrame);
    // Steps by elapsed seconds and computes the frame.
    void update(float dt);
    // The world transform of the host (also the root matrix).
    void setParentMatrix(const Matrix& matrix);
    void setParentMatrix(const cocos2d::Mat4& matrix);
    // Draws the parts (SsRender.cpp).
    void draw();

    const std::string& getDataKey() const { return _dataKey; }
    const std::string& getAnimeKey() const { return _animeKey; }
    const AnimeEntry* getCurrentEntry() const { return _entry; }
    ResourceSet* getDataSet() const { return _set; }
    float getPlayingFrame() const { return _playingFrame; }
    void setPlayingFrame(float frame) { _playingFrame = frame; }
    bool isPlaying() const { return _playing; }
    bool isPaused() const { return _paused; }
    void setPaused(bool paused) { _paused = paused; }
    int getLoopsDone() const { return _loopsDone; }
    int64_t getTotalWraps() const { return _totalWraps; }
    int getFps() const { return _fps; }
    PartFrameState getRootState() const { return _rootState; }
    const PartFrameState& rootState() const { return _rootState; }
    // Opacity of the whole animation, 0 to 255.
    void setRootOpacity(int opacity) { _rootState.opacity = opacity < 0 ? 0 : opacity > 255 ? 255 : opacity; }
    // Tint of every part, 0 to 255 per channel.
    void setPlayerColor(int r, int g, int b);
    int getPlayerColorR() const { return _colorR; }
    int getPlayerColorG() const { return _colorG; }
    int getPlayerColorB() const { return _colorB; }
    // The parts in part-index order, and the part index drawn at each position of the current frame.
    const std::vector<std::unique_ptr<CustomSprite>>& getParts() const { return _parts; }
    CustomSprite* getPart(const std::string& name) const;
    const std::vector<int>& getDrawOrder() const { return _drawOrder; }
    const std::vector<CustomSprite*>& getMaskParts() const { return _maskParts; }

    // Mask switches: this player's mask parts may cut its parts; this is a top player (sets up and
    // restores the GL state around its draw); masking is in use.
    bool maskFuncFlag = true;
    bool maskParentSetting = true;
    bool maskEnabled = true;

private:
    void buildParts();
    void setupParts();
    void applyFrame(float dt, int frame);
    void decodeFrame(float dt, int frame);
    void updateMatrices();
    void updateChildren(float dt, int frame);

    ResourceManager* _manager;
    cocos2d::Node* _host;
    ResourceSet* _set = nullptr;
    std::string _dataKey;
    std::string _animeKey;
    const AnimeEntry* _entry = nullptr;
    std::vector<std::unique_ptr<CustomSprite>> _parts;
    float _playingFrame = 0;
    float _step = 1;
    int _loopLimit = 0;
    int _loopsDone = 0;
    bool _playing = false;
    bool _paused = false;
    int _fps = 0;
    int64_t _totalWraps = 0;
    std::vector<int> _drawOrder;
    PartFrameState _rootState;
    int _lastRootOpacity = -1;
    int _colorR = 255, _colorG = 255, _colorB = 255;
    Matrix _parentMatrix;
    bool _parentMatrixSet = false;
    std::vector<CustomSprite*> _maskParts;
    // How deep this player is nested in instance parts (0 for a top player), and the count of parts of
    // the whole tree of nested players, shared by all of them: both are bounded so that an animation
    // that plays itself, or a deep fan of instances, can't exhaust memory.
    int _depth = 0;
    std::shared_ptr<int> _treeParts;
};

} // namespace ss
