// Drawing the parts of an animation: the six programs of the part colours and masks, the blend
// functions of the alpha blend types, and one part drawn as a quad, a five-vertex fan or a mesh.
//
// Part vertices are made world coordinates on the CPU (state matrix, then the player's root matrix),
// so the programs use the projection alone. Mask parts write the stencil buffer; parts with mask
// influence are drawn only where it is clear. Headless (no GL context) nothing is drawn.
#pragma once

#include <cstdint>

#include "animation/spritestudio/PartState.h"

namespace cocos2d {
class Node;
}

namespace ss {

class CustomSprite;

// Makes the programs (once per process) and remembers host's current program as the default program.
void setupShaders(cocos2d::Node* host);
// Draws one part with its current state, or with state when given (effect particles).
void drawPartQuad(CustomSprite& part, const PartFrameState* state = nullptr);

// Counts of what the draws did since the last reset (texture binds, blend-function changes, draws).
struct DrawStats {
    int textureBinds = 0;
    int blendChanges = 0;
    int draws = 0;
};
DrawStats& drawStats();

} // namespace ss
