// The frame's capture of a scene layer: tiles into the tile texture, objects with what belongs to them into
// the object texture, both combined with the layer in pass 0, then the filter passes. Every node is shown
// only for its own draw and hidden again, so nothing is drawn twice: the scene's normal drawing meets
// hidden nodes everywhere but at the last pass's display sprite.
#include "effects/RenderTextureCtrl.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "base/RefPtr.h"
#include "effects/EffectManager.h"
#include "effects/ParticleManager.h"
#include "object/Object.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/SceneLayer.h"
#include "scene/ShownMedia.h"

using cocos2d::Ref;

namespace rimo {

namespace {

RenderTexture* passAt(cocos2d::__Array* list, ssize_t index) {
    return static_cast<RenderTexture*>(list->getObjectAtIndex(index));
}

// One capture into a texture: cleared to its clear colour (unless it goes on after what the texture holds),
// drawn, ended. Without a GL context nothing is queued, but the nodes are shown and hidden all the same.
class Capture {
public:
    // view maps the space of root (the layer's parent) into the texture.
    Capture(RenderTexture* texture, const cocos2d::Mat4& view, cocos2d::Node* root, bool clear = true)
        : _texture(texture), _view(view), _root(root), _drawing(cocos2d::GL::isContextReady()),
          _renderer(cocos2d::Renderer::getInstance()) {
        if (!_drawing) return;
        const cocos2d::Color4F& color = _texture->getClearColor();
        if (clear) _texture->beginWithClear(color.r, color.g, color.b, color.a);
        else _texture->beginAgain();
    }
    ~Capture() {
        if (_drawing) _texture->end();
    }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    // The node shown, drawn with the parent transform and hidden again.
    void node(cocos2d::Node* node, const cocos2d::Mat4& parent, uint32_t flags) {
        node->setVisible(true);
        if (_drawing) node->visit(_renderer, parent, flags);
        node->setVisible(false);
    }
    // The transform of node's parent in the texture: the view times the parent's transform into root.
    cocos2d::Mat4 parentTransform(cocos2d::Node* node) const {
        cocos2d::Node* parent = node->getParent();
        return parent ? _view * parent->getNodeToParentTransform(_root) : _view;
    }
    // The node drawn where its parent puts it.
    void inParent(cocos2d::Node* node, uint32_t flags) { this->node(node, parentTransform(node), flags); }
    const cocos2d::Mat4& view() const { return _view; }
    cocos2d::Renderer* renderer() const { return _drawing ? _renderer : nullptr; }

private:
    RenderTexture* _texture;
    cocos2d::Mat4 _view;
    cocos2d::Node* _root;
    bool _drawing;
    cocos2d::Renderer* _renderer;
};

// The lists are the layers' object lists (or sorted copies of them): objects only, taken without casts.
template <typename Fn> void forEachObject(cocos2d::__Array* list, Fn&& fn) {
    for (ssize_t i = 0; list && i < list->count(); ++i) {
        if (cocos2d::Ref* item = list->getObjectAtIndex(i)) fn(static_cast<Object*>(item));
    }
}

// Whether an object behind shows a silhouette or a transparency mask: they are drawn into this layer's
// own tile and object textures, so the layer can't be drawn straight.
bool hasBehindEffects(cocos2d::__Array* behindObjects) {
    bool found = false;
    forEachObject(behindObjects, [&](Object* object) {
        found = found || object->getSilhouetteEnabled() || object->getTransparentMaskEnabled();
    });
    return found;
}

// Whether anything of the objects can reach the object texture: an object with an animation node (its
// after-image and parts are drawn even while it is hidden), or an object behind with a silhouette or mask.
bool hasObjectDrawing(cocos2d::__Array* objects, cocos2d::__Array* behindObjects) {
    bool found = false;
    forEachObject(objects, [&](Object* object) { found = found || object->getPlayer() != nullptr; });
    return found || hasBehindEffects(behindObjects);
}

bool isShown(Object* object) {
    return object->getObjectVisible() && object->getObjectVisible()->getVisible();
}

// The masks and silhouettes of the objects of the layers behind, for the texture of the pass number (1 the
// tile texture, 2 the object texture); each object decides whether it draws there.
void drawBehindObjects(Capture& capture, cocos2d::__Array* behindObjects, int pass) {
    cocos2d::Renderer* renderer = capture.renderer();
    if (!renderer) return;
    forEachObject(behindObjects, [&](Object* object) {
        if (!object->getPlayer() || !isShown(object)) return;
        object->drawTransparentMaskNode(renderer, capture.view(), pass);
        object->drawSilhouette(renderer, capture.view(), pass);
    });
}

// The objects drawn into the object texture: the layer's own drawing (which takes the layer's children
// that are still shown) must not draw them a second time, with what hangs on them (displays, windows), over
// what the layer holds above them. They are hidden for that drawing and shown again after it.
std::vector<Object*> s_drawnObjects;

void hideDrawnObjects(cocos2d::__Array* objects, bool tilesOnly) {
    s_drawnObjects.clear();
    // Without a GL context the layer is not drawn: hiding the objects and showing them again would only
    // mark their transforms.
    if (tilesOnly || !cocos2d::GL::isContextReady()) return;
    forEachObject(objects, [](Object* object) {
        if (!object->getPlayer() || !isShown(object) || !object->getParent() || !object->isVisible()) return;
        // The node alone: the object's own setVisible starts its visibility component.
        object->cocos2d::Node::setVisible(false);
        s_drawnObjects.push_back(object);
    });
}

void showDrawnObjects() {
    for (Object* object : s_drawnObjects) object->cocos2d::Node::setVisible(true);
    s_drawnObjects.clear();
}

void drawPhysicsParts(Capture& capture, cocos2d::__Array* parts) {
    for (ssize_t i = 0; parts && i < parts->count(); ++i) {
        if (auto* part = dynamic_cast<cocos2d::Node*>(parts->getObjectAtIndex(i))) capture.inParent(part, 0);
    }
}

// The particle groups that follow an object, by object, each object's in the manager's order: taken from
// the manager's list once for a walk over the objects rather than once for every object drawn.
class ParticleCompanions {
public:
    ParticleCompanions() {
        cocos2d::__Array* groups = ParticleManager::getInstance()->getParticleGroupList();
        for (ssize_t i = 0; groups && i < groups->count(); ++i) {
            auto* group = static_cast<ParticleGroup*>(groups->getObjectAtIndex(i));
            if (const cocos2d::Node* target = group->getFollowTarget()) _groups.push_back({target, group});
        }
        std::stable_sort(_groups.begin(), _groups.end(),
                         [](const Entry& a, const Entry& b) { return before(a.target, b.target); });
        // The other kinds, asked once for the walk: with none at all, no object asks for its own.
        cocos2d::__Array* effects = EffectManager::getInstance()->getEffectList();
        _effects = effects && effects->count() > 0 ? effects : nullptr;
        ShownImages* images = ShownImages::getCurrent();
        _images = images && images->anyShown() ? images : nullptr;
        ShownMovies* movies = ShownMovies::getCurrent();
        _movies = movies && movies->anyShown() ? movies : nullptr;
    }
    bool none() const { return _groups.empty() && !_effects && !_images && !_movies; }
    // The effect list when it holds any effect, else null; the same for the shown images and movies.
    cocos2d::__Array* effects() const { return _effects; }
    ShownImages* images() const { return _images; }
    ShownMovies* movies() const { return _movies; }
    // The groups that follow the object, in the manager's order.
    template <typename Fn> void forEach(const Object* object, Fn&& fn) const {
        const cocos2d::Node* target = object;
        auto first = std::lower_bound(_groups.begin(), _groups.end(), target,
                                      [](const Entry& e, const cocos2d::Node* t) { return before(e.target, t); });
        for (; first != _groups.end() && first->target == target; ++first) fn(first->group);
    }

private:
    struct Entry {
        const cocos2d::Node* target;
        ParticleGroup* group;
    };
    static bool before(const cocos2d::Node* a, const cocos2d::Node* b) {
        return std::less<const cocos2d::Node*>()(a, b);
    }
    std::vector<Entry> _groups;
    cocos2d::__Array* _effects = nullptr;
    ShownImages* _images = nullptr;
    ShownMovies* _movies = nullptr;
};

// The object's particle groups whose behind flag equals behind: each emitter that is not additively
// blended (those reach the screen through the sub scene layer) and has a parent.
void drawParticleCompanions(Capture& capture, const ParticleCompanions& companions, Object* object, bool behind) {
    companions.forEach(object, [&](ParticleGroup* group) {
        if (group->getTargetObjctBackside() != behind) return;
        for (ssize_t k = 0; k < group->getParticleCount(); ++k) {
            Particle* emitter = group->getParticle(k);
            if (!emitter->isBlendAdditive() && emitter->getParent())
                capture.inParent(emitter, cocos2d::Node::FLAGS_TRANSFORM_DIRTY);
        }
    });
}

// The object's shown images without priority on its side: their sprites. Images with priority hang in the
// background or the front layer and are drawn there.
void drawImageCompanions(Capture& capture, ShownImages* images, Object* object, bool behind) {
    if (!images) return;
    static std::vector<cocos2d::Node*> nodes; // reused from object to object
    nodes.clear();
    images->getCompanionNodes(object, behind, nodes);
    for (cocos2d::Node* node : nodes) capture.inParent(node, cocos2d::Node::FLAGS_TRANSFORM_DIRTY);
}

// The object's movies without priority on its side: the black plate (when there is one), then the video.
void drawMovieCompanions(Capture& capture, ShownMovies* movies, Object* object, bool behind) {
    if (!movies) return;
    static std::vector<cocos2d::Node*> nodes; // reused from object to object
    nodes.clear();
    movies->getCompanionNodes(object, behind, nodes);
    for (cocos2d::Node* node : nodes) capture.inParent(node, cocos2d::Node::FLAGS_TRANSFORM_DIRTY);
}

// What follows the object and is drawn just behind it (behind) or just in front of it.
void drawCompanions(Capture& capture, const ParticleCompanions& companions, Object* object, bool behind) {
    if (companions.none()) return;
    drawParticleCompanions(capture, companions, object, behind);
    // The object's effect animations on its side (read off the manager's list: no array per object).
    Ref* item = nullptr;
    CCARRAY_FOREACH(companions.effects(), item) {
        auto* effect = static_cast<EffectAnimation*>(item);
        if (effect->getTargetObject() == object && effect->getTargetObjctBackside() == behind)
            capture.inParent(effect, cocos2d::Node::FLAGS_TRANSFORM_DIRTY);
    }
    drawImageCompanions(capture, companions.images(), object, behind);
    drawMovieCompanions(capture, companions.movies(), object, behind);
}

void drawObject(Capture& capture, const ParticleCompanions& companions, Object* object) {
    Player* player = object->getPlayer();
    // An object without an animation node contributes nothing, not even its physics parts.
    if (!player) return;
    if (cocos2d::Renderer* renderer = capture.renderer()) {
        if (ObjectAfterImage* afterImage = object->getObjectAfterImage()) {
            cocos2d::Mat4 matrix = capture.view();
            afterImage->drawAfterimage(renderer, matrix);
        }
    }
    drawPhysicsParts(capture, object->getDrawBackPhysicsPartsList());
    // An object the visibility component hides keeps its after-image and physics parts, nothing else.
    if (isShown(object)) {
        drawCompanions(capture, companions, object, true);
        if (cocos2d::Renderer* renderer = capture.renderer()) {
            player->setVisible(true);
            if (object->getParent())
                object->visit(renderer, capture.parentTransform(object), cocos2d::Node::FLAGS_TRANSFORM_DIRTY);
        }
        // Hidden again (or only hidden, when nothing is drawn): showing it would only mark its transform.
        player->setVisible(false);
        drawCompanions(capture, companions, object, false);
    }
    drawPhysicsParts(capture, object->getDrawFrontPhysicsPartsList());
}

} // namespace

void RenderTextureCtrl::update(float dt, cocos2d::Mat4* view, cocos2d::__Array* behindObjects,
                               cocos2d::__Array* objects, cocos2d::__Array* tileMaps, bool tilesOnly,
                               RenderTextureCtrl* host) {
    _straightHost = nullptr;
    if (getType() != kTypeNode && !getLayer()) return;
    RenderTexture* tiles = getTileRenderTexture();
    RenderTexture* things = getObjRenderTexture();
    cocos2d::Node* layer = getBaseNode();
    if (!tiles || !things || !layer) return;
    const Placement placement = makePlacement(view, nullptr);
    const cocos2d::Mat4& v = placement.view;
    cocos2d::__Array* list = getRenderTextureList();
    // Held for the frame: neither a shader's step nor an object's drawing may pull them from under the walk.
    cocos2d::RefPtr<cocos2d::__Array> keepList(list);
    cocos2d::RefPtr<cocos2d::__Array> keepBehind(behindObjects);
    cocos2d::RefPtr<cocos2d::__Array> keepObjects(objects);
    for (ssize_t i = 0; i < list->count(); ++i)
        passAt(list, i)->getSprite()->setVisible(false);

    cocos2d::Node* root = layer->getParent();
    // A hidden layer leaves its first pass cleared and empty, though its objects were drawn above.
    auto* sceneLayer = dynamic_cast<SceneLayer*>(layer);
    const bool layerShown = !sceneLayer || sceneLayer->getIsVisible();
    if (layerShown && drawsStraight() && !hasBehindEffects(behindObjects)) {
        // Straight: what the textures would hold, drawn in their order where they would be combined.
        const bool onHost = host && host != this && adjoins(host);
        RenderTexture* target = onHost ? host->getFirstRenderTexture() : passAt(list, 0);
        {
            Capture capture(target, v, root, !onHost);
            for (ssize_t i = 0; tileMaps && i < tileMaps->count(); ++i) {
                if (auto* map = dynamic_cast<cocos2d::Node*>(tileMaps->getObjectAtIndex(i)))
                    capture.inParent(map, 0);
            }
            if (!tilesOnly) {
                const ParticleCompanions companions;
                forEachObject(objects, [&](Object* object) { drawObject(capture, companions, object); });
            }
            hideDrawnObjects(objects, tilesOnly);
            capture.node(layer, v, cocos2d::Node::FLAGS_TRANSFORM_DIRTY);
            showDrawnObjects();
        }
        place(tiles, placement);
        place(things, placement);
        if (onHost) {
            _straightHost = host;
            for (ssize_t i = 0; i < list->count(); ++i) {
                RenderTexture* pass = passAt(list, i);
                if (pass->getShader()) pass->getShader()->update(dt);
                place(pass->getSprite(), placement);
            }
            return;
        }
        for (ssize_t i = 0; i < list->count(); ++i) {
            RenderTexture* pass = passAt(list, i);
            if (i == 0) pass->getSprite()->setVisible(true);
            else updateFilterPass(pass, passAt(list, i - 1), dt, v);
            place(pass->getSprite(), placement);
        }
        return;
    }
    {
        Capture capture(tiles, v, root);
        for (ssize_t i = 0; tileMaps && i < tileMaps->count(); ++i) {
            if (auto* map = dynamic_cast<cocos2d::Node*>(tileMaps->getObjectAtIndex(i)))
                capture.inParent(map, 0);
        }
        if (!tilesOnly) drawBehindObjects(capture, behindObjects, Object::OVERLAP_EFFECT_TARGET_TILE);
    }
    place(tiles, placement);

    const bool objectDrawing = !tilesOnly && hasObjectDrawing(objects, behindObjects);
    if (objectDrawing || !_objTextureEmpty) {
        Capture capture(things, v, root);
        if (objectDrawing) {
            const ParticleCompanions companions;
            forEachObject(objects, [&](Object* object) { drawObject(capture, companions, object); });
            drawBehindObjects(capture, behindObjects, Object::OVERLAP_EFFECT_TARGET_OBJ);
        }
    }
    _objTextureEmpty = !objectDrawing;
    place(things, placement);

    for (ssize_t i = 0; i < list->count(); ++i) {
        RenderTexture* pass = passAt(list, i);
        if (i == 0) {
            pass->getSprite()->setVisible(false);
            {
                Capture capture(pass, v, root);
                if (layerShown) {
                    capture.node(tiles, v, cocos2d::Node::FLAGS_TRANSFORM_DIRTY);
                    if (!_objTextureEmpty) capture.node(things, v, cocos2d::Node::FLAGS_TRANSFORM_DIRTY);
                    hideDrawnObjects(objects, tilesOnly);
                    capture.node(layer, v, cocos2d::Node::FLAGS_TRANSFORM_DIRTY);
                    showDrawnObjects();
                }
            }
            pass->getSprite()->setVisible(true);
            if (pass->getShader()) pass->getShader()->update(dt);
        } else {
            updateFilterPass(pass, passAt(list, i - 1), dt, v);
        }
        place(pass->getSprite(), placement);
    }
}

} // namespace rimo
