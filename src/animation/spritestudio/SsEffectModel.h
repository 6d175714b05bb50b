// An effect definition of an animation file: its settings and its node tree. Node 0 is the root; an
// emitter node (kind 1) owns particles, and each node's behaviour holds its cell, blend type and elements.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "animation/spritestudio/SsEffectElements.h"

namespace ss {

// The cell a node's particles show.
struct SsCellValue {
    int cellIndex = -1; // -1: none
    std::string cellName;
    std::string imagePath;
    int textureSlot = -1;
    int textureWidth = 0, textureHeight = 0;
    float rectX = 0, rectY = 0, rectWidth = 0, rectHeight = 0;
    float pivotX = 0, pivotY = 0;
    float u1 = 0, v1 = 0, u2 = 0, v2 = 0;
};

struct SsEffectBehavior {
    SsCellValue cell;
    int blendType = 0; // 0: alpha blending, other: additive
    std::vector<std::shared_ptr<SsEffectElementBase>> elements;
};

// Links of a node tree; the nodes themselves are owned by the model's list.
struct SimpleTree {
    SimpleTree* parent = nullptr;
    SimpleTree* firstChild = nullptr;
    SimpleTree* prev = nullptr;
    SimpleTree* next = nullptr;
    void addChild(SimpleTree* child);
};

struct SsEffectNode : SimpleTree {
    enum { kKindEmitter = 1 };
    int index = 0;
    int parentIndex = 0;
    int kind = 0;
    SsEffectBehavior behavior;
};

struct SsEffectModel {
    std::string name;
    int fps = 0;
    bool fixedSeedInUse = false;
    int fixedSeed = 0;
    int layoutScaleX = 100, layoutScaleY = 100; // percent
    std::vector<std::unique_ptr<SsEffectNode>> nodes;
};

} // namespace ss
