// A command that stands for a queue of its own: commands added between Renderer::pushGroup and popGroup
// of its queue id execute where the group command sorts.
#pragma once

#include "renderer/RenderCommand.h"

NS_CC_BEGIN

class GroupCommand : public RenderCommand {
public:
    GroupCommand();
    ~GroupCommand() override;

    void init(float globalOrder);
    int getRenderQueueID() const { return _renderQueueID; }

protected:
    int _renderQueueID;
};

NS_CC_END
