// A command that runs a function at its place in the frame; the function may issue GL calls directly.
#pragma once

#include <functional>

#include "renderer/RenderCommand.h"

NS_CC_BEGIN

class CustomCommand : public RenderCommand {
public:
    CustomCommand() { _type = Type::CUSTOM_COMMAND; }

    void init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags) {
        RenderCommand::init(globalZOrder, modelViewTransform, flags);
    }
    void init(float globalZOrder) { RenderCommand::init(globalZOrder, Mat4::IDENTITY, 0); }

    void execute() {
        if (func) func();
    }

    std::function<void()> func;
    // Set by commands that only switch framebuffers or state: they draw nothing on the framebuffer bound
    // when they run (see Renderer::clear).
    bool drawsNothing = false;
};

NS_CC_END
