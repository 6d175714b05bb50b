/*
 * Builds the frame of a text window from either kind of message settings. Both create overloads
 * run through one maker, and both init overloads map their settings onto the shared initFrame,
 * which picks a builder by window type. The builder adds its drawing as child nodes around the
 * origin and returns the size that becomes the node's content size. Settings are read only at
 * creation, so a changed setting needs a new frame.
 */
#include "gui/MessageWindowNode.h"

#include <algorithm>
#include <new>

#include "2d/DrawNode.h"
#include "2d/Sprite.h"
#include "data/object/ObjectCommandData.h"
#include "data/project/ImageData.h"
#include "data/project/ProjectData.h"

namespace rimo {

namespace {

// The frame's two-phase create for either kind of settings.
struct FrameMaker : MessageWindowNode {
    // The base constructor is protected, so the node is made as a derived type that adds no state.
    // Null settings, a failed allocation or a failed init end in the delete, which accepts a null
    // pointer, and yield null.
    template <typename Settings> static MessageWindowNode* make(Settings* settings) {
        auto* node = new (std::nothrow) FrameMaker();
        if (node && settings && node->init(settings)) {
            node->autorelease();
            return node;
        }
        delete node;
        return nullptr;
    }
};

// Transparency 0 gives alpha 1, 30 gives 0.7 and 100 gives 0. The clamp holds values outside the
// percent range, such as -20 or 150, at 1 and 0.
float alphaOf(int transparency) {
    return std::clamp((100 - transparency) * 0.01f, 0.0f, 1.0f);
}

} // namespace

MessageWindowNode* MessageWindowNode::create(data::ObjectCommandMessageShowData* settings) {
    return FrameMaker::make(settings);
}

MessageWindowNode* MessageWindowNode::create(data::ObjectCommandScrollMessageShowData* settings) {
    return FrameMaker::make(settings);
}

bool MessageWindowNode::init(data::ObjectCommandMessageShowData* settings) {
    return initFrame(settings->getWindowType(), settings->getTemplateId(), settings->getImageId(),
                     settings->getWindowTransparency(), static_cast<float>(settings->getWindowWidth()),
                     static_cast<float>(settings->getWindowHeight()));
}

bool MessageWindowNode::init(data::ObjectCommandScrollMessageShowData* settings) {
    return initFrame(settings->getBackgroundType(), settings->getTemplateId(), settings->getImageId(),
                     settings->getBackgroundTransparency(),
                     static_cast<float>(settings->getBackgroundWidth()),
                     static_cast<float>(settings->getBackgroundHeight()));
}

bool MessageWindowNode::initFrame(int type, int templateId, int imageId, int transparency, float width,
                                  float height) {
    if (!Node::init()) return false;
    cocos2d::Size size;
    switch (type) {
    case -1:
        size = createNone(width, height);
        break;
    case 0:
        size = createTemplate(width, height, transparency, templateId == 0, templateId == 1);
        break;
    case 1:
        size = createImage(width, height, imageId, transparency);
        break;
    // An unknown type draws nothing and leaves the size at 0 by 0, but the frame is still created.
    default:
        break;
    }
    setContentSize(size);
    return true;
}

cocos2d::Size MessageWindowNode::createNone(float width, float height) {
    return cocos2d::Size(width, height);
}

cocos2d::Size MessageWindowNode::createTemplate(float width, float height, int transparency, bool border,
                                                bool black) {
    // Opposite corners around the origin: width 200 and height 100 run from (-100, 50) to (100,
    // -50).
    const cocos2d::Vec2 from(-width / 2, height / 2);
    const cocos2d::Vec2 to(width / 2, -height / 2);
    const float alpha = alphaOf(transparency);
    const cocos2d::Color4F fill =
        black || border ? cocos2d::Color4F(0, 0, 0, alpha) : cocos2d::Color4F(1, 1, 1, alpha);
    cocos2d::DrawNode* back = cocos2d::DrawNode::create(2.0f);
    back->drawSolidRect(from, to, fill);
    addChild(back);
    // Added after the fill, so the line is drawn over it. It shares the fill's alpha and fades
    // with it.
    if (border) {
        cocos2d::DrawNode* line = cocos2d::DrawNode::create(2.0f);
        line->drawRect(from, to, cocos2d::Color4F(1, 1, 1, alpha));
        addChild(line);
    }
    return cocos2d::Size(width, height);
}

cocos2d::Size MessageWindowNode::createImage(float width, float height, int imageId, int transparency) {
    // A negative id, an unknown image or a picture that can't be loaded leaves the window without
    // a background but with its full size.
    if (imageId < 0) return cocos2d::Size(width, height);
    data::ProjectData* project = data::ProjectData::getCurrent();
    data::ImageData* image = project ? project->getImageData(imageId) : nullptr;
    cocos2d::Sprite* sprite = image ? cocos2d::Sprite::create(image->getFilename()) : nullptr;
    if (sprite) {
        sprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        // Alpha lies between 0 and 1, so the product fits a byte: transparency 30 gives 178.
        sprite->setOpacity(static_cast<GLubyte>(alphaOf(transparency) * 255.0f));
        // Stretched over the window.
        const cocos2d::Size picture = sprite->getContentSize();
        // Width and height scale separately: a 100 by 50 picture in a 400 by 100 window is scaled
        // by 4 and 2. The check keeps an empty picture from causing a division by zero.
        if (picture.width > 0 && picture.height > 0)
            sprite->setScale(width / picture.width, height / picture.height);
        addChild(sprite);
    }
    return cocos2d::Size(width, height);
}

} // namespace rimo
