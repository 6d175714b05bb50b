// The frame of a text window, drawn centred on its own origin; its content size is the window size. Window
// type -1 draws nothing but keeps the size, 0 a built-in template (0 black with a white border, 1 black,
// any other white), 1 a project image stretched over the window. Transparency is in percent.
#pragma once

#include "2d/Node.h"
#include "math/Geometry.h"

namespace rimo {

namespace data {
class ObjectCommandMessageShowData;
class ObjectCommandScrollMessageShowData;
} // namespace data

class MessageWindowNode : public cocos2d::Node {
public:
    static MessageWindowNode* create(data::ObjectCommandMessageShowData* settings);
    static MessageWindowNode* create(data::ObjectCommandScrollMessageShowData* settings);

    virtual bool init(data::ObjectCommandScrollMessageShowData* settings);
    virtual bool init(data::ObjectCommandMessageShowData* settings);

protected:
    MessageWindowNode() = default;

private:
    bool initFrame(int type, int templateId, int imageId, int transparency, float width, float height);
    cocos2d::Size createNone(float width, float height);
    cocos2d::Size createTemplate(float width, float height, int transparency, bool border, bool black);
    cocos2d::Size createImage(float width, float height, int imageId, int transparency);
};

} // namespace rimo
