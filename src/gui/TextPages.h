// Shared pictures for small text blocks. A block whose lines always lie inside its box (a parameter display,
// laid out at its natural size) draws into a region of a page shared with other blocks instead of a render
// texture of its own: all the redraws of a frame then go into one pass per page, which binds the page once,
// clears the redrawn regions in one draw before any line is drawn, and lets the lines of many blocks batch.
#pragma once

#include "2d/RenderTexture.h"

namespace rimo {

class TextPages {
public:
    static constexpr int kPageSide = 1024;
    static constexpr int kMaxPages = 4;
    // Regions larger than this on a side take a texture of their own.
    static constexpr int kMaxRegionSide = 256;
    // A cleared border around each region: a glyph that reaches a little past its block's box lands there,
    // never in a neighbour.
    static constexpr int kGutter = 4;

    static TextPages* getInstance();

    // The page pass a block drew into last: a block drawn twice in one frame draws into the same page, and
    // its second lines go after a clear of their own (its labels' commands, queued once more, draw where the
    // last drawing puts them).
    struct Pass {
        const void* page = nullptr;
        unsigned at = 0;
    };

    // A region of w x h pixels on a page (autoreleased), or null when it is too large or every page is full.
    // After a block drew into a page this frame (last), only that page is taken.
    cocos2d::RenderTexture* makeRegion(int w, int h, const Pass& last);
    // Drawing into a region made here: begin joins the page's pass of this frame and has the region cleared
    // to transparent black before the lines drawn between begin and end; lines are visited with regionOrigin.
    void beginRegion(cocos2d::RenderTexture* region, Pass& last);
    void endRegion(cocos2d::RenderTexture* region);
    static cocos2d::Mat4 regionOrigin(const cocos2d::RenderTexture* region);

    // The pages that hold regions now.
    size_t getPageCount() const { return _pages.size(); }

private:
    class Page;
    class Region;
    friend class Page;

    TextPages() = default;

    std::vector<Page*> _pages;
};

} // namespace rimo
