// Computing one frame of the parts: decoding the frame's blocks into part states, the part matrices
// and the nested players and effects.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "animation/spritestudio/AnimePlayer.h"
#include "animation/spritestudio/SsEffectRender.h"

namespace ss {

namespace {

constexpr float kDegreeToRadian = 3.14159265358979f * 2.0f / 360.0f;

// Takes the bytes as A, R, G, B from the highest down: 0x80FF0000 gives red 255, green 0, blue 0,
// alpha 128. The casts keep the low eight bits of each shift.
cocos2d::Color4B colorOfArgb(uint32_t argb) {
    return cocos2d::Color4B(static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                            static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24));
}

// The quad's corners in corner-bit order (top left, top right, bottom left, bottom right).
cocos2d::V3F_C4B_T2F* cornerOf(cocos2d::V3F_C4B_T2F_Quad& q, int corner) {
    // The pointers lead into q itself, so writing through the result changes the quad. The corner
    // must be 0 to 3.
    cocos2d::V3F_C4B_T2F* corners[4] = {&q.tl, &q.tr, &q.bl, &q.br};
    return corners[corner];
}

// State rates are kept whole, top left, bottom left, top right, bottom right.
constexpr int kRateOfCorner[4] = {1, 3, 2, 4};

} // namespace

// Computes the given frame in a fixed order: decode the blocks, spread the changed marks, rebuild
// matrices, then run nested players and effects. Each step reads what the one before it wrote, so
// they can't be swapped. A frame outside the animation is clamped to its first or last one.
void AnimePlayer::applyFrame(float dt, int frame) {
    if (!_entry || !_set || _parts.empty()) return;
    const int last = static_cast<int>(_entry->animation->frameOffsets.size()) - 1;
    frame = std::clamp(frame, 0, last);
    decodeFrame(dt, frame);

    // A part whose parent changed is changed too; so is everything when the root's opacity changed.
    const bool rootChanged = _rootState.opacity != _lastRootOpacity;
    _lastRootOpacity = _rootState.opacity;
    // One pass reaches grandchildren only if parents stand before their children in _parts;
    // updateMatrices needs the same order. The marks must be spread before updateMatrices, which
    // clears them part by part.
    for (size_t i = 0; i < _parts.size(); ++i) {
        CustomSprite& part = *_parts[i];
        if (rootChanged || (part.parent && part.parent->changed)) part.changed = true;
    }
    updateMatrices();
    updateChildren(dt, frame);
}

// Reads one block per part, starting at the frame's offset, and rewrites that part's state from
// it. The blocks stand in drawing order, so block k fills _drawOrder[k] while its partIndex says
// which part it describes. Matrices aren't touched here; a part whose values differ is only marked
// as changed.
void AnimePlayer::decodeFrame(float dt, int frame) {
    _maskParts.clear();
    const SsbpAnimation& anime = *_entry->animation;
    ByteReader in(_set->bytes.data(), _set->bytes.size());
    uint32_t at = anime.frameOffsets[static_cast<size_t>(frame)];
    const int partCount = static_cast<int>(_parts.size());
    PartBlock block;
    for (int k = 0; k < partCount; ++k) {
        // The file was checked when it was loaded; a block that still doesn't decode ends the frame.
        if (!decodePartBlock(in, at, anime.partInits, anime.meshes, partCount, block)) break;
        CustomSprite& part = *_parts[static_cast<size_t>(block.partIndex)];
        const PartValues& v = block.values;
        const uint32_t f = block.flags;
        _drawOrder[static_cast<size_t>(k)] = block.partIndex;

        if (part.record.type == kPartInstance && part.instancePlayer) {
            // An instance before its key frame keeps the state of the last frame it was computed in.
            const int base = (v.instanceLoopFlags & kInstanceIndependent)
                                 ? truncate(part.instanceClock += dt * _fps)
                                 : frame;
            const int64_t time = truncate((static_cast<double>(base) - v.instanceKeyFrame) * v.instanceSpeed);
            // Both ends count, so frames 10 to 19 give a length of 10. The 64-bit sum can't
            // overflow whatever the file holds, and a length of zero or less is turned away below,
            // before it is used as a divisor.
            const int64_t length = static_cast<int64_t>(v.instanceEndFrame) - v.instanceStartFrame + 1;
            // Skipping here leaves the whole part untouched: state, stored values, changed mark
            // and nested frame all stay as they were.
            if (time < 0 || base < v.instanceKeyFrame || length <= 0) continue;
            int64_t loop = time / length;
            int64_t loopCount = v.instanceLoopCount;
            // A ping-pong loop is one pass forward and one back, so the passes counted in loop are
            // twice the loops.
            if (v.instanceLoopFlags & kInstancePingPong) loopCount *= 2;
            int64_t t = time;
            // Once the loops are used up, the instance holds the end of its last pass. With frames
            // 10 to 19, speed 1, key frame 0 and 2 loops, frame 25 gives loop 2, which is set back
            // to 1 with t 9, so frame 19 stays. With ping-pong there are 4 passes, the last one
            // runs backwards, and the instance rests on frame 10.
            if (!(v.instanceLoopFlags & kInstanceInfinity) && loop >= loopCount) {
                loop = loopCount - 1;
                t = length - 1;
            }
            // The reverse flag and an odd ping-pong pass cancel each other out. With frames 10 to
            // 19, time 13 is loop 1, step 3: ping-pong alone shows frame 16, ping-pong with
            // reverse shows frame 13.
            const bool reverse = ((v.instanceLoopFlags & kInstanceReverse) != 0) !=
                                 ((v.instanceLoopFlags & kInstancePingPong) && (loop & 1));
            const int64_t within = ((t % length) + length) % length;
            const int64_t nestedFrame = reverse ? v.instanceEndFrame - within : v.instanceStartFrame + within;
            AnimePlayer& nested = *part.instancePlayer;
            nested.setPlayerColor(_colorR, _colorG, _colorB);
            const SsbpAnimation& na = *nested._entry->animation;
            // The frame is set here, and updateChildren runs the nested player later. std::clamp
            // needs its low end not above its high end, hence the max: if lastFrame lies before
            // firstFrame, firstFrame is used.
            nested._playingFrame = static_cast<float>(
                std::clamp<int64_t>(nestedFrame, na.firstFrame, std::max(na.firstFrame, na.lastFrame)));
        }

        // The state is rewritten in place (its name and vertex list keep their storage).
        PartFrameState& s = part.state;
        s.flags = f;
        s.flags2 = block.flags2;
        s.visible = !(f & kFlagInvisible);
        s.flipX = (f & kFlagFlipH) != 0;
        s.flipY = (f & kFlagFlipV) != 0;
        s.cellIndex = v.cellIndex;
        s.x = v.positionX, s.y = v.positionY, s.z = v.positionZ;
        s.pivotX = v.pivotX, s.pivotY = v.pivotY;
        s.rotationX = v.rotationX, s.rotationY = v.rotationY, s.rotationZ = v.rotationZ;
        s.scaleX = v.scaleX, s.scaleY = v.scaleY;
        s.localScaleX = v.localScaleX, s.localScaleY = v.localScaleY;
        // Opacities are 0 to 255 whatever the file holds.
        s.opacity = std::clamp(v.opacity, 0, 255), s.localOpacity = std::clamp(v.localOpacity, 0, 255);
        s.sizeX = v.sizeX, s.sizeY = v.sizeY;
        s.uMove = v.uMove, s.vMove = v.vMove, s.uvRotation = v.uvRotation;
        s.uScale = v.uScale, s.vScale = v.vScale;
        s.boundingRadius = v.boundingRadius;

        const CellEntry* cell = _set->cells.at(v.cellIndex);
        if (cell) {
            // The cell's pivot is added to the part's own, mirrored with the flip: a part pivot of
            // 0.1 and a cell pivot of 0.25 give 0.35, or -0.15 when flipped.
            s.pivotX += s.flipX ? -cell->cell->pivotX : cell->cell->pivotX;
            s.pivotY += s.flipY ? -cell->cell->pivotY : cell->cell->pivotY;
        }
        s.name = part.record.name;
        // These copies hold the part's own values as decoded. They are taken before
        // updateMatrices, which can negate rotationZ under a mirrored parent.
        s.inheritRotationX = s.rotationX, s.inheritRotationY = s.rotationY, s.inheritRotationZ = s.rotationZ;
        s.inheritScaleX = s.scaleX, s.inheritScaleY = s.scaleY;
        s.inheritOpacity = s.opacity;
        s.maskThreshold = v.maskThreshold;
        s.priority = v.priority;
        s.instanceKeyFrame = v.instanceKeyFrame, s.instanceStartFrame = v.instanceStartFrame;
        s.instanceEndFrame = v.instanceEndFrame, s.instanceLoopCount = v.instanceLoopCount;
        s.instanceSpeed = v.instanceSpeed, s.instanceLoopFlags = v.instanceLoopFlags;
        s.effectKeyFrame = v.effectKeyFrame, s.effectStartTime = v.effectStartTime;
        s.effectSpeed = v.effectSpeed, s.effectLoopFlags = v.effectLoopFlags;

        const int type = part.record.type;
        if (!cell) {
            s.textureSlot = -1;
            // These types are hidden when they have no cell. The other types, such as instances,
            // keep the visibility their flag gave them.
            if (type == kPartNormal || type == kPartNull || type == kPartMask) s.visible = false;
        } else {
            s.textureSlot = cell->texture.slot;
            s.textureWidth = cell->texture.width;
            s.textureHeight = cell->texture.height;
            s.rectX = cell->x, s.rectY = cell->y, s.rectWidth = cell->width, s.rectHeight = cell->height;
            s.alphaBlendType = part.record.alphaBlendType;
        }

        // The quad, centred on the part's origin.
        cocos2d::V3F_C4B_T2F_Quad& q = s.quad;
        // A 64 by 32 cell gives corners at x -32 and 32, y -16 and 16, with the top at positive y.
        // Without a cell all four corners fall on the origin.
        const float w = cell ? cell->width / 2.0f : 0.0f;
        const float h = cell ? cell->height / 2.0f : 0.0f;
        q.tl.vertices = cocos2d::Vec3(-w, h, 0);
        q.bl.vertices = cocos2d::Vec3(-w, -h, 0);
        q.tr.vertices = cocos2d::Vec3(w, h, 0);
        q.br.vertices = cocos2d::Vec3(w, -h, 0);
        const float uL = cell ? cell->cell->u1 : 0, vT = cell ? cell->cell->v1 : 0;
        const float uR = cell ? cell->cell->u2 : 0, vB = cell ? cell->cell->v2 : 0;
        q.tl.texCoords = cocos2d::Tex2F(uL, vT);
        q.bl.texCoords = cocos2d::Tex2F(uL, vB);
        q.tr.texCoords = cocos2d::Tex2F(uR, vT);
        q.br.texCoords = cocos2d::Tex2F(uR, vB);
        // The size replaces the cell's width rather than scaling it: sizeX 100 puts the sides at
        // -50 and 50. The test on w keeps a part without a cell at zero size.
        if ((f & kFlagSizeX) && w != 0) {
            const float cx = (q.tl.vertices.x + q.tr.vertices.x) / 2;
            q.tl.vertices.x = q.bl.vertices.x = cx - s.sizeX / 2;
            q.tr.vertices.x = q.br.vertices.x = cx + s.sizeX / 2;
        }
        if ((f & kFlagSizeY) && h != 0) {
            const float cy = (q.tl.vertices.y + q.bl.vertices.y) / 2;
            q.tl.vertices.y = q.tr.vertices.y = cy + s.sizeY / 2;
            q.bl.vertices.y = q.br.vertices.y = cy - s.sizeY / 2;
        }
        // The corner offsets come after the size, so they are added to the resized corners and not
        // scaled. Bits follow cornerOf: a value of 5 moves the top left and the bottom left
        // corner.
        if (f & kFlagVertexTransform) {
            for (int c = 0; c < 4; ++c) {
                if (!(block.deformCorners & (1 << c))) continue;
                cornerOf(q, c)->vertices.x += block.deform[c][0];
                cornerOf(q, c)->vertices.y += block.deform[c][1];
            }
        }

        // Colours: the player's tint, or the part colour.
        const cocos2d::Color4B tint(static_cast<uint8_t>(_colorR), static_cast<uint8_t>(_colorG),
                                    static_cast<uint8_t>(_colorB), 255);
        // The tint and the rates of 1 are set first because a part colour may name only some
        // corners; the rest keep these values.
        q.tl.colors = q.bl.colors = q.tr.colors = q.br.colors = tint;
        for (float& rate : s.rates)
            rate = 1;
        s.colorBlendType = s.colorTarget = 0;
        if (f & kFlagPartsColor) {
            s.colorBlendType = block.colorBlendType;
            s.colorTarget = block.colorTarget;
            if (block.colorTarget & kColorTargetWhole) {
                const cocos2d::Color4B c = colorOfArgb(block.color[0]);
                // The whole colour is multiplied by the player's tint: red 128 under a tint of 200
                // gives 100, rounded down. Blend type 0 gets full alpha here, while its strength
                // is kept apart in rates[0].
                const cocos2d::Color4B tinted(static_cast<uint8_t>(c.r * _colorR / 255),
                                              static_cast<uint8_t>(c.g * _colorG / 255),
                                              static_cast<uint8_t>(c.b * _colorB / 255),
                                              block.colorBlendType == 0 ? 255 : c.a);
                q.tl.colors = q.bl.colors = q.tr.colors = q.br.colors = tinted;
                s.rates[0] = block.colorRate[0];
            } else {
                for (int c = 0; c < 4; ++c) {
                    if (!(block.colorTarget & (1 << c))) continue;
                    // Entry 0 of color and colorRate belongs to the whole part, so corner c is at
                    // c + 1. The rates are stored in another corner order: the top right corner,
                    // bit 1, reads colorRate[2] but writes rates[3].
                    cornerOf(q, c)->colors = colorOfArgb(block.color[c + 1]);
                    s.rates[kRateOfCorner[c]] = block.colorRate[c + 1];
                }
            }
        }

        // A vertex count that differs from the part's own is ignored, and the earlier positions
        // stay. Each vertex takes three floats of 4 bytes, so the y of vertex 2 is float 7, at
        // offset 28.
        if (block.meshVertexCount > 0 && block.meshVertexCount == part.meshVertexCount) {
            s.meshVertices.resize(static_cast<size_t>(block.meshVertexCount) * 3);
            for (size_t i = 0; i < s.meshVertices.size(); ++i)
                s.meshVertices[i] = in.f32(block.meshVerticesOffset + 4 * static_cast<uint64_t>(i));
            part.meshPositions = s.meshVertices;
        }

        // Texture coordinates move, scale and turn about the cell's centre; flips mirror the texture.
        if (f & (kFlagFlipH | kFlagFlipV | kFlagUMove | kFlagVMove | kFlagUvRotation | kFlagUScale | kFlagVScale)) {
            const float cu = (uL + uR) / 2, cv = (vT + vB) / 2;
            // A flip is a negative scale about the centre: with u from 0.25 to 0.75 and scale 1,
            // the left corners get 0.75 and the right ones 0.25. The move is added last, so it is
            // neither scaled nor turned.
            const float su = s.flipX ? -s.uScale : s.uScale;
            const float sv = s.flipY ? -s.vScale : s.vScale;
            const float a = s.uvRotation * kDegreeToRadian;
            const float ca = std::cos(a), sa = std::sin(a);
            for (cocos2d::V3F_C4B_T2F* corner : {&q.tl, &q.bl, &q.tr, &q.br}) {
                const float u = (corner->texCoords.u - cu) * su;
                const float vv = (corner->texCoords.v - cv) * sv;
                corner->texCoords.u = u * ca - vv * sa + cu + s.uMove;
                corner->texCoords.v = u * sa + vv * ca + cv + s.vMove;
            }
        }

        // Compares bytes, so 0 and -0 count as different; that costs only a needless rebuild. The
        // mark is only raised here, never cleared, and the comparison must come before the old
        // values are overwritten.
        if (std::memcmp(&v, &part.values, sizeof v) != 0 || f != part.valueFlags) part.changed = true;
        part.values = v;
        part.valueFlags = f;
        if (type == kPartMask) _maskParts.push_back(&part);
    }
}

// Rebuilds the matrices and accumulated values of changed parts only. The root matrix is left out
// of them and multiplied in just for nested players, so moving the root doesn't force a rebuild.
void AnimePlayer::updateMatrices() {
    const Matrix root = _parentMatrixSet ? _parentMatrix : Matrix();
    _rootState.matrix = root;
    for (size_t i = 0; i < _parts.size(); ++i) {
        CustomSprite& part = *_parts[i];
        PartFrameState& s = part.state;
        if (part.changed) {
            // Applied in order: scale, turn about z, y and x, move, then the parent. With scale 2,
            // rotationZ 90 and x 10, the point (1, 0) goes to (2, 0), (0, 2) and (10, 2).
            const Matrix base = part.parent ? part.parent->localMatrix : Matrix();
            const Matrix turn = Matrix::rotationZ(s.rotationZ * kDegreeToRadian) *
                                Matrix::rotationY(s.rotationY * kDegreeToRadian) *
                                Matrix::rotationX(s.rotationX * kDegreeToRadian) *
                                Matrix::translation(s.x, s.y, s.z) * base;
            part.localMatrix = Matrix::scale(s.scaleX, s.scaleY, 1) * turn;
            part.drawMatrix = part.localMatrix;
            // Local scale goes only into drawMatrix. Children build on localMatrix, so with scaleX
            // 2 and localScaleX 0.5 the part is drawn at 1 while its children still inherit 2.
            if (s.flags & (kFlagLocalScaleX | kFlagLocalScaleY))
                part.drawMatrix = Matrix::scale(s.scaleX * s.localScaleX, s.scaleY * s.localScaleY, 1) * turn;
            s.matrix = part.drawMatrix;

            if (!part.parent) {
                part.accRotationX = s.rotationX, part.accRotationY = s.rotationY, part.accRotationZ = s.rotationZ;
                part.accScaleX = s.scaleX, part.accScaleY = s.scaleY;
            } else {
                const CustomSprite& p = *part.parent;
                // Under a parent mirrored on one axis a turn runs the other way, so 30 degrees is
                // added to accRotationZ as -30. The matrix above has already been built from the
                // unnegated angle.
                if (p.accScaleX * p.accScaleY < 0) s.rotationZ = -s.rotationZ;
                part.accRotationX = p.accRotationX + s.rotationX;
                part.accRotationY = p.accRotationY + s.rotationY;
                part.accRotationZ = p.accRotationZ + s.rotationZ;
                part.accScaleX = p.accScaleX * s.scaleX;
                part.accScaleY = p.accScaleY * s.scaleY;
            }
            // Uses the root's opacity and the part's own: 128 and 128 give 64. This is why
            // applyFrame marks every part when the root's opacity changes.
            part.accOpacity = _rootState.opacity * s.opacity / 255;
            part.changed = false;
        }
        // The nested player follows the part every frame: the root may have moved even when the part
        // did not.
        if (part.instancePlayer) {
            part.instancePlayer->setParentMatrix(part.drawMatrix * root);
            // A flagged local opacity takes the place of the accumulated one; the two aren't
            // multiplied.
            part.instancePlayer->setRootOpacity((s.flags & kFlagLocalOpacity) ? s.localOpacity : part.accOpacity);
        }
    }
}

// Runs after updateMatrices, so nested players already have this frame's parent matrix and
// opacity. They are updated even when their part is hidden, whereas a hidden effect is skipped and
// its clock stands still.
void AnimePlayer::updateChildren(float dt, int frame) {
    for (auto& p : _parts) {
        CustomSprite& part = *p;
        if (part.instancePlayer) {
            part.instancePlayer->maskEnabled = maskEnabled;
            part.instancePlayer->update(dt);
        }
        if (!part.effect || !part.state.visible) continue;
        const PartFrameState& s = part.state;
        part.effect->setPart(&part);
        // The start time is loaded once, so an independent effect keeps counting from it over the
        // following frames.
        if (!part.effectStarted) {
            part.effectClock = static_cast<float>(s.effectStartTime);
            part.effectStarted = true;
        }
        if (s.effectLoopFlags & kEffectIndependent) {
            part.effectClock += dt * _fps * s.effectSpeed;
            part.effect->setLooping(true);
        } else {
            if (frame < s.effectKeyFrame) continue;
            // The clock is worked out afresh from the frame, so jumping to a frame gives the same
            // time as playing up to it. Key frame 10, speed 2 and start time 5 give 11 at frame
            // 13.
            part.effectClock = static_cast<float>(static_cast<double>(frame) - s.effectKeyFrame) * s.effectSpeed +
                               static_cast<float>(s.effectStartTime);
            const SsEffectModel* model = _set->findEffect(part.record.effectName);
            // An effect with a fixed seed gets the same offset on every pass; otherwise the offset
            // changes with _totalWraps.
            part.effect->seedOffset = model && model->fixedSeedInUse ? 0 : static_cast<int>(_totalWraps);
        }
        part.effect->setFrame(part.effectClock);
        part.effect->play();
        part.effect->update();
    }
}

} // namespace ss
