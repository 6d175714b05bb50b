#include "gui/TextGui.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>

#include "app/GameManager.h"
#include "base/Configuration.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "base/StringUtils.h"
#include "data/project/ImageData.h"
#include "data/project/ProjectData.h"
#include "gui/FontManager.h"
#include "gui/TextLineNode.h"
#include "gui/TextPages.h"
#include "math/Mat4.h"

using cocos2d::__Array;
using cocos2d::Color3B;

namespace rimo {

namespace {

// Keeps a node alive until the end of the frame: draw commands queued for it this frame may still run.
void keepUntilFrameEnd(cocos2d::Ref* ref) {
    if (!ref) return;
    ref->retain();
    ref->autorelease();
}

} // namespace

TextGui* TextGui::create(int fontId, const Color3B& color, GLubyte opacity) {
    auto* gui = new (std::nothrow) TextGui();
    if (gui && gui->init(fontId, color, opacity)) {
        gui->autorelease();
        return gui;
    }
    delete gui;
    return nullptr;
}

TextGui::~TextGui() {
    // The lines may have been drawn into the texture this frame: both live until the frame ends.
    keepUntilFrameEnd(getLineNodeList());
    setRenderTex(nullptr);
}

bool TextGui::init(int fontId, const Color3B& color, GLubyte opacity) {
    if (!Node::init()) return false;
    _color = color;
    _opacity = opacity;
    _lineAlign = 0.5f;
    setWidth(0.0f);
    setHeight(0.0f);
    setLetterSpace(0);
    setLineSpace(0);
    setRealHeight(0);
    data::ProjectData* project = data::ProjectData::getCurrent();
    data::FontData* font = project ? project->getFontData(fontId) : nullptr;
    if (!font) return false;
    setFontData(font);
    setLineNodeList(__Array::create());
    return true;
}

void TextGui::setRenderTex(cocos2d::RenderTexture* renderTex) {
    if (renderTex == _renderTex) return;
    if (renderTex) renderTex->retain();
    if (_renderTex) {
        keepUntilFrameEnd(_renderTex);
        _renderTex->release();
    }
    _renderTex = renderTex;
}

void TextGui::setAlign(float x, float y) {
    _horzAlign = x;
    _vertAlign = y;
    _lineAlign = x;
}

int TextGui::getDefaultSize(data::FontData* font) {
    if (!font) return 0;
    if (!font->getImageFontFlag()) return font->getFontSize();
    data::ProjectData* project = data::ProjectData::getCurrent();
    data::ImageData* image =
        project && font->getImageId() >= 0 ? project->getImageData(font->getImageId()) : nullptr;
    if (!image || font->getVertDivCount() == 0) return 0;
    return image->getTexHeight() / font->getVertDivCount();
}

std::string TextGui::boundText(const std::string& text) {
    // Counting code points: a UTF-8 character starts with any byte but a continuation byte.
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (++count > kMaxTextChars) {
            // A text drawn again every frame (a scrolling one) says so once.
            const size_t hash = std::hash<std::string>()(text) | 1u;
            if (hash != _cutTextHash)
                GameManager::actionLog(true, "A text of %zu bytes is shown up to its %zu-th character.",
                                       text.size(), kMaxTextChars);
            _cutTextHash = hash;
            return text.substr(0, i);
        }
    }
    return text;
}

float TextGui::capSide(float side) const {
    const int gpu = cocos2d::Configuration::getInstance()->getMaxTextureSize();
    const float cap = static_cast<float>(gpu > 0 ? std::min(gpu, kMaxTextureSide) : kMaxTextureSide);
    if (side <= cap) return side;
    GameManager::actionLog(true, "A text box of %.0f pixels is cut to %.0f pixels.", side, cap);
    return cap;
}

void TextGui::readLines(const std::string& text, float& maxWidth, float& total) {
    FontManager::getInstance();
    __Array* lines = getLineNodeList();
    const int defaultSize = getDefaultSize(getFontData());
    int size = defaultSize;
    Color3B color = _color;
    std::string line;
    ssize_t count = 0;
    maxWidth = 0.0f;
    total = 0.0f;
    float firstHeight = 0.0f;
    // Lines end at line feeds; a last line feed opens no line of its own.
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        line.assign(text, start, end - start);
        start = end + 1;
        TextLineNode* node =
            count < lines->count() ? static_cast<TextLineNode*>(lines->getObjectAtIndex(count)) : nullptr;
        if (node) {
            node->init(line, getFontData(), getLetterSpace(), defaultSize, _color, &size, &color);
        } else {
            node = TextLineNode::create(line, getFontData(), getLetterSpace(), defaultSize, _color, &size,
                                        &color);
            if (!node) continue;
            lines->addObject(node);
        }
        node->setAnchorPoint(cocos2d::Vec2(0.0f, 1.0f));
        const cocos2d::Size& extent = node->getContentSize();
        maxWidth = std::max(maxWidth, extent.width);
        const float bottom = total + extent.height;
        if (count == 0) firstHeight = bottom;
        total = bottom + static_cast<float>(getLineSpace());
        ++count;
    }
    total -= static_cast<float>(getLineSpace());
    while (lines->count() > count) {
        keepUntilFrameEnd(lines->getLastObject());
        lines->removeLastObject();
    }
    if (total <= 0.0f) total = firstHeight;
}

void TextGui::dropRenderTex() {
    setRenderTex(nullptr);
    removeAllChildren();
}

void TextGui::makeRenderTex(float w, float h, bool shared) {
    cocos2d::RenderTexture* texture =
        shared ? TextPages::getInstance()->makeRegion(static_cast<int>(w), static_cast<int>(h), _pass) : nullptr;
    if (!texture)
        texture = cocos2d::RenderTexture::create(static_cast<int>(w), static_cast<int>(h),
                                                 cocos2d::Texture2D::PixelFormat::RGBA8888);
    if (!texture) return;
    addChild(texture);
    setRenderTex(texture);
}

void TextGui::placeRenderTex(float w, float h, int marginX, int marginY) {
    auto outwards = [](float align, float side, int margin) {
        float p = align * side;
        if (align < 0.0f)
            p -= static_cast<float>(margin);
        else if (align > 0.0f)
            p += static_cast<float>(margin);
        return p;
    };
    _renderTex->setPosition(outwards(_horzAlign, w, marginX), outwards(_vertAlign, h, marginY));
}

void TextGui::beginDrawing() {
    // Without a GL context the lines are only placed: queued draws would outlive the nodes they name.
    _drawing = cocos2d::GL::isContextReady();
    if (!_drawing) return;
    if (_renderTex->getPage()) {
        TextPages::getInstance()->beginRegion(_renderTex, _pass);
        _lineOrigin = TextPages::regionOrigin(_renderTex);
        return;
    }
    _lineOrigin = cocos2d::Mat4::IDENTITY;
    // Not the screen's projection (keeping the matrix): this engine's render texture maps that projection
    // onto the texture's own size, so a box smaller than the screen would squash the text into it. The
    // texture's own orthographic projection draws the lines pixel for pixel at the places worked out here.
    _renderTex->setKeepMatrix(false);
    _renderTex->beginWithClear(0, 0, 0, 0);
}

void TextGui::endDrawing() {
    if (_drawing && _renderTex->getPage())
        TextPages::getInstance()->endRegion(_renderTex);
    else if (_drawing)
        _renderTex->end();
    _drawing = false;
}

void TextGui::drawLine(cocos2d::Node* line, float x, float y) {
    auto* node = static_cast<TextLineNode*>(line);
    node->setPosition(x, y);
    cocos2d::Ref* label = nullptr;
    CCARRAY_FOREACH(node->getNodeList(), label) {
        auto* glyph = static_cast<cocos2d::Node*>(label);
        // Setting it walks the label's quads: only where it changes.
        if (glyph->getOpacity() != _opacity || glyph->getDisplayedOpacity() != _opacity)
            glyph->setOpacity(_opacity);
    }
    if (_drawing)
        node->visit(cocos2d::Renderer::getInstance(), _lineOrigin, cocos2d::Node::FLAGS_TRANSFORM_DIRTY);
}

void TextGui::updateText(const std::string& rawText, int letterSpace, int lineSpace, float width,
                         float height, int marginX, int marginY) {
    const std::string text = boundText(rawText);
    // Lines drawn into a page earlier in this frame are still queued in its pass, and a queued command
    // draws with what its label holds when the pass runs. Laid out again, the block takes lines of its own
    // (the old ones live until the frame ends): else, should its new picture be elsewhere, those queued
    // lines would land on the page at the new picture's places, over another block's region.
    if (_pass.page && _pass.at == cocos2d::Renderer::getInstance()->getRenderCount()) {
        keepUntilFrameEnd(getLineNodeList());
        setLineNodeList(__Array::create());
    }
    setLetterSpace(letterSpace);
    setLineSpace(lineSpace);
    _text = text;
    if (text.empty()) {
        dropRenderTex();
        return;
    }
    float maxWidth = 0.0f;
    float total = 0.0f;
    readLines(text, maxWidth, total);
    if (maxWidth <= 0.0f || total <= 0.0f) {
        dropRenderTex();
        return;
    }
    setRealHeight(static_cast<int>(total));
    float w = (width > 0.0f ? width : maxWidth) - 2.0f * static_cast<float>(marginX);
    float h = (height > 0.0f ? height : total) - 2.0f * static_cast<float>(marginY);
    if (w <= 0.0f || h <= 0.0f) {
        dropRenderTex();
        return;
    }
    if (std::fmod(w, 2.0f) != 0.0f) w = w - std::fmod(w, 2.0f) + 2.0f;
    if (std::fmod(h, 2.0f) != 0.0f) h = h - std::fmod(h, 2.0f) + 2.0f;
    w = capSide(w);
    h = capSide(h);
    // A box of the text's own size, with the lines aligned inside it, holds every line: such a block may draw
    // into a region of a shared page (lines that would reach past the box need a texture that cuts them).
    const bool shared = width <= 0.0f && height <= 0.0f && marginX == 0 && marginY == 0 &&
                        std::fabs(_vertAlign) <= 0.5f && std::fabs(_lineAlign) <= 0.5f;
    if (w != getWidth() || h != getHeight() || !_renderTex || (_renderTex->getPage() != nullptr) != shared) {
        dropRenderTex();
        makeRenderTex(w, h, shared);
        setWidth(w);
        setHeight(h);
        _laidOutSize = cocos2d::Size(w, h);
    }
    if (!_renderTex) return;
    placeRenderTex(w, h, marginX, marginY);
    _renderTex->setVisible(true);
    beginDrawing();
    float y = std::round(static_cast<float>(getRealHeight()) * (0.5f + _vertAlign) + (0.5f - _vertAlign) * h);
    __Array* lines = getLineNodeList();
    for (ssize_t i = 0; i < lines->count(); ++i) {
        auto* line = static_cast<cocos2d::Node*>(lines->getObjectAtIndex(i));
        const cocos2d::Size& extent = line->getContentSize();
        drawLine(line, std::round((w - extent.width) * (0.5f - _lineAlign)), y + extent.height);
        y -= extent.height;
        if (i + 1 < lines->count()) y -= static_cast<float>(getLineSpace());
    }
    endDrawing();
}

void TextGui::updateText(const std::string& rawText, int letterSpace, int lineSpace, float width,
                         float height, int marginX, int marginY, float scroll) {
    const std::string text = boundText(rawText);
    setLetterSpace(letterSpace);
    setLineSpace(lineSpace);
    const float w = capSide(width - 2.0f * static_cast<float>(marginX));
    const float h = capSide(height - 2.0f * static_cast<float>(marginY));
    // A texture is made again only when the box changes size.
    // A scrolled box cuts its lines: it never draws into a shared page.
    if ((w != getWidth() || h != getHeight() || (_renderTex && _renderTex->getPage())) && _renderTex)
        dropRenderTex();
    float maxWidth = _laidOutSize.width;
    float total = _laidOutSize.height;
    if (text != _text) {
        _text = text;
        getLineNodeList()->removeAllObjects();
        dropRenderTex();
        if (text.empty()) return;
        readLines(text, maxWidth, total);
    }
    if (maxWidth <= 0.0f || total <= 0.0f || w <= 0.0f || h <= 0.0f) return;
    if (!_renderTex) makeRenderTex(w, h, false);
    if (!_renderTex) return;
    setWidth(w);
    setHeight(h);
    placeRenderTex(w, h, marginX, marginY);
    const float centre = (h - _laidOutSize.height) * 0.5f;
    _renderTex->setVisible(true);
    beginDrawing();
    float y = total;
    __Array* lines = getLineNodeList();
    for (ssize_t i = 0; i < lines->count(); ++i) {
        auto* line = static_cast<cocos2d::Node*>(lines->getObjectAtIndex(i));
        const cocos2d::Size& extent = line->getContentSize();
        drawLine(line,
                 (w - _laidOutSize.width) * (0.5f - _horzAlign) +
                     (maxWidth - extent.width) * (0.5f - _lineAlign),
                 extent.height + y + centre + scroll);
        y -= extent.height;
        if (i + 1 < lines->count()) y -= static_cast<float>(getLineSpace());
    }
    endDrawing();
}

} // namespace rimo
