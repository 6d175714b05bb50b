// Shows its children only where its stencil node draws (or, inverted, only where it does not). With an
// alpha threshold below 1 the stencil counts only where its pixels' alpha is above the threshold;
// at 1 the stencil's whole geometry counts. Clipping nodes nest (up to the stencil buffer's 8 bits).
#pragma once

#include "2d/Node.h"
#include "renderer/CustomCommand.h"
#include "renderer/GroupCommand.h"

NS_CC_BEGIN

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    bool init() override;
    virtual bool init(Node* stencil);

    Node* getStencil() const { return _stencil; }
    void setStencil(Node* stencil);
    bool hasContent() const { return !_children.empty(); }

    GLfloat getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(GLfloat alphaThreshold);
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;

protected:
    ClippingNode() = default;
    ~ClippingNode() override;

    void applyAlphaTest(Node* node);
    void onBeforeVisit();
    void onAfterDrawStencil();
    void onAfterVisit();

    Node* _stencil = nullptr;
    GLfloat _alphaThreshold = 1.0f;
    bool _inverted = false;
    bool _clipping = false; // this visit got a stencil layer

    GroupCommand _groupCommand;
    CustomCommand _beforeVisitCmd;
    CustomCommand _afterDrawStencilCmd;
    CustomCommand _afterVisitCmd;

    // GL state saved around the visit.
    bool _savedStencilEnabled = false;
    GLint _savedWriteMask = 0;
    GLint _savedFunc = 0, _savedRef = 0, _savedValueMask = 0;
    GLint _savedFail = 0, _savedPassDepthFail = 0, _savedPassDepthPass = 0;
    GLuint _mask = 0;
};

NS_CC_END
