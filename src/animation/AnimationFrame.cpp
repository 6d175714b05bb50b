/*
 * Cuts one cell out of an animation's sheet and keeps it as a sprite frame with its rectangle.
 * init takes the cell's size from getCellSize and its place from the tile indexes of the frame
 * data. The span isn't set here: AnimationDirection fills it in after create.
 */
#include "animation/AnimationFrame.h"

#include "data/project/ImageData.h"
#include "data/project/ProjectData.h"
#include "renderer/Texture2D.h"

namespace rimo {

AnimationFrame* AnimationFrame::create(data::FrameData* frameData, data::ResourceInfoData* resourceInfo) {
    return data::finishCreate(new (std::nothrow) AnimationFrame(),
                              [&](AnimationFrame* f) { return f->init(frameData, resourceInfo); });
}

cocos2d::Size AnimationFrame::getCellSize(const data::ResourceInfoData* resourceInfo) {
    data::ProjectData* project = data::ProjectData::getCurrent();
    if (!resourceInfo || !project) return cocos2d::Size::ZERO;
    data::ImageData* image = project->getImageData(static_cast<int>(resourceInfo->getImageId()));
    unsigned columns = resourceInfo->getHDivCount();
    unsigned rows = resourceInfo->getVDivCount();
    // A missing image or a count of 0 leaves no cell to cut.
    if (!image || columns == 0 || rows == 0) return cocos2d::Size::ZERO;
    // Whole-number division: 100 pixels in 3 columns give cells of 33 with one pixel left over.
    // More columns than pixels give 0, which init turns away.
    unsigned width = static_cast<unsigned>(image->getTexWidth()) / columns;
    unsigned height = static_cast<unsigned>(image->getTexHeight()) / rows;
    return cocos2d::Size(static_cast<float>(width), static_cast<float>(height));
}

bool AnimationFrame::init(data::FrameData* frameData, data::ResourceInfoData* resourceInfo) {
    setFrameData(frameData);
    setRect(cocos2d::Rect::ZERO);
    // Still a success, so that a frame without an image keeps its time in the direction, whose
    // init fails on a null frame.
    if (!frameData || !resourceInfo || !resourceInfo->getImage()) return true;
    cocos2d::Size cell = getCellSize(resourceInfo);
    if (cell.width <= 0.0f || cell.height <= 0.0f) return true;
    // A cell with a size proves that the project and the image exist.
    data::ImageData* image = data::ProjectData::getCurrent()->getImageData(static_cast<int>(resourceInfo->getImageId()));
    // With cells of 32 by 48, tile (2, 1) starts at (64, 48).
    cocos2d::Rect rect(static_cast<float>(frameData->getImageTileX()) * cell.width,
                       static_cast<float>(frameData->getImageTileY()) * cell.height, cell.width, cell.height);
    cocos2d::SpriteFrame* spriteFrame =
        cocos2d::SpriteFrame::create(image->getFilename(), rect, false, cocos2d::Vec2::ZERO, rect.size);
    if (spriteFrame) {
        // Pixel art: sheets are sampled without smoothing.
        if (cocos2d::Texture2D* texture = spriteFrame->getTexture()) texture->setAliasTexParameters();
        setSpriteFrame(spriteFrame);
    }
    setRect(rect);
    return true;
}

} // namespace rimo
