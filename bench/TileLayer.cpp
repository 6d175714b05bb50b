// Tile layers and the broad phase, each beside a baseline in the same run.
//
// Drawing: three 100 x 100 tile layers (32-pixel tiles of the sample game's tileset) under a 640 x 480
// view that scrolls across them, drawn through the running scene's default camera as the game draws them,
// against a plain batch of the same visible quads (precomputed per scroll step) in one GL draw call.
// Each frame ends with glFinish, so llvmpipe's fill work is counted on both sides. Needs a display (run
// under xvfb-run).
//
// Broad phase: 300 moving objects filed in a level-3 quadtree and paired, against testing all 44,850
// pairs of their rectangles.
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchView.h"
#include "2d/Scene.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "collision/CollisionDetaction.h"
#include "data/project/ProjectData.h"
#include "data/project/SceneData.h"
#include "platform/GL.h"
#include "platform/GLViewImpl.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "scene/TileMap.h"

using namespace cocos2d;

namespace {

// Times two drawing paths and two collision pairings and prints how fast one of each runs against
// the other. main opens a hidden view, loads the project and builds a scene record before any
// benchmark runs, because the tile maps, built lazily on first use and then shared, read both
// globals. The plain drawing benchmark takes its quads from those same maps, so both drawing cases
// show the same picture. The pairing benchmarks each build their own crowd from a fixed seed. A
// reporter keeps the times by name, and main divides them at the end.
const int kWidth = 640;
const int kHeight = 480;
const int kTiles = 100;
const int kLayers = 3;
// Scroll positions visited in turn: a diagonal sweep across the layers.
const int kScrollSteps = 120;

// Set and retained in main before the benchmarks run; world() reads both without a null check.
rimo::data::ProjectData* g_project = nullptr;
rimo::data::SceneData* g_scene = nullptr;

// Step 60 gives t = 0.5 and a scroll of (1280, 1360). The last step, 119, stops just short of the
// far corner, and step 120 starts again at (0, 0), so the view stays inside the layers.
Vec2 scrollAt(int step) {
    const float t = static_cast<float>(step % kScrollSteps) / static_cast<float>(kScrollSteps);
    return Vec2(t * (kTiles * 32 - kWidth), t * (kTiles * 32 - kHeight));
}

// A layer of 100 x 100 tiles of the sample's tileset, pictures varying by layer and cell.
cocos2d::__Array* layerTiles(int layer) {
    auto* tiles = __Array::create();
    for (int c = 0; c < kTiles; ++c) {
        for (int r = 0; r < kTiles; ++r) {
            rimo::data::JsonDocument doc;
            // The picture column cycles through 0 to 3: cell (2, 3) of layer 1 takes (2 + 3 + 1) %
            // 4 = 2. Neighbouring cells and stacked layers therefore differ.
            const std::string text = "{\"tilesetId\": 1, \"x\": " + std::to_string((c + r + layer) % 4) + ", \"y\": 0}";
            rimo::data::JsonReader::parse(text, doc);
            // The tile's cell is passed as a "column,row" name, the same form as the keys of a
            // scene's tile table.
            const std::string name = std::to_string(c) + "," + std::to_string(r);
            if (auto* tile = rimo::data::Tile::create(doc, name.c_str())) tiles->addObject(tile);
        }
    }
    return tiles;
}

// The maps are plain pointers kept alive as children of root, which the retained scene holds in
// turn. Scrolling moves root alone, so the three layers shift together.
struct World {
    Scene* scene = nullptr;
    Node* root = nullptr;
    std::vector<rimo::TileMap*> maps;
};

// The static is filled by the first call, which needs the director's view and both globals in
// place. Later calls, from either drawing benchmark or from a repeated run, get the same scene, so
// its building is paid once.
World& world() {
    static World w = [] {
        World made;
        made.scene = Scene::create();
        made.scene->retain();
        Director::getInstance()->runWithScene(made.scene);
        // The director takes up a new scene at its next frame, so one is stepped before the layers
        // are added.
        Director::getInstance()->stepFrames(1, 1.0f / 60.0f);
        made.root = Node::create();
        made.scene->addChild(made.root);
        rimo::TileLayerInfo info;
        info.sceneId = 1;
        info.sceneData = g_scene;
        info.projectData = g_project;
        for (int layer = 0; layer < kLayers; ++layer) {
            info.layerId = layer + 1;
            rimo::TileMap* map = rimo::TileMap::create(layerTiles(layer), info);
            int columns = 0, rows = 0;
            rimo::TileMap::gridSize(g_project->getSceneSize(g_scene), g_project->getTileSize(), columns, rows);
            map->initTileMap(columns, rows);
            // Layer 0 gets z order 3 and layer 2 gets 1, so layer 0 is drawn last, on top.
            // visibleQuads walks the layers from the highest index down to keep this order.
            made.root->addChild(map, kLayers - layer);
            made.maps.push_back(map);
        }
        return made;
    }();
    return w;
}

void BM_TileLayers(benchmark::State& state) {
    World& w = world();
    Renderer* renderer = Renderer::getInstance();
    int step = 0;
    for (auto _ : state) {
        // Moving root by the negated scroll brings the scrolled-to part of the layers under the
        // fixed camera.
        w.root->setPosition(-scrollAt(step++));
        // Cleared in each frame, so the counters read after the loop describe the last frame
        // alone, not a sum or an average.
        renderer->clearDrawStats();
        renderer->clear();
        w.scene->render(renderer, Mat4::IDENTITY);
        glFinish();
    }
    state.counters["draw_calls"] = static_cast<double>(renderer->getDrawnBatches());
    state.counters["indices"] = static_cast<double>(renderer->getDrawnVertices());
}

// The quads each scroll step shows, in view coordinates, as the maps collect them.
std::vector<std::vector<V3F_C4B_T2F_Quad>> visibleQuads() {
    World& w = world();
    std::vector<std::vector<V3F_C4B_T2F_Quad>> frames(kScrollSteps);
    for (int step = 0; step < kScrollSteps; ++step) {
        const Vec2 scroll = scrollAt(step);
        const Rect view(scroll.x, scroll.y, kWidth, kHeight);
        // Back to front, matching the z orders given in world(): blending in a single draw call
        // depends on the order of the quads.
        for (int layer = kLayers - 1; layer >= 0; --layer) {
            rimo::TileMap* map = w.maps[static_cast<size_t>(layer)];
            map->collectQuads(view);
            // Read the quads back through a draw of one layer: the map keeps them until the next collection.
            const auto& children = map->getChildren();
            for (Node* child : children) {
                auto* tile = dynamic_cast<rimo::Tile*>(child);
                if (!tile || tile->getType() != rimo::Tile::EnumType::Placed) continue;
                // The rectangle is compared in the layer's space, where the view is the scrolled
                // window; the quads move to view coordinates only after this test.
                if (!tile->convertToLayerSpaceRect().intersectsRect(view)) continue;
                V3F_C4B_T2F_Quad q = tile->getQuad();
                for (V3F_C4B_T2F* v : {&q.tl, &q.bl, &q.tr, &q.br}) {
                    // The quad's corners are relative to the tile. With the tile at x = 1312 and a
                    // scroll of 1280, a corner at 0 lands at 32 in the view.
                    v->vertices.x += tile->getPositionX() - scroll.x;
                    v->vertices.y += tile->getPositionY() - scroll.y;
                }
                frames[static_cast<size_t>(step)].push_back(q);
            }
        }
    }
    return frames;
}

// The baseline: the same visible quads, already in view coordinates, uploaded and drawn in one call.
void BM_PlainBatch(benchmark::State& state) {
    // Static, so the collection runs once, outside the timed loop, even though the library may
    // call this function several times to settle the iteration count.
    static const auto frames = visibleQuads();
    // The tiles all name tileset 1, so the texture of one tile serves the whole batch.
    Texture2D* texture = world().maps[0]->getChildren().size() > 0
                             ? dynamic_cast<rimo::Tile*>(world().maps[0]->getChildByTag(0))->getTexture()
                             : nullptr;
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    Mat4 projection;
    Mat4::createOrthographicOffCenter(0, kWidth, 0, kHeight, -1024, 1024, &projection);
    // One index buffer, sized for the fullest scroll step, serves all steps; a step with fewer
    // quads draws only a leading part of it.
    size_t most = 0;
    for (const auto& f : frames)
        most = std::max(most, f.size());
    std::vector<unsigned short> indices(most * 6);
    for (size_t i = 0; i < most; ++i) {
        // Sixteen-bit indices reach 65,536 vertices, or 16,384 quads. Three layers of roughly 20 x
        // 15 visible tiles stay near a thousand; a much larger view or smaller tiles would need
        // wider indices.
        const auto b = static_cast<unsigned short>(i * 4);
        unsigned short* q = &indices[i * 6];
        // A quad's vertices lie in memory as top left, bottom left, top right, bottom right, so
        // this makes two triangles sharing the diagonal. Quad 2 gives 8, 9, 10 and 11, 10, 9.
        q[0] = b, q[1] = b + 1, q[2] = b + 2, q[3] = b + 3, q[4] = b + 2, q[5] = b + 1;
    }
    GLuint vbo[2];
    glGenBuffers(2, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, vbo[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
    Renderer* renderer = Renderer::getInstance();
    int step = 0;
    for (auto _ : state) {
        const auto& quads = frames[static_cast<size_t>(step++ % kScrollSteps)];
        renderer->clear();
        program->use();
        program->setUniformsForBuiltins(Mat4::IDENTITY);
        // Uploaded after the built-in uniforms so that this projection is the one in force. The
        // shader applies no model-view matrix, which is why the quads must already be in view
        // coordinates.
        GLint location = glGetUniformLocation(program->getProgram(), "CC_PMatrix");
        if (location >= 0) glUniformMatrix4fv(location, 1, GL_FALSE, projection.m);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture ? texture->getName() : 0);
        glEnable(GL_BLEND);
        // Blending for colours already multiplied by their alpha.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, vbo[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(V3F_C4B_T2F_Quad)),
                     quads.data(), GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, vbo[1]);
        for (GLuint a = 0; a < 3; ++a)
            glEnableVertexAttribArray(a);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F), nullptr);
        // A vertex is 24 bytes: three position floats, then four colour bytes at 12, then two
        // texture floats at 16. The colour bytes are normalised to the range 0 to 1.
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V3F_C4B_T2F), reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F), reinterpret_cast<void*>(16));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads.size() * 6), GL_UNSIGNED_SHORT, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glFinish();
    }
    glDeleteBuffers(2, vbo);
    // The raw GL calls above bypass the engine's record of bound state. Without this, the tile
    // benchmark that runs next could skip binds it needs.
    GL::invalidateStateCache();
    // The count for scroll step 0 only; other steps may show a different number.
    state.counters["quads"] = static_cast<double>(frames[0].size());
}

// ---- broad phase

class MovingBody : public Node, public CollisionOwner {
public:
    // Returned autoreleased, so a caller that keeps the body must retain it, as makeCrowd does.
    static MovingBody* create(const Rect& rect, const Vec2& velocity) {
        auto* body = new MovingBody();
        body->init();
        body->rect = rect;
        body->velocity = velocity;
        body->autorelease();
        return body;
    }
    Rect getCollisionWallRect() const override { return rect; }
    // Hands out the live rectangle whatever index is asked for, so the detection sees the position
    // of the latest move.
    bool getCollisionCachedRect(int, Rect& out) const override {
        out = rect;
        return true;
    }
    // Reverses without clamping: x = 1 with velocity -2 goes to -1, turns to +2 and is back at 1
    // on the next frame. This relies on starting inside; a body more than one step outside would
    // flip each frame and never return.
    void move(const Size& space) {
        rect.origin += velocity;
        if (rect.origin.x < 0 || rect.getMaxX() > space.width) velocity.x = -velocity.x;
        if (rect.origin.y < 0 || rect.getMaxY() > space.height) velocity.y = -velocity.y;
    }
    Rect rect;
    Vec2 velocity;
};

struct Crowd {
    Node* layer = nullptr;
    std::vector<MovingBody*> bodies;
};

// count objects of 32 x 48 pixels in a square layer of the given side, moving up to 3 pixels a frame.
Crowd makeCrowd(int count, int side) {
    Crowd crowd;
    crowd.layer = Node::create();
    crowd.layer->retain();
    const float s = static_cast<float>(side);
    crowd.layer->setContentSize(Size(s, s));
    // The fixed seed gives both pairing benchmarks the same starting crowd for the same arguments.
    std::mt19937 rng(11);
    // The margins exceed the 32 x 48 body, so each one starts wholly inside: at most s - 40 + 32 =
    // s - 8 across and s - 60 + 48 = s - 12 up.
    std::uniform_real_distribution<float> x(0, s - 40), y(0, s - 60), v(-3, 3);
    for (int i = 0; i < count; ++i) {
        MovingBody* body = MovingBody::create(Rect(x(rng), y(rng), 32, 48), Vec2(v(rng), v(rng)));
        body->retain();
        crowd.bodies.push_back(body);
    }
    return crowd;
}

// Balances the retains of makeCrowd. The bodies are not children of the layer, so each needs its
// own release.
void releaseCrowd(Crowd& crowd) {
    for (MovingBody* body : crowd.bodies)
        body->release();
    crowd.layer->release();
}

void BM_BroadPhase(benchmark::State& state) {
    Crowd crowd = makeCrowd(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    auto* detection = new CollisionDetaction();
    long long pairs = 0, overlaps = 0;
    // The callback counts each candidate pair and then runs the same rectangle test as the
    // brute-force loop, so both sides pay for the exact test. The casts hold because only
    // MovingBody objects are added below.
    detection->init(crowd.layer, 3, false, [&](CollisionNode* a, CollisionNode* b) {
        ++pairs;
        if (static_cast<MovingBody*>(a->getNode())->rect.intersectsRect(static_cast<MovingBody*>(b->getNode())->rect))
            ++overlaps;
    });
    for (MovingBody* body : crowd.bodies)
        detection->addNode(CollisionNode::create(body, kCollisionNodeHit));
    long long frames = 0;
    for (auto _ : state) {
        for (MovingBody* body : crowd.bodies)
            body->move(crowd.layer->getContentSize());
        detection->update();
        ++frames;
    }
    state.counters["candidate_pairs"] = static_cast<double>(pairs) / static_cast<double>(frames);
    // An average per frame. The library picks the number of frames for each benchmark, and the
    // crowd moves on with each one, so this can differ a little from the brute-force figure.
    state.counters["overlaps"] = static_cast<double>(overlaps) / static_cast<double>(frames);
    // Released before the crowd, so that the bodies outlive the collision nodes made for them.
    detection->release();
    releaseCrowd(crowd);
}

void BM_BruteForcePairs(benchmark::State& state) {
    Crowd crowd = makeCrowd(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    long long overlaps = 0, frames = 0;
    for (auto _ : state) {
        for (MovingBody* body : crowd.bodies)
            body->move(crowd.layer->getContentSize());
        // Starting j at i + 1 tests each pair once and no body against itself.
        for (size_t i = 0; i < crowd.bodies.size(); ++i)
            for (size_t j = i + 1; j < crowd.bodies.size(); ++j)
                if (crowd.bodies[i]->rect.intersectsRect(crowd.bodies[j]->rect)) ++overlaps;
        ++frames;
    }
    state.counters["overlaps"] = static_cast<double>(overlaps) / static_cast<double>(frames);
    releaseCrowd(crowd);
}

// Wall time is used because llvmpipe rasterises on worker threads, whose work the main thread's
// CPU time would miss.
BENCHMARK(BM_PlainBatch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TileLayers)->Unit(benchmark::kMillisecond)->UseRealTime();
// Layers of a 1920 pixel square and the 3200 pixel square of the tile layers.
BENCHMARK(BM_BruteForcePairs)->Args({300, 1920})->Args({300, 3200})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BroadPhase)->Args({300, 1920})->Args({300, 3200})->Unit(benchmark::kMicrosecond);

// Collects the times per iteration to print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With repetitions, only the median is kept; without them, the single run is. Other
            // aggregates and the separate repetitions are still printed but not stored.
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            // The two parts are joined without a slash, giving keys such as BM_BroadPhase300/1920.
            // The ratio calls in main must spell them the same way.
            if (median || single) times[run.run_name.function_name + run.run_name.args] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    GLViewImpl* view = bench::openHiddenView(kWidth, kHeight);
    if (!view) return 1;
    Director::getInstance()->setOpenGLView(view);
    // As the player sets up its director.
    Director::getInstance()->setProjection(Director::Projection::_2D);
    Director::getInstance()->setDepthTest(false);
    g_project = rimo::data::ProjectData::createFromFile(std::string(RIMO_SOURCE_DIR) + "/examples/sample/data/project.json");
    if (!g_project) {
        std::fprintf(stderr, "the sample game's project could not be loaded\n");
        return 1;
    }
    g_project->retain();
    // A scene of 100 x 100 tiles of 32 pixels (screens of the sample's size).
    rimo::data::JsonDocument doc;
    // Adding one less than the screen size rounds the screen count up. For 640 x 360 screens,
    // (3200 + 639) / 640 = 5 and (3200 + 359) / 360 = 9, enough to cover the 3200 pixels of tiles.
    const std::string sceneText = "{\"id\": 9, \"name\": \"Bench\", \"horzScreenCount\": " +
                                  std::to_string((kTiles * 32 + g_project->getScreenWidth() - 1) / g_project->getScreenWidth()) +
                                  ", \"vertScreenCount\": " +
                                  std::to_string((kTiles * 32 + g_project->getScreenHeight() - 1) / g_project->getScreenHeight()) +
                                  ", \"layer1\": {\"name\": \"L\", \"tile\": {}}}";
    rimo::data::JsonReader::parse(sceneText, doc);
    g_scene = rimo::data::SceneData::create(doc, g_project->getScreenSize());
    if (!g_scene) return 1;
    g_scene->retain();

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Prints nothing when either benchmark did not run, for example under a filter. A base of 2 ms
    // against a measured 4 ms prints 0.50, half the speed; both times must share a unit, as each
    // pair registered above does.
    auto ratio = [&](const char* base, const char* measured) {
        auto b = reporter.times.find(base), m = reporter.times.find(measured);
        if (b != reporter.times.end() && m != reporter.times.end() && m->second > 0)
            std::printf("%s / %s: %.2f (speed of %s relative to %s)\n", base, measured, b->second / m->second, measured, base);
    };
    ratio("BM_PlainBatch", "BM_TileLayers");
    ratio("BM_BruteForcePairs300/1920", "BM_BroadPhase300/1920");
    ratio("BM_BruteForcePairs300/3200", "BM_BroadPhase300/3200");
    view->end();
    view->release();
    return 0;
}
