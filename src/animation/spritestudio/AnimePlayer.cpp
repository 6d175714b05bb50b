/*
 * Steps one animation through its frames and builds the tree of parts that shows it. setDataSet
 * comes first, since play looks the animation up in the selected set; playAnime then rebuilds the
 * parts only when the entry changes, and computes the start frame at once. update turns elapsed
 * time into frame steps and loops before it applies the resulting frame. Instance parts hold
 * players of this same class, which share one part counter with their parent.
 */
#include "animation/spritestudio/AnimePlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "animation/spritestudio/SsEffectRender.h"
#include "animation/spritestudio/SsPlatform.h"
#include "math/Mat4.h"
#include "system/Random.h"

namespace ss {

namespace {

// Instance parts nest players; the tree of one top player stays within these bounds.
constexpr int kMaxInstanceDepth = 8;
constexpr int kMaxTreeParts = 4096;

// Every effect instance made gets a seed of its own, drawn from the game's generator so that a run
// started from the same seed shows the same particles.
uint32_t nextEffectSeed() {
    // Two statements fix the order of the draws; inside one expression the calls could run in
    // either order and give another seed.
    const uint32_t high = static_cast<uint32_t>(rimo::rand());
    const uint32_t low = static_cast<uint32_t>(rimo::rand());
    return (high << 15) | low;
}

} // namespace

// The offset sits in elements 12 to 14, where transform reads it and where cocos2d's Mat4 keeps
// it.
Matrix Matrix::translation(float x, float y, float z) {
    Matrix r;
    r.m[12] = x, r.m[13] = y, r.m[14] = z;
    return r;
}

Matrix Matrix::scale(float x, float y, float z) {
    Matrix r;
    r.m[0] = x, r.m[5] = y, r.m[10] = z;
    return r;
}

Matrix Matrix::rotationX(float a) {
    Matrix r;
    const float c = std::cos(a), s = std::sin(a);
    r.m[5] = c, r.m[6] = s, r.m[9] = -s, r.m[10] = c;
    return r;
}

Matrix Matrix::rotationY(float a) {
    Matrix r;
    const float c = std::cos(a), s = std::sin(a);
    r.m[0] = c, r.m[2] = -s, r.m[8] = s, r.m[10] = c;
    return r;
}

// The angle is in radians, and a positive one turns x towards y: a quarter turn takes (1, 0) to
// (0, 1).
Matrix Matrix::rotationZ(float a) {
    Matrix r;
    const float c = std::cos(a), s = std::sin(a);
    r.m[0] = c, r.m[1] = s, r.m[4] = -s, r.m[5] = c;
    return r;
}

// Points are row vectors, so in a * b the left matrix acts first. scale(2, 2, 1) * translation(10,
// 0, 0) takes x = 3 to 16; the other order gives 26.
Matrix Matrix::operator*(const Matrix& o) const {
    Matrix r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += m[row * 4 + k] * o.m[k * 4 + col];
            r.m[row * 4 + col] = sum;
        }
    }
    return r;
}

void Matrix::transform(float x, float y, float z, float& ox, float& oy, float& oz) const {
    ox = x * m[0] + y * m[4] + z * m[8] + m[12];
    oy = x * m[1] + y * m[5] + z * m[9] + m[13];
    oz = x * m[2] + y * m[6] + z * m[10] + m[14];
}

// Defined here because the header only forward-declares the types behind the unique_ptr members,
// and deleting them needs the full types.
CustomSprite::CustomSprite() = default;
CustomSprite::~CustomSprite() = default;

AnimePlayer::AnimePlayer(ResourceManager* manager, cocos2d::Node* host)
    : _manager(manager ? manager : ResourceManager::getInstance()), _host(host),
      _treeParts(std::make_shared<int>(0)) {}

// Nested players are destroyed after this body and take off their own parts; the shared pointer
// keeps the counter alive until then.
AnimePlayer::~AnimePlayer() { *_treeParts -= static_cast<int>(_parts.size()); }

bool AnimePlayer::setDataSet(const std::string& dataKey) {
    _set = _manager->getData(dataKey);
    if (!_set) {
        debugPrint("Not found data > %s", dataKey.c_str());
        _dataKey.clear();
        return false;
    }
    _dataKey = dataKey;
    return true;
}

bool AnimePlayer::play(const std::string& animeKey, int loop, int startFrame) {
    const AnimeEntry* entry = _set ? _set->findAnimation(animeKey) : nullptr;
    if (!entry) {
        debugPrint("Not found animation > anime=%s", animeKey.c_str());
        return false;
    }
    _animeKey = animeKey;
    playAnime(entry, loop, static_cast<float>(startFrame));
    return true;
}

void AnimePlayer::playAnime(const AnimeEntry* entry, int loop, float startFrame) {
    if (!entry) return;
    // Replaying the same entry keeps its parts, nested players and effects, and only resets the
    // playback state below.
    if (entry != _entry) {
        _entry = entry;
        buildParts();
        setupParts();
    }
    const SsbpAnimation& anime = *entry->animation;
    _loopLimit = loop;
    _step = 1;
    _loopsDone = 0;
    _playing = true;
    _paused = false;
    _playingFrame = startFrame;
    _fps = anime.fps;
    if (truncate(startFrame) < 0) _playingFrame = static_cast<float>(std::min(anime.firstFrame, anime.lastFrame));
    applyFrame(0, truncate(_playingFrame));
}

void AnimePlayer::buildParts() {
    *_treeParts -= static_cast<int>(_parts.size());
    // Destroying the old parts also destroys their nested players, which take their parts off the
    // shared count.
    _parts.clear();
    const size_t count = _entry->pack->parts.size();
    _parts.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        // Each part has its own allocation, so the parent and context pointers taken in setupParts
        // stay valid.
        _parts.push_back(std::make_unique<CustomSprite>());
        _parts.back()->owner = this;
        _parts.back()->host = _host;
    }
    *_treeParts += static_cast<int>(count);
    _drawOrder.assign(count, 0);
    for (size_t i = 0; i < count; ++i)
        _drawOrder[i] = static_cast<int>(i);
    // No opacity from 0 to 255 equals -1, so the first frame can't match a remembered one.
    _lastRootOpacity = -1;
}

void AnimePlayer::setupParts() {
    const SsbpAnimePack& pack = *_entry->pack;
    const SsbpAnimation& anime = *_entry->animation;
    for (size_t i = 0; i < _parts.size(); ++i) {
        CustomSprite& part = *_parts[i];
        const SsbpPart& record = pack.parts[i];
        part.record = record;
        // Part 0 is the root. All parts exist by now, so a parent may come later in the list, but
        // parentIndex must be a valid index of the pack.
        part.parent = i == 0 ? nullptr : _parts[static_cast<size_t>(record.parentIndex)].get();
        part.maskInfluence = record.maskInfluence != 0 && maskFuncFlag;

        part.instancePlayer.reset();
        if (!record.instanceKey.empty()) {
            if (_depth >= kMaxInstanceDepth || *_treeParts >= kMaxTreeParts) {
                debugPrint("SpriteStudio: instance \"%s\" of part \"%s\" nests too deep; it is not shown",
                           record.instanceKey.c_str(), record.name.c_str());
            } else {
                auto nested = std::make_unique<AnimePlayer>(_manager, _host);
                // Depth and counter must be set before play, which builds the nested parts and may
                // create further instances.
                nested->_depth = _depth + 1;
                nested->_treeParts = _treeParts;
                nested->maskParentSetting = false;
                nested->maskFuncFlag = record.maskInfluence != 0;
                if (nested->setDataSet(_dataKey) && nested->play(record.instanceKey, 0, 0)) {
                    // Paused after its first frame is computed, so that its own update doesn't
                    // advance it; the parent chooses its frame. If either call above fails, the
                    // nested player is dropped and its parts leave the count.
                    nested->_paused = true;
                    part.instancePlayer = std::move(nested);
                }
            }
        }

        part.effect.reset();
        part.effectStarted = false;
        const SsEffectModel* model = _set && !record.effectName.empty() ? _set->findEffect(record.effectName) : nullptr;
        if (model) {
            part.effect = std::make_unique<SsEffectRenderV2>();
            part.effect->setPartContext(&part.partState);
            part.effect->setModel(model);
            part.effect->setSeed(nextEffectSeed());
            // Rebuilt once the model and seed are in place, then stopped, matching effectStarted
            // being false.
            part.effect->rebuild();
            part.effect->stop();
            part.effect->setLooping(false);
        }

        part.meshVertexCount = 0;
        part.meshUvs.clear();
        part.meshColors.clear();
        part.meshPositions.clear();
        part.meshIndices.clear();
        if (record.type == kPartMesh && i < anime.meshes.size()) {
            const SsbpMesh& mesh = anime.meshes[i];
            part.meshBind = mesh.bind;
            part.meshVertexCount = mesh.vertexCount();
            part.meshUvs = mesh.uvs;
            // Four colour bytes, all 255, and three coordinates per vertex: 4 vertices take 16
            // bytes and 12 floats.
            part.meshColors.assign(static_cast<size_t>(part.meshVertexCount) * 4, 255);
            part.meshPositions.assign(static_cast<size_t>(part.meshVertexCount) * 3, 0.0f);
            part.meshIndices = mesh.indices;
        }
    }
}

void AnimePlayer::update(float dt) {
    if (!_entry || !_set) return;
    const SsbpAnimation& anime = *_entry->animation;
    const int first = anime.firstFrame;
    const int last = anime.lastFrame;
    bool ended = false;
    if (_playing && !_paused && !(_loopLimit != 0 && _loopsDone >= _loopLimit)) {
        // Far-off targets are cut short: a frame step beyond a billion frames means nothing.
        const double target = std::max(-1e9, std::min(1e9, static_cast<double>(dt) * _fps * _step + _playingFrame));
        const double whole = std::floor(target);
        const float fraction = static_cast<float>(target - whole);
        // With frames 0 to 9, at frame 8 and a target of 33.5, there are 25 steps. Two of them
        // wrap to frame 0, two whole loops take 20 more, and the last 3 end on frame 3, stored as
        // 3.5 with 3 loops added.
        int64_t c = truncate(_playingFrame);
        int64_t steps = static_cast<int64_t>(whole) - c;
        const int64_t length = static_cast<int64_t>(last) - first + 1;
        while (steps > 0) {
            const int64_t room = std::max<int64_t>(0, last - c);
            if (steps <= room) {
                c += steps;
                break;
            }
            // Reaching the last frame takes room steps, and going on to the first takes one more.
            steps -= room + 1;
            c = last;
            ++_loopsDone;
            if (_loopLimit != 0 && _loopsDone >= _loopLimit) {
                ended = true;
                break;
            }
            ++_totalWraps;
            c = first;
            // Whole loops at once: each takes length steps and wraps once more.
            int64_t loops = steps / length;
            // One loop is held back from the limit, so that the final one runs through the check
            // above and stops on the last frame.
            if (_loopLimit != 0) loops = std::min<int64_t>(loops, std::max(0, _loopLimit - _loopsDone - 1));
            // Keeps the int loop counter at a billion at most, even when playback has no limit.
            loops = std::min<int64_t>(loops, 1000000000 - std::min(_loopsDone, 1000000000));
            _loopsDone += static_cast<int>(loops);
            _totalWraps += loops;
            steps -= loops * length;
        }
        _playingFrame = static_cast<float>(c) + fraction;
    }
    // Runs when paused or finished too, so the frame still follows setPlayingFrame.
    applyFrame(dt, truncate(_playingFrame));
    if (ended) _playing = false;
}

void AnimePlayer::setParentMatrix(const Matrix& matrix) {
    _parentMatrix = matrix;
    _rootState.matrix = matrix;
    _parentMatrixSet = true;
}

void AnimePlayer::setParentMatrix(const cocos2d::Mat4& matrix) {
    Matrix m;
    // Copied as it stands: both matrices are 16 floats in the same order.
    std::memcpy(m.m, matrix.m, sizeof m.m);
    setParentMatrix(m);
}

void AnimePlayer::setPlayerColor(int r, int g, int b) {
    _colorR = std::clamp(r, 0, 255);
    _colorG = std::clamp(g, 0, 255);
    _colorB = std::clamp(b, 0, 255);
}

CustomSprite* AnimePlayer::getPart(const std::string& name) const {
    for (const auto& part : _parts) {
        if (part->record.name == name) return part.get();
    }
    return nullptr;
}

} // namespace ss
