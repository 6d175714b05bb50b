// A block of text lines in one project font, drawn into a render texture of its own (its only child).
// Lines break only at line feeds; whatever lies outside the block's box is cut off by the texture.
//
// Alignment: the texture is centred on (horizontal alignment x box width, vertical alignment x box height)
// from the block's origin, moved outwards by the margins: 0.5 puts the box right of (above) the origin,
// -0.5 left of (below) it, 0 centres it. The line alignment places each line in the box: 0.5 at the left
// edge, -0.5 at the right edge, 0 centred; the lines sit at the bottom of the box for a vertical alignment
// of 0.5, at the top for -0.5, centred for 0.
//
// Bounds: a text is laid out up to kMaxTextChars characters, and a texture side is at most the GPU's limit
// (kMaxTextureSide at the most); more is cut off with one action-log line.
#pragma once

#include <string>

#include "2d/Node.h"
#include "2d/RenderTexture.h"
#include "base/Array.h"
#include "base/Types.h"
#include "data/Record.h"
#include "data/project/FontData.h"
#include "gui/TextPages.h"

namespace rimo {

class TextGui : public cocos2d::Node {
public:
    static constexpr size_t kMaxTextChars = 16384;
    static constexpr int kMaxTextureSide = 4096;

    // Null when the project has no font fontId.
    static TextGui* create(int fontId, const cocos2d::Color3B& color, GLubyte opacity);
    ~TextGui() override;

    virtual bool init(int fontId, const cocos2d::Color3B& color, GLubyte opacity);
    // The text last laid out.
    virtual std::string getString() const { return _text; }
    RIMO_PROPERTY(data::FontData*, fontData, FontData)
    // TextLineNode entries, one per line; never children of the block.
    RIMO_PROPERTY(cocos2d::__Array*, lineNodeList, LineNodeList)
    virtual cocos2d::RenderTexture* getRenderTex() const { return _renderTex; }
    virtual void setRenderTex(cocos2d::RenderTexture* renderTex);
    RIMO_PROPERTY(float, width, Width)
    RIMO_PROPERTY(float, height, Height)
    RIMO_PROPERTY(int, letterSpace, LetterSpace)
    RIMO_PROPERTY(int, lineSpace, LineSpace)
    // The text's natural height, measured by the latest full layout.
    RIMO_PROPERTY(int, realHeight, RealHeight)

public:
    void setAlign(float x, float y);
    float getLineAlign() const { return _lineAlign; }
    void setLineAlign(float align) { _lineAlign = align; }
    // The texture size of the latest full layout.
    const cocos2d::Size& getLaidOutSize() const { return _laidOutSize; }

    // Lays the text out and draws it. A width or height of 0 or less takes the text's own; the box is that
    // less twice the margin on each axis, raised to even numbers.
    void updateText(const std::string& text, int letterSpace, int lineSpace, float width, float height,
                    int marginX, int marginY);
    // Draws into a box of exactly width and height less the margins, shifted up by scroll, centred on the
    // height of the latest full layout. The same text keeps its lines.
    void updateText(const std::string& text, int letterSpace, int lineSpace, float width, float height,
                    int marginX, int marginY, float scroll);

    // The size of a project font's lines: a TrueType font's size, an image font's cell height.
    static int getDefaultSize(data::FontData* font);

private:
    TextGui() = default;

    // The text up to kMaxTextChars characters; a cut is logged once for the same text.
    std::string boundText(const std::string& text);
    // Lays every line of text out into the line list and measures it: the widest line and the total height
    // (line spaces between lines); a total of 0 becomes the first line's height.
    void readLines(const std::string& text, float& maxWidth, float& total);
    void dropRenderTex();
    // shared: a region of a shared page when there is room (see TextPages), else a texture of its own.
    void makeRenderTex(float w, float h, bool shared);
    void placeRenderTex(float w, float h, int marginX, int marginY);
    void beginDrawing();
    void endDrawing();
    void drawLine(cocos2d::Node* line, float x, float y);
    float capSide(float side) const;

    cocos2d::Color3B _color = cocos2d::Color3B::WHITE;
    GLubyte _opacity = 0;
    float _horzAlign = 0.0f;
    float _vertAlign = 0.0f;
    float _lineAlign = 0.0f;
    cocos2d::Size _laidOutSize;
    std::string _text;
    cocos2d::RenderTexture* _renderTex = nullptr;
    // Between beginDrawing and endDrawing with a GL context.
    bool _drawing = false;
    // Where the lines are drawn from in the texture: the region's corner on a shared page.
    cocos2d::Mat4 _lineOrigin;
    // The shared page's pass this block drew into last.
    TextPages::Pass _pass;
    // The hash of the last text cut by boundText (0: none yet).
    size_t _cutTextHash = 0;
};

} // namespace rimo
