#include "gui/TextPages.h"

#include <algorithm>
#include <new>
#include <vector>

#include "base/RefPtr.h"
#include "platform/GL.h"
#include "renderer/CustomCommand.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/QuadCommand.h"
#include "renderer/Renderer.h"
#include "renderer/TrianglesCommand.h"

namespace rimo {

namespace {

int roundUpToStep(int value, int step) {
    return (value + step - 1) / step * step;
}

// The four corners of a rectangle in transparent black, as quads are laid out (bl, br, tl, tr).
void clearQuadOnPage(cocos2d::V3F_C4B_T2F* corners, int x, int y, int w, int h) {
    const float xs[2] = {static_cast<float>(x), static_cast<float>(x + w)};
    const float ys[2] = {static_cast<float>(y), static_cast<float>(y + h)};
    for (int i = 0; i < 4; ++i) {
        corners[i].vertices = cocos2d::Vec3(xs[i % 2], ys[i / 2], 0.0f);
        corners[i].colors = cocos2d::Color4B(0, 0, 0, 0);
        corners[i].texCoords = cocos2d::Tex2F(0.0f, 0.0f);
    }
}

// A quad over (x, y, w, h) that shows the texels from (u0, v0) to (u1, v1) of a page-sized texture, opaque
// white so that they are copied as they are.
void copyQuadOnPage(cocos2d::V3F_C4B_T2F* corners, int x, int y, int w, int h, float u0, float v0, float u1, float v1) {
    clearQuadOnPage(corners, x, y, w, h);
    const float side = static_cast<float>(TextPages::kPageSide);
    for (int i = 0; i < 4; ++i) {
        corners[i].colors = cocos2d::Color4B(255, 255, 255, 255);
        corners[i].texCoords = cocos2d::Tex2F((i % 2 ? u1 : u0) / side, (i / 2 ? v1 : v0) / side);
    }
}

// Writes the quads' transparent black over what is there (no blending), with no texture to speak of.
void initPageClear(cocos2d::TrianglesCommand& command, cocos2d::V3F_C4B_T2F* corners, int quads) {
    cocos2d::TrianglesCommand::Triangles triangles;
    triangles.verts = corners;
    triangles.indices = cocos2d::QuadCommand::quadIndices(quads);
    triangles.vertCount = quads * 4;
    triangles.indexCount = quads * 6;
    command.init(0.0f, 0u,
                 cocos2d::GLProgramState::getOrCreateWithGLProgramName(
                     cocos2d::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP),
                 cocos2d::BlendFunc::DISABLE, triangles, cocos2d::Mat4::IDENTITY, 0);
}

} // namespace

// A page: regions in shelves of one height each, filled from the left; a freed slot is taken again by a
// region of its shelf's height that fits in it.
class TextPages::Page : public cocos2d::RenderTexture {
public:
    static Page* create() {
        auto* page = new (std::nothrow) Page();
        if (page && page->initWithWidthAndHeight(kPageSide, kPageSide, cocos2d::Texture2D::PixelFormat::RGBA8888)) {
            page->autorelease();
            return page;
        }
        delete page;
        return nullptr;
    }

    struct Slot {
        int x, w;
        bool used;
    };
    struct Shelf {
        int y, h, end;
        std::vector<Slot> slots;
    };

    // Finds room for a slot of sw x sh: its shelf and slot numbers, false when the page is full.
    bool take(int sw, int sh, size_t& shelfIndex, size_t& slotIndex) {
        for (size_t i = 0; i < _shelves.size(); ++i) {
            Shelf& shelf = _shelves[i];
            if (shelf.h != sh) continue;
            for (size_t k = 0; k < shelf.slots.size(); ++k) {
                if (!shelf.slots[k].used && shelf.slots[k].w >= sw) return use(i, k, shelfIndex, slotIndex);
            }
            if (shelf.end + sw <= kPageSide) {
                shelf.slots.push_back({shelf.end, sw, false});
                shelf.end += sw;
                return use(i, shelf.slots.size() - 1, shelfIndex, slotIndex);
            }
        }
        if (_top + sh > kPageSide) return false;
        _shelves.push_back({_top, sh, sw, {{0, sw, false}}});
        _top += sh;
        return use(_shelves.size() - 1, 0, shelfIndex, slotIndex);
    }
    // The GL context the page's names belong to.
    unsigned generation() const { return _generation; }
    void give(size_t shelfIndex, size_t slotIndex) { _shelves[shelfIndex].slots[slotIndex].used = false; }
    const Shelf& shelf(size_t i) const { return _shelves[i]; }

    // Opens this frame's pass, or joins it when it is still queued (the edge copies that close it are taken
    // off again, to go after the lines drawn now).
    void open() {
        cocos2d::Renderer* renderer = cocos2d::Renderer::getInstance();
        const unsigned now = renderer->getRenderCount();
        if (_open && _openAt == now) {
            beginAgain();
            const int queue = _groupCommand.getRenderQueueID();
            if (renderer->removeLastCommand(&_edgeCommand, queue)) renderer->removeLastCommand(&_copyCommand, queue);
            return;
        }
        begin();
        _open = true;
        _openAt = now;
        _clears.clear();
        _edges.clear();
        _copyLow = cocos2d::Vec2(kPageSide, kPageSide);
        _copyHigh = cocos2d::Vec2(0, 0);
        initPageClear(_clearCommand, nullptr, 0);
        renderer->addCommand(&_clearCommand);
    }
    // Closes the pass. Around each region drawn in it, a ring of one pixel takes a copy of the region's edge:
    // a sprite that shows the region and samples past its edge (scaled, or between pixels) finds what it
    // would find past the edge of a texture of its own, which repeats the edge.
    void close() {
        cocos2d::Renderer* renderer = cocos2d::Renderer::getInstance();
        _copyCommand.init(0.0f);
        _copyCommand.func = [this] { copyEdges(); };
        renderer->addCommand(&_copyCommand);
        cocos2d::TrianglesCommand::Triangles triangles;
        triangles.verts = _edges.data();
        triangles.indices = cocos2d::QuadCommand::quadIndices(0);
        triangles.vertCount = static_cast<int>(_edges.size());
        triangles.indexCount = static_cast<int>(_edges.size() / 4 * 6);
        _edgeCommand.init(0.0f, _edgeTexture ? _edgeTexture.get() : nullptr,
                          cocos2d::GLProgramState::getOrCreateWithGLProgramName(
                              cocos2d::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP),
                          cocos2d::BlendFunc::DISABLE, triangles, cocos2d::Mat4::IDENTITY, 0);
        renderer->addCommand(&_edgeCommand);
        end();
    }
    unsigned openAt() const { return _openAt; }
    // Adds the slot (x, y, w, h) to the clear that starts this frame's pass, and the ring around the region
    // (rx, ry, rw, rh) to the edge copies that end it.
    void clearSlot(int x, int y, int w, int h, int rx, int ry, int rw, int rh) {
        _clears.resize(_clears.size() + 4);
        clearQuadOnPage(&_clears[_clears.size() - 4], x, y, w, h);
        initPageClear(_clearCommand, _clears.data(), static_cast<int>(_clears.size() / 4));
        if (!_edgeTexture) makeEdgeTexture();
        const float left = static_cast<float>(rx) + 0.5f, right = static_cast<float>(rx + rw) - 0.5f;
        const float bottom = static_cast<float>(ry) + 0.5f, top = static_cast<float>(ry + rh) - 0.5f;
        const float x0 = static_cast<float>(rx), x1 = static_cast<float>(rx + rw);
        const float y0 = static_cast<float>(ry), y1 = static_cast<float>(ry + rh);
        // Sides, then corners: (x, y, w, h) of the ring piece and the texels it repeats.
        const struct {
            int x, y, w, h;
            float u0, v0, u1, v1;
        } ring[8] = {{rx - 1, ry, 1, rh, left, y0, left, y1},          {rx + rw, ry, 1, rh, right, y0, right, y1},
                     {rx, ry - 1, rw, 1, x0, bottom, x1, bottom},      {rx, ry + rh, rw, 1, x0, top, x1, top},
                     {rx - 1, ry - 1, 1, 1, left, bottom, left, bottom}, {rx + rw, ry - 1, 1, 1, right, bottom, right, bottom},
                     {rx - 1, ry + rh, 1, 1, left, top, left, top},    {rx + rw, ry + rh, 1, 1, right, top, right, top}};
        for (const auto& r : ring) {
            _edges.resize(_edges.size() + 4);
            copyQuadOnPage(&_edges[_edges.size() - 4], r.x, r.y, r.w, r.h, r.u0, r.v0, r.u1, r.v1);
        }
        _copyLow.x = std::min(_copyLow.x, x0);
        _copyLow.y = std::min(_copyLow.y, y0);
        _copyHigh.x = std::max(_copyHigh.x, x1);
        _copyHigh.y = std::max(_copyHigh.y, y1);
    }

private:
    Page() = default;
    ~Page() override {
        auto& pages = TextPages::getInstance()->_pages;
        pages.erase(std::remove(pages.begin(), pages.end(), this), pages.end());
    }

    void makeEdgeTexture() {
        auto* texture = new (std::nothrow) cocos2d::Texture2D();
        if (!texture) return;
        if (texture->initWithData(nullptr, 0, cocos2d::Texture2D::PixelFormat::RGBA8888, kPageSide, kPageSide,
                                  cocos2d::Size(kPageSide, kPageSide))) {
            texture->setAliasTexParameters();
            _edgeTexture = texture;
        }
        texture->release();
    }

    // Runs in the pass, the page bound: the regions drawn in it, as they are now, into the edge texture.
    void copyEdges() {
        if (!_edgeTexture || _copyHigh.x <= _copyLow.x || _copyHigh.y <= _copyLow.y) return;
        const int x = static_cast<int>(_copyLow.x), y = static_cast<int>(_copyLow.y);
        cocos2d::GL::bindTexture2D(_edgeTexture->getName());
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x, y, x, y, static_cast<int>(_copyHigh.x) - x,
                            static_cast<int>(_copyHigh.y) - y);
    }

    bool use(size_t i, size_t k, size_t& shelfIndex, size_t& slotIndex) {
        _shelves[i].slots[k].used = true;
        shelfIndex = i;
        slotIndex = k;
        return true;
    }

    std::vector<Shelf> _shelves;
    int _top = 0;
    unsigned _generation = cocos2d::GL::contextGeneration();
    bool _open = false;
    unsigned _openAt = 0;
    std::vector<cocos2d::V3F_C4B_T2F> _clears;
    cocos2d::TrianglesCommand _clearCommand;
    // The edge copies read the regions from a copy of them (a draw can't read what it writes).
    cocos2d::RefPtr<cocos2d::Texture2D> _edgeTexture;
    cocos2d::Vec2 _copyLow, _copyHigh;
    cocos2d::CustomCommand _copyCommand;
    std::vector<cocos2d::V3F_C4B_T2F> _edges;
    cocos2d::TrianglesCommand _edgeCommand;
};

// A region: gives its slot back when it goes (at the end of the frame that dropped it at the earliest, so no
// region drawn later in that frame shares the rectangle with lines still queued for this one).
class TextPages::Region : public cocos2d::RenderTexture {
public:
    static Region* create(Page* page, size_t shelfIndex, size_t slotIndex, int w, int h) {
        auto* region = new (std::nothrow) Region();
        if (!region) return nullptr;
        region->_shelfIndex = shelfIndex;
        region->_slotIndex = slotIndex;
        const Page::Shelf& shelf = page->shelf(shelfIndex);
        if (!region->initAsRegion(page, shelf.slots[slotIndex].x + kGutter, shelf.y + kGutter, w, h)) {
            delete region;
            page->give(shelfIndex, slotIndex);
            return nullptr;
        }
        region->autorelease();
        return region;
    }

    Page* page() const { return static_cast<Page*>(getPage()); }
    // The slot: the region and its border.
    void slot(int& x, int& y, int& w, int& h) const {
        const Page::Shelf& shelf = page()->shelf(_shelfIndex);
        x = shelf.slots[_slotIndex].x;
        y = shelf.y;
        w = shelf.slots[_slotIndex].w;
        h = shelf.h;
    }

    // A clear of the slot right where it is queued: for a block drawn twice in one pass, whose first lines
    // come after the pass's opening clear.
    void clearHere() {
        int x, y, w, h;
        slot(x, y, w, h);
        clearQuadOnPage(_clear, x, y, w, h);
        initPageClear(_clearCommand, _clear, 1);
        cocos2d::Renderer::getInstance()->addCommand(&_clearCommand);
    }

private:
    Region() = default;
    ~Region() override {
        if (Page* p = page()) p->give(_shelfIndex, _slotIndex);
    }

    size_t _shelfIndex = 0;
    size_t _slotIndex = 0;
    cocos2d::V3F_C4B_T2F _clear[4];
    cocos2d::TrianglesCommand _clearCommand;
};

TextPages* TextPages::getInstance() {
    // Never destroyed: pages and regions may outlive the other statics.
    static TextPages* instance = new TextPages();
    return instance;
}

cocos2d::RenderTexture* TextPages::makeRegion(int w, int h, const Pass& last) {
    if (w <= 0 || h <= 0 || w > kMaxRegionSide || h > kMaxRegionSide) return nullptr;
    const int sw = roundUpToStep(w + 2 * kGutter, 8);
    const int sh = roundUpToStep(h + 2 * kGutter, 16);
    size_t shelfIndex = 0, slotIndex = 0;
    // Pages of a context that is gone take no more regions (their last regions keep them until they go).
    const unsigned generation = cocos2d::GL::contextGeneration();
    _pages.erase(std::remove_if(_pages.begin(), _pages.end(),
                                [generation](const Page* page) { return page->generation() != generation; }),
                 _pages.end());
    const unsigned now = cocos2d::Renderer::getInstance()->getRenderCount();
    for (Page* page : _pages) {
        if (last.at == now && last.page == page) {
            return page->take(sw, sh, shelfIndex, slotIndex) ? Region::create(page, shelfIndex, slotIndex, w, h)
                                                              : nullptr;
        }
    }
    for (Page* page : _pages) {
        if (page->take(sw, sh, shelfIndex, slotIndex)) return Region::create(page, shelfIndex, slotIndex, w, h);
    }
    if (_pages.size() >= static_cast<size_t>(kMaxPages)) return nullptr;
    Page* page = Page::create();
    if (!page) return nullptr;
    // The page lives as long as a region holds it.
    _pages.push_back(page);
    if (!page->take(sw, sh, shelfIndex, slotIndex)) return nullptr;
    return Region::create(page, shelfIndex, slotIndex, w, h);
}

void TextPages::beginRegion(cocos2d::RenderTexture* texture, Pass& last) {
    auto* region = static_cast<Region*>(texture);
    Page* page = region->page();
    page->open();
    int x, y, w, h;
    region->slot(x, y, w, h);
    if (last.page == page && last.at == page->openAt()) region->clearHere();
    page->clearSlot(x, y, w, h, region->getRegionX(), region->getRegionY(), region->getPixelsWide(),
                    region->getPixelsHigh());
    last = Pass{page, page->openAt()};
}

void TextPages::endRegion(cocos2d::RenderTexture* texture) {
    static_cast<Region*>(texture)->page()->close();
}

cocos2d::Mat4 TextPages::regionOrigin(const cocos2d::RenderTexture* region) {
    cocos2d::Mat4 origin;
    cocos2d::Mat4::createTranslation(static_cast<float>(region->getRegionX()),
                                     static_cast<float>(region->getRegionY()), 0.0f, &origin);
    return origin;
}

} // namespace rimo
