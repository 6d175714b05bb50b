/*
 * Clips a subtree with one stencil-buffer bit per nesting level. visit records a group of
 * commands: prepare the bit, draw the stencil node, switch to testing, draw the content, restore
 * the GL state. The three callbacks run later, when the renderer executes the group, and share
 * s_layer, which counts the levels open at that moment. The stencil node is retained and has this
 * node as parent, but it is not a child, so its enter, exit and visit calls are forwarded by hand.
 */
#include "2d/ClippingNode.h"

#include "base/Log.h"
#include "platform/GL.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"

NS_CC_BEGIN

namespace {
// The stencil bit of the innermost clipping node being drawn (-1: none).
int s_layer = -1;
const int kStencilBits = 8;
} // namespace

ClippingNode* ClippingNode::create() {
    auto* node = new ClippingNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    node->release();
    return nullptr;
}

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new ClippingNode();
    if (node->init(stencil)) {
        node->autorelease();
        return node;
    }
    node->release();
    return nullptr;
}

ClippingNode::~ClippingNode() {
    if (_stencil) {
        // The stencil may outlive this node if something else retains it, so its parent pointer
        // must not be left behind.
        _stencil->setParent(nullptr);
        _stencil->release();
    }
}

bool ClippingNode::init() {
    return init(nullptr);
}

bool ClippingNode::init(Node* stencil) {
    if (!Node::init()) return false;
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil) return;
    if (_stencil) {
        // A running stencil gets its exit callbacks while it still has its parent, the mirror of
        // the enter callbacks sent to the new one below.
        if (_running) {
            _stencil->onExitTransitionDidStart();
            _stencil->onExit();
        }
        _stencil->setParent(nullptr);
        _stencil->release();
    }
    _stencil = stencil;
    if (_stencil) {
        _stencil->retain();
        // The stencil moves with this node but is not one of its children.
        _stencil->setParent(this);
        if (_running) {
            _stencil->onEnter();
            _stencil->onEnterTransitionDidFinish();
        }
        // Repeated here so that the threshold and the stencil can be set in either order.
        if (_alphaThreshold < 1.0f) applyAlphaTest(_stencil);
    }
}

void ClippingNode::setAlphaThreshold(GLfloat alphaThreshold) {
    _alphaThreshold = alphaThreshold;
    if (_stencil && _alphaThreshold < 1.0f) applyAlphaTest(_stencil);
}

// Gives one shared program state, holding the threshold, to the node and all its descendants. It
// walks the tree as it is now, so nodes added to the stencil later keep their own program.
void ClippingNode::applyAlphaTest(Node* node) {
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV);
    GLProgramState* state = GLProgramState::create(program);
    if (!state) return;
    state->setUniformFloat(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE, _alphaThreshold);
    std::function<void(Node*)> apply = [&](Node* n) {
        n->setGLProgramState(state);
        for (Node* child : n->getChildren())
            apply(child);
    };
    apply(node);
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencil) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (_stencil) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    // The stencil exits before this node and enters after it, so it is only active while its
    // parent is.
    if (_stencil) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Without children nothing is recorded, not even this node's own draw.
    if (!_visible || !hasContent()) return;
    if (!_stencil || !_stencil->isVisible()) {
        // Nothing cuts the content: an inverted node shows all of it, a plain one none.
        if (_inverted) Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    Mat4 transform = parentTransform * getNodeToParentTransform();

    // The group has its own render queue, which keeps commands of nodes outside it from falling
    // between the stencil steps.
    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    _beforeVisitCmd.init(_globalZOrder);
    // GL state has to change when the queue is executed, not while it is being filled, so each
    // change is a command of its own.
    _beforeVisitCmd.func = [this] { onBeforeVisit(); };
    renderer->addCommand(&_beforeVisitCmd);

    // The transform was computed afresh above, so the dirty flag makes the stencil and the
    // children update theirs as well.
    _stencil->visit(renderer, transform, parentFlags | FLAGS_TRANSFORM_DIRTY);

    _afterDrawStencilCmd.init(_globalZOrder);
    _afterDrawStencilCmd.func = [this] { onAfterDrawStencil(); };
    renderer->addCommand(&_afterDrawStencilCmd);

    // The children and this node itself, as a plain node draws them.
    sortAllChildren();
    ssize_t i = 0;
    // Children with a negative local Z go behind this node's own drawing, the others in front.
    for (; i < _children.size() && _children.at(i)->getLocalZOrder() < 0; ++i) {
        _children.at(i)->visit(renderer, transform, parentFlags | FLAGS_TRANSFORM_DIRTY);
    }
    draw(renderer, transform, parentFlags);
    for (; i < _children.size(); ++i)
        _children.at(i)->visit(renderer, transform, parentFlags | FLAGS_TRANSFORM_DIRTY);

    _afterVisitCmd.init(_globalZOrder);
    _afterVisitCmd.func = [this] { onAfterVisit(); };
    renderer->addCommand(&_afterVisitCmd);

    renderer->popGroup();
}

void ClippingNode::onBeforeVisit() {
    // Bits 0 to 7 are available, so a ninth nested level gets none. The other two callbacks test
    // _clipping and then leave the GL state and s_layer alone.
    _clipping = s_layer + 1 < kStencilBits;
    if (!_clipping) {
        log("ClippingNode: nested deeper than the stencil buffer allows; drawing unclipped");
        return;
    }
    ++s_layer;
    // The outermost node uses mask 1, the next 2, the third 4.
    _mask = 1u << s_layer;
    _savedStencilEnabled = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &_savedWriteMask);
    glGetIntegerv(GL_STENCIL_FUNC, &_savedFunc);
    glGetIntegerv(GL_STENCIL_REF, &_savedRef);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &_savedValueMask);
    glGetIntegerv(GL_STENCIL_FAIL, &_savedFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &_savedPassDepthFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &_savedPassDepthPass);

    glEnable(GL_STENCIL_TEST);
    // The write mask also limits glClear, so clearing this level leaves the bits of the enclosing
    // nodes intact.
    glStencilMask(_mask);
    // Start this layer's bit as "outside" (inside, when inverted): the stencil drawing flips it.
    glClearStencil(_inverted ? static_cast<GLint>(_mask) : 0);
    glClear(GL_STENCIL_BUFFER_BIT);
    // Drawing the stencil only writes the bit: the test always fails, so no colour reaches the target.
    glStencilFunc(GL_NEVER, static_cast<GLint>(_mask), _mask);
    // The failing test triggers the first operation: REPLACE writes the reference, setting the
    // bit, and ZERO clears it when inverted.
    glStencilOp(_inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
}

void ClippingNode::onAfterDrawStencil() {
    if (!_clipping) return;
    // Draw where this bit and the bits of every enclosing clipping node are set.
    GLuint maskLessOrEqual = _mask | (_mask - 1);
    // At the third level the mask is 4 and the compared value 4 | 3 = 7, so all three bits must be
    // set.
    glStencilFunc(GL_EQUAL, static_cast<GLint>(maskLessOrEqual), maskLessOrEqual);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void ClippingNode::onAfterVisit() {
    if (!_clipping) return;
    // For a nested node this brings back the enclosing node's test, so siblings drawn afterwards
    // are clipped by the outer stencil again.
    glStencilFunc(static_cast<GLenum>(_savedFunc), _savedRef, static_cast<GLuint>(_savedValueMask));
    glStencilOp(static_cast<GLenum>(_savedFail), static_cast<GLenum>(_savedPassDepthFail),
                static_cast<GLenum>(_savedPassDepthPass));
    glStencilMask(static_cast<GLuint>(_savedWriteMask));
    if (!_savedStencilEnabled) glDisable(GL_STENCIL_TEST);
    // Frees the bit for the next sibling; it pairs with the increment in onBeforeVisit.
    --s_layer;
}

NS_CC_END
