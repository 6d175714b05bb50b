// The scene background, its scrolling sprites and the overlay pictures.
#include "scene/SceneBackground.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "2d/Layer.h"
#include "action/ObjectAction.h"
#include "animation/GifAnimation.h"
#include "app/GameManager.h"
#include "base/RefPtr.h"
#include "data/object/FilterEffect.h"
#include "data/project/ProjectData.h"
#include "effects/PrimitiveManager.h"
#include "geometry/Helpers.h"
#include "platform/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/Scene.h"

using namespace cocos2d;

namespace rimo {

// ---- SceneBackgroundSprite

SceneBackgroundSprite* SceneBackgroundSprite::createWithTexture(Texture2D* texture) {
    auto* sprite = new (std::nothrow) SceneBackgroundSprite();
    // A null texture and a failed init end in the same way, with the sprite deleted and null
    // returned. On success the sprite is autoreleased, so the caller has to add it to a parent or
    // a list to keep it.
    if (sprite && texture && sprite->initWithTexture(texture)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

// Both overloads end in the one below, so the exact position is recorded whichever is called.
// scroll moves the sprites through Node pointers and arrives here.
void SceneBackgroundSprite::setPosition(const Vec2& position) {
    setPosition(position.x, position.y);
}

void SceneBackgroundSprite::setPosition(float x, float y) {
    // The exact position is kept beside the drawn one, which is cut toward zero to whole pixels:
    // (10.7, -3.2) is drawn at (10, -3).
    _realPosition = Vec2(x, y);
    Sprite::setPosition(std::trunc(x), std::trunc(y));
}

// ---- SceneSprite

SceneSprite::OpacityTimer* SceneSprite::OpacityTimer::create() {
    auto* timer = new (std::nothrow) OpacityTimer();
    if (timer && timer->init()) {
        timer->autorelease();
        return timer;
    }
    delete timer;
    return nullptr;
}

// Sets up a fade between two whole opacity values. The base timer calls the first function while
// time runs and the second at the end; both work on the timer that holds them.
bool SceneSprite::OpacityTimer::init() {
    if (!EventTimer::init()) return false;
    _value = _target = _start = _previous = 0;
    setProcessingFunc([this](float) {
        _previous = _value;
        // With nothing to blend or no time to do it in, the value goes straight to the target.
        // This also keeps a zero duration out of the division below.
        if (_start == _target || _duration <= 0.0f) {
            _value = _start == _target ? _start : _target;
            return;
        }
        // A linear blend, cut to a whole number: from 0 to 200 in 2 seconds, after 0.5 seconds, it
        // gives (1.5 x 0 + 0.5 x 200) / 2 = 50.
        _value = static_cast<int>(((_duration - _elapsed) * static_cast<float>(_start) +
                                   _elapsed * static_cast<float>(_target)) / _duration);
    });
    // The last step may stop short of the full duration, so the end sets the exact target.
    setEndFunc([this]() {
        _previous = _value;
        _value = _target;
    });
    return true;
}

void SceneSprite::OpacityTimer::setValue(int target, float seconds) {
    // A new fade starts from the value reached so far, so a change of direction halfway makes no
    // jump: a fade-in cut off at 120 fades out from 120. It is taken before the timer is started
    // again.
    _start = _value;
    _target = target;
    start(seconds, nullptr);
}

SceneSprite* SceneSprite::create(int imageId, int opacity, float seconds) {
    return data::finishCreate(new (std::nothrow) SceneSprite(), [&](SceneSprite* sprite) {
        return sprite->init(imageId, opacity, seconds);
    });
}

bool SceneSprite::init(int imageId, int opacity, float seconds) {
    // The id stays -1 until the picture is loaded.
    setImageId(-1);
    data::ProjectData* project = data::ProjectData::getCurrent();
    data::ImageData* image = project ? project->getImageData(imageId) : nullptr;
    if (!image || !initWithFile(image->getFilename())) {
        GameManager::actionLog(true, "The overlay picture of image %d can't be loaded.", imageId);
        return false;
    }
    OpacityTimer* timer = OpacityTimer::create();
    if (!timer) return false;
    if (Texture2D* texture = getTexture()) texture->setAliasTexParameters();
    setImageId(imageId);
    // The overlay starts out invisible, in step with its new timer, whose value is 0. Even with a
    // duration of 0 the opacity asked for shows only after the next update, as update alone copies
    // the timer's value to the sprite.
    setOpacity(0);
    setOpacityTimer(timer);
    timer->setValue(std::clamp(opacity, 0, 255), seconds);
    return true;
}

void SceneSprite::update(float dt) {
    OpacityTimer* timer = getOpacityTimer();
    if (!timer) return;
    timer->update(dt);
    // The limits are applied before the cast, as a value outside 0 to 255 would wrap around in a
    // byte.
    setOpacity(static_cast<GLubyte>(std::clamp(timer->getValue(), 0, 255)));
}

// A value of 0 alone is not enough, since a new overlay has it too before its fade-in begins; the
// timer must also have ended. An overlay made with opacity 0 therefore counts as faded out once
// its timer ends, and update drops it.
bool SceneSprite::isFadedOut() const {
    OpacityTimer* timer = getOpacityTimer();
    return timer && timer->getState() == EventTimer::kStateEnd && timer->getValue() == 0;
}

// ---- SceneBackground

SceneBackground* SceneBackground::create(Scene* scene) {
    return data::finishCreate(new (std::nothrow) SceneBackground(),
                              [&](SceneBackground* background) { return background->init(scene); });
}

SceneBackground::~SceneBackground() {
    // The children are still attached while this body runs, as the Node destructor releases them
    // later, so the plate can be found by its name. It is taken off the shared primitive manager's
    // list only if it is still there.
    auto* plate = dynamic_cast<PrimitiveNode*>(getChildByName(kColorPlateName));
    PrimitiveManager* primitives = plate ? PrimitiveManager::getInstance() : nullptr;
    if (primitives && primitives->getPrimList() && primitives->getPrimList()->containsObject(plate))
        primitives->remove(plate);
}

// The smallest whole number of pictures of side n that covers the length s: 1000 and 300 give
// 1200. A picture at least as long as s gives its own side, and a side of 0 or less gives s, which
// avoids the division.
float SceneBackground::smallestMultiple(float s, float n) {
    if (n <= 0.0f) return s;
    if (n >= s) return n;
    return std::ceil(s / n) * n;
}

// Rounds up to a power of two: 300 gives 512, 256 stays 256, and 0 or less gives 1. The upper
// bound stops the shift before it overflows an int.
int SceneBackground::powerOfTwo(int n) {
    int p = 1;
    while (p < n && p < (1 << 30)) p <<= 1;
    return p;
}

bool SceneBackground::init(Scene* scene) {
    if (!Node::init() || !scene) return false;
    _scene = scene;
    data::SceneData* sceneData = scene->getSceneData();
    data::ProjectData* project = data::ProjectData::getCurrent();
    // Both are read without further checks from here on. The scene must have its data set before
    // it makes its background.
    if (!sceneData || !project) return false;
    setSceneData(sceneData);
    const Size screen = project->getScreenSize();
    const Size size = project->getSceneSize(sceneData);
    setSceneSize(size);
    // Without a picture the background is as large as the scene; the picture and its placement may
    // change this below.
    setSceneBackgroundSize(size);
    _fadingShaders = __Array::create();

    const Color3B color = sceneData->getBgColor();
    // Colour channels go from 0..255 to 0..1, so 51 becomes 0.2, and the plate is opaque. It lies
    // behind whatever the picture leaves uncovered.
    if (PrimitiveNode* plate = PrimitiveManager::getInstance()->createPlate(
            0, 0, size.width, size.height, Color4F(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, 1.0f))) {
        plate->setAnchorPoint(Vec2::ZERO);
        // The plate never changes: drawn once here, it needs no frame of the primitive manager.
        plate->redraw();
        addChild(plate, 0, kColorPlateName);
    }
    setSpriteBackgroundList(__Array::create());

    // With the flag off or an unknown image id there is no picture, and the plate is the whole
    // background.
    data::ImageData* image = sceneData->getSetBgImageFlag() ? project->getImageData(sceneData->getBgImageId())
                                                            : nullptr;
    if (image) {
        const std::string filename = image->getFilename();
        const auto placement = static_cast<EnumPlacement>(sceneData->getBgImagePlacement());
        Texture2D* texture = nullptr;
        Size imageSize;
        // The test is case sensitive and finds the ending anywhere in the name. Everything else is
        // read as a still picture.
        if (filename.find(".gif") != std::string::npos) {
            GifAnimation* gif = GifAnimation::create(filename.c_str());
            // A GIF that can't be opened fails the background, and Scene::init with it, whereas a
            // picture that can't be read further down only falls back to the colour.
            if (!gif) {
                GameManager::actionLog(true, "The background picture \"%s\" of scene %d can't be opened.",
                                       filename.c_str(), sceneData->getId());
                return false;
            }
            setGifAnimation(gif);
            gif->start(0);
            texture = gifTexture(gif);
            if (texture) imageSize = texture->getContentSize();
        } else {
            // imageSize gets the size of the picture itself, which for a tiled one can be smaller
            // than the texture it is stored in.
            texture = loadTexture(filename, placement, &imageSize);
        }
        if (!texture || imageSize.width <= 0 || imageSize.height <= 0) {
            // A picture that can't be read leaves the plate alone.
            GameManager::actionLog(true, "The background picture \"%s\" of scene %d can't be read; the scene "
                                   "shows its background colour.", filename.c_str(), sceneData->getId());
            // Without this, update would go on advancing an animation that has no sprite to show
            // it.
            setGifAnimation(nullptr);
        } else {
            texture->setAliasTexParameters();
            // The size is rounded up to whole pictures: a 960 x 640 scene and a 300 x 200 picture
            // give 1200 x 800. It must be set before the sprite is made, because a tiled sprite
            // takes it as its texture rectangle, while the stretch and cover placements replace
            // it.
            setSceneBackgroundSize(Size(smallestMultiple(size.width, imageSize.width),
                                        smallestMultiple(size.height, imageSize.height)));
            Sprite* first = createSpriteBackground(texture);
            if (first) {
                addChild(first);
                getSpriteBackgroundList()->addObject(first);
                // Read only after the first sprite is made, as its placement may have changed the
                // size.
                const Size bgSize = getSceneBackgroundSize();
                if (placement == kPlacementTile) {
                    Shader* shader = Shader::createShaderKind(first, bgSize, Shader::TextureRepeat, 1);
                    if (shader) {
                        shader->setIntensity(1.0f, 0.0f);
                        shader->setIgnored(false);
                        // The shader needs both sizes to repeat the picture without the empty rest
                        // of its texture: a 300 x 200 picture fills only a part of a 512 x 256
                        // texture.
                        shader->setShaderTextureRepeat(texture->getContentSize(), imageSize);
                        setShader(shader);
                    }
                    // The y axis points up, so this brings the top edges together and lets the
                    // surplus hang out below: a scene 640 high with a background 800 high puts the
                    // sprite at y = -160.
                    first->setPosition(Vec2(0.0f, size.height - bgSize.height));
                }
                // A moving background needs a 2 x 2 block, so that the scene stays covered while
                // the block shifts. The copies go to the right, above to the right and above: with
                // the first at (0, -160) and a size of 1200 x 800 they lie at (1200, -160), (1200,
                // 640) and (0, 640).
                if (sceneData->getBgImageMoveSpeed() != 0.0) {
                    const Vec2 origin = first->getPosition();
                    const Vec2 offsets[] = {Vec2(bgSize.width, 0), Vec2(bgSize.width, bgSize.height),
                                            Vec2(0, bgSize.height)};
                    for (const Vec2& offset : offsets) {
                        Sprite* sprite = createSpriteBackground(texture);
                        if (!sprite) continue;
                        // The copies share the first sprite's program state, so the repeat
                        // settings made once hold for all of them.
                        if (Shader* shader = getShader()) sprite->setGLProgramState(shader->getProgramState());
                        // Replaces the position that the placement gave the copy, which would put
                        // it right on top of the first.
                        sprite->setPosition(origin + offset);
                        addChild(sprite);
                        getSpriteBackgroundList()->addObject(sprite);
                    }
                }
            }
        }
    }
    setSceneSpriteList(__Array::create());

    // Made even without a picture, since filter effects also work on the plain colour. Without the
    // chain the background fails.
    RenderTextureCtrl* chain = RenderTextureCtrl::createForSceneBackground(this, screen, 0);
    if (!chain) return false;
    addChild(chain);
    setRenderTexture(chain);
    setRemoveShaderList(__Array::create());
    return true;
}

// Makes a new texture from the current frame on every call. It is autoreleased, so it lasts only
// if a sprite takes it. Null means that there is no usable frame, and update then keeps the old
// one.
Texture2D* SceneBackground::gifTexture(GifAnimation* gif) {
    GifFrame::Bitmap* bitmap = gif ? gif->getCurrentBitmap() : nullptr;
    if (!bitmap || bitmap->getWidth() <= 0 || bitmap->getHeight() <= 0) return nullptr;
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture) return nullptr;
    texture->autorelease();
    const Size size(static_cast<float>(bitmap->getWidth()), static_cast<float>(bitmap->getHeight()));
    if (!texture->initWithData(bitmap->getPixels(), bitmap->getSize(), Texture2D::PixelFormat::RGBA8888,
                               bitmap->getWidth(), bitmap->getHeight(), size))
        return nullptr;
    texture->setAliasTexParameters();
    return texture;
}

Texture2D* SceneBackground::loadTexture(const std::string& filename, EnumPlacement placement, Size* imageSize) {
    RefPtr<Image> image(new (std::nothrow) Image());
    // RefPtr takes a reference of its own, so the one from new is given back. The image is then
    // freed on every way out of this method.
    if (image) image->release();
    if (!image || !image->initWithImageFile(filename) || image->getWidth() <= 0 || image->getHeight() <= 0)
        return nullptr;
    const int w = image->getWidth();
    const int h = image->getHeight();
    *imageSize = Size(static_cast<float>(w), static_cast<float>(h));
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture) return nullptr;
    texture->autorelease();
    // Other placements show the picture once per sprite and can use it at its own size.
    if (placement != kPlacementTile) return texture->initWithImage(image.get()) ? texture : nullptr;

    // A tiled picture is repeated by its shader, which wants power-of-two sides: the picture goes to the
    // top-left corner of a zeroed buffer of that size. Images here are 4 bytes a pixel.
    const int bytes = image->getBitPerPixel() / 8;
    const int pw = powerOfTwo(w);
    const int ph = powerOfTwo(h);
    // The member buffer is refilled with zeros on each call, so nothing of an earlier picture
    // remains in the padding to the right and below. A 300 x 200 picture at 4 bytes needs 512 x
    // 256 x 4 = 524288 bytes.
    _imageBuffer.assign(static_cast<size_t>(pw) * static_cast<size_t>(ph) * static_cast<size_t>(bytes), 0);
    const size_t row = static_cast<size_t>(w) * static_cast<size_t>(bytes);
    // With less data than the size promises, the copy below would read past its end.
    if (static_cast<size_t>(image->getDataLen()) < row * static_cast<size_t>(h)) return nullptr;
    for (int y = 0; y < h; ++y) {
        // The rows are copied one by one because their lengths differ: with a width of 300, source
        // rows start every 1200 bytes and buffer rows every 2048.
        std::memcpy(&_imageBuffer[static_cast<size_t>(y) * static_cast<size_t>(pw) * static_cast<size_t>(bytes)],
                    image->getData() + static_cast<size_t>(y) * row, row);
    }
    if (!texture->initWithData(_imageBuffer.data(), static_cast<ssize_t>(_imageBuffer.size()),
                               Texture2D::PixelFormat::RGBA8888, pw, ph,
                               Size(static_cast<float>(pw), static_cast<float>(ph))))
        return nullptr;
    return texture;
}

// Makes one sprite and places it, with its lower left corner as the anchor. Besides returning the
// sprite, the stretch and cover placements set the background size that scroll wraps by. A
// placement without a case leaves the sprite unscaled at (0, 0).
Sprite* SceneBackground::createSpriteBackground(Texture2D* texture) {
    SceneBackgroundSprite* sprite = SceneBackgroundSprite::createWithTexture(texture);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setPosition(Vec2::ZERO);
    const Size content = sprite->getContentSize();
    const Size scene = getSceneSize();
    // The scales below divide by these sides.
    if (content.width <= 0 || content.height <= 0) return sprite;
    switch (static_cast<EnumPlacement>(getSceneData()->getBgImagePlacement())) {
    case kPlacementCenter:
        // A 300 x 200 picture in a 960 x 640 scene goes to (330, 220). A picture larger than the
        // scene gets a negative position and sticks out evenly on both sides.
        sprite->setPosition((scene.width - content.width) * 0.5f, (scene.height - content.height) * 0.5f);
        break;
    case kPlacementStretch:
        // The two sides are scaled separately, so the picture fills the scene exactly but may lose
        // its proportions.
        sprite->setScaleX(scene.width / content.width);
        sprite->setScaleY(scene.height / content.height);
        setSceneBackgroundSize(scene);
        break;
    case kPlacementTile: {
        const Size bg = getSceneBackgroundSize();
        // The rectangle can reach far past the texture. Repeating the picture inside it is the
        // work of the shader that init attaches.
        sprite->setTextureRect(Rect(0, 0, bg.width, bg.height));
        break;
    }
    case kPlacementCover: {
        const float sx = scene.width / content.width;
        const float sy = scene.height / content.height;
        Vec2 position = sprite->getPosition();
        // The larger scale is used for both sides, so the scene is covered and the proportions
        // stay. A 400 x 400 picture in a 960 x 640 scene has scales 2.4 and 1.6; with 2.4 it
        // becomes 960 x 960 and moves down by 160, which cuts off as much above as below.
        if (sx > sy) {
            sprite->setScale(sx);
            setSceneBackgroundSize(Size(content.width * sx, content.height * sx));
            position.y -= (content.height * sx - scene.height) * 0.5f;
        } else {
            // The same for a picture that is too wide: 800 x 200 is scaled by 3.2 to 2560 x 640
            // and moves left by 800.
            sprite->setScale(sy);
            setSceneBackgroundSize(Size(content.width * sy, content.height * sy));
            position.x -= (content.width * sy - scene.width) * 0.5f;
        }
        sprite->setPosition(position);
        break;
    }
    }
    return sprite;
}

// Runs in a fixed order: shaders due for removal leave the chain, faded ones are queued for the
// next call, then the GIF frame, the scrolling and the overlays follow.
void SceneBackground::update(float dt) {
    RenderTextureCtrl* chain = getRenderTexture();
    __Array* removals = getRemoveShaderList();
    // Emptied before the scan below fills it again; the other way round, a shader would be removed
    // in the same update that found it faded.
    if (removals && removals->count() > 0) {
        Ref* item = nullptr;
        CCARRAY_FOREACH(removals, item) {
            if (chain) chain->removeShader(static_cast<Shader*>(item));
        }
        removals->removeAllObjects();
    }
    // Faded-out shaders wait one update in the removal list, as a fade's end hands them over.
    for (ssize_t i = _fadingShaders ? _fadingShaders->count() - 1 : -1; i >= 0; --i) {
        auto* shader = static_cast<Shader*>(_fadingShaders->getObjectAtIndex(i));
        ShaderValue* value = shader->getValue();
        // The fade must be over and the value must be 0. A shader whose fade has not finished
        // stays, whatever its value.
        if (value && value->getState() != EventTimer::kStateProcessing && value->getState() != EventTimer::kStateStart
            && value->getRawValue() == 0.0f) {
            // It enters one array before it leaves the other, so a reference is held all the time.
            // The loop runs backwards because removing an entry moves the later ones.
            removals->addObject(shader);
            _fadingShaders->removeObjectAtIndex(i);
        }
    }

    if (GifAnimation* gif = getGifAnimation(); gif && gif->update(dt)) {
        // One new texture serves all the sprites. If the frame can't be turned into a texture,
        // they keep the one they have.
        if (Texture2D* texture = gifTexture(gif)) {
            Ref* item = nullptr;
            CCARRAY_FOREACH(getSpriteBackgroundList(), item) {
                auto* sprite = static_cast<Sprite*>(item);
                // The rectangle is saved and set again around the change of texture, so a tiled
                // sprite keeps the area it covers.
                const Rect rect = sprite->getTextureRect();
                sprite->setTexture(texture);
                sprite->setTextureRect(rect);
            }
        }
    }
    scroll();
    Ref* item = nullptr;
    CCARRAY_FOREACH(getSpriteBackgroundList(), item) {
        static_cast<Node*>(item)->update(dt);
    }
    CCARRAY_FOREACH(getSceneSpriteList(), item) {
        static_cast<SceneSprite*>(item)->update(dt);
    }
    __Array* overlays = getSceneSpriteList();
    // The index moves on only when an overlay stays, since removing one brings the next into its
    // place.
    for (ssize_t i = 0; overlays && i < overlays->count();) {
        auto* sprite = static_cast<SceneSprite*>(overlays->getObjectAtIndex(i));
        if (!sprite->isFadedOut()) {
            ++i;
            continue;
        }
        // Detached while the list still holds a reference, so the sprite is alive until the next
        // line drops it.
        sprite->removeFromParentAndCleanup(true);
        overlays->removeObjectAtIndex(i);
    }
}

// Moves all the sprites by one step and then brings the block back over the scene if it has gone
// too far. The step does not depend on the frame time, so the speed is a distance per update.
void SceneBackground::scroll() {
    data::SceneData* sceneData = getSceneData();
    const double speed = sceneData->getBgImageMoveSpeed();
    __Array* sprites = getSpriteBackgroundList();
    if (!sceneData->getSetBgImageFlag() || speed == 0.0 || !sprites || sprites->count() == 0) return;
    const Vec2 step = getVectorFromDegree(sceneData->getBgImageMoveDirection()) * static_cast<float>(speed);
    Ref* item = nullptr;
    CCARRAY_FOREACH(sprites, item) {
        auto* sprite = static_cast<Node*>(item);
        sprite->setPosition(sprite->getPosition() + step);
    }
    // The 2 x 2 block is kept over the scene by whole background sizes: past the left (bottom) end it comes
    // back to 0, past 0 it goes back one background size, so it always covers the scene.
    const Vec2 first = static_cast<Node*>(sprites->getObjectAtIndex(0))->getPosition();
    const Size bg = getSceneBackgroundSize();
    // Gives the shift for one axis. With a size of 1200, a position of -1203 gives 1203 and ends
    // at 0, while 5 gives -1200 and ends at -1195; from just above -1200 up to 0 nothing changes.
    // A size of 0 or less gives no shift.
    auto wrap = [](float p, float size) {
        if (size <= 0.0f) return 0.0f;
        if (p <= -size) return -p;
        if (p > 0.0f) return -size;
        return 0.0f;
    };
    const Vec2 shift(wrap(first.x, bg.width), wrap(first.y, bg.height));
    if (shift == Vec2::ZERO) return;
    // All the sprites get the first one's shift, which keeps the block together.
    CCARRAY_FOREACH(sprites, item) {
        auto* sprite = static_cast<Node*>(item);
        sprite->setPosition(sprite->getPosition() + shift);
    }
}

namespace {

// The position in this table is the index asked of getScreenEffect, so the order matters. The
// loops below count to 3 and must change together with the table.
constexpr Shader::ShaderKind kScreenEffectKinds[] = {Shader::CRTMonitor, Shader::Blur, Shader::ColorGameBoy};

} // namespace

void SceneBackground::addScreenEffectShaders(RenderTextureCtrl* chain) {
    data::ProjectData* project = data::ProjectData::getCurrent();
    for (int i = 0; project && chain && i < 3; ++i) {
        float value = 0.0f;
        // The project gives percentages, so 50 becomes an intensity of 0.5. The effects apply at
        // once, without a fade.
        if (project->getScreenEffect(i, &value)) chain->addShader(kScreenEffectKinds[i], value * 0.01f, 0.0f);
    }
}

// Tells getShader how many entries at the head of the chain are screen effects. It must count the
// same effects that addScreenEffectShaders has added, or the search would start in the wrong
// place.
int SceneBackground::getScreenEffectPassCount() {
    data::ProjectData* project = data::ProjectData::getCurrent();
    int count = 0;
    for (int i = 0; project && i < 3; ++i) count += project->getScreenEffect(i, nullptr) ? 1 : 0;
    return count;
}

void SceneBackground::createShader(Layer* layer) {
    RenderTextureCtrl* chain = getRenderTexture();
    if (!chain) return;
    chain->setLayer(layer);
    // The screen effects go in before any filter, because getShader tells the two apart by their
    // position in the chain.
    addScreenEffectShaders(chain);
    DictElement* element = nullptr;
    CCDICT_FOREACH(getSceneData()->getSceneFilterEffectList(), element) {
        auto* entry = static_cast<data::SceneFilterEffectData*>(element->getObject());
        data::FilterEffect* f = entry->getFilterEffect();
        // Entries with other layer indices are not for the background and are left alone here, as
        // are the disabled ones.
        if (!f || entry->getDisabled() || (entry->getLayerIndex() != -2 && entry->getLayerIndex() != -1)) continue;
        // Durations are in 1/300 s, so 150 gives half a second.
        const float seconds = static_cast<float>(f->getDuration300()) / 300.0f;
        // Strengths are percentages, so 40 becomes 0.4. When two entries have the same effect, the
        // later one wins, as setShader changes the shader that is already there.
        switch (static_cast<int>(f->getEffectType())) {
        case 0: setShader(Shader::Noisy, f->getNoise() / 100.0f, seconds); break;
        case 1: setShader(Shader::Mosaic, f->getMosaic() / 100.0f, seconds); break;
        case 2: setShader(Shader::ColorGray, f->getMonochrome() / 100.0f, seconds); break;
        case 3: setShader(Shader::ColorSepia, f->getSepia() / 100.0f, seconds); break;
        case 4: setShader(Shader::ColorNega, f->getNegaPosiReverse() / 100.0f, seconds); break;
        case 5: setShader(Shader::Blur, f->getDefocus() / 100.0f, seconds); break;
        case 6: setShader(Shader::ColorChromaticAberration, f->getChromaticAberration() / 100.0f, seconds); break;
        case 7: setShader(Shader::ColorDark, f->getDarkness() / 100.0f, seconds); break;
        case 8:
            // A negative id means that no picture is chosen.
            if (f->getImageId() >= 0) {
                const int opacity = ObjectAction::getImageOverlayOpacity(f->getImageTransparency());
                const Size scene = getSceneSize();
                // The middle of the scene, converted to engine coordinates: a 960 x 640 scene
                // gives (480, 320).
                createSceneSprite(f->getImageId(), opacity,
                                  Scene::getPositionCocos2dFromScene(Vec2(scene.width, scene.height) * 0.5f, _scene),
                                  seconds);
            }
            break;
        case 9:
            // The strength is fixed at 1, since the fill's own alpha says how much it covers. The
            // colour doesn't fit into setShader, so the shader is looked up again to receive it.
            setShader(Shader::ColorRgba, 1.0f, seconds);
            if (Shader* shader = getShader(Shader::ColorRgba))
                shader->setShaderRgbaColor(Color4B(static_cast<GLubyte>(std::clamp(f->getFillR(), 0, 255)),
                                                   static_cast<GLubyte>(std::clamp(f->getFillG(), 0, 255)),
                                                   static_cast<GLubyte>(std::clamp(f->getFillB(), 0, 255)),
                                                   static_cast<GLubyte>(std::clamp(f->getFillA(), 0, 255))));
            break;
        default: break;
        }
    }
}

// Changes the filter of that kind if the chain has one and adds it otherwise, so repeated calls
// don't pile up passes.
void SceneBackground::setShader(Shader::ShaderKind kind, float value, float seconds) {
    RenderTextureCtrl* chain = getRenderTexture();
    if (!chain) return;
    if (Shader* shader = getShader(kind)) {
        shader->setIntensity(value, seconds);
        // A shader that was switched off is switched on again and has its intensity brought up to
        // date at once, without waiting for the next update.
        if (shader->getIgnored()) {
            shader->setIgnored(false);
            shader->updateIntensity();
        }
        // The filter is wanted again, so a removal that was still fading is called off; otherwise
        // update could drop it once its value is 0.
        if (_fadingShaders) _fadingShaders->removeObject(shader);
        return;
    }
    chain->addShader(kind, value, seconds);
}

Shader* SceneBackground::getShader(Shader::ShaderKind kind) const {
    RenderTextureCtrl* chain = getRenderTexture();
    __Array* shaders = chain ? chain->getShaderList() : nullptr;
    // The search starts behind the screen effects. Blur exists both as a screen effect and as a
    // filter, and without the offset a filter call could change or remove the project's own blur.
    for (ssize_t i = getScreenEffectPassCount(); shaders && i < shaders->count(); ++i) {
        auto* shader = static_cast<Shader*>(shaders->getObjectAtIndex(i));
        if (shader->getKind() == kind) return shader;
    }
    return nullptr;
}

// Only starts the fade to 0. The shader stays in the chain until update finds the fade finished,
// so even a duration of 0 needs later updates.
void SceneBackground::removeShader(Shader::ShaderKind kind, float seconds) {
    Shader* shader = getShader(kind);
    if (!shader) return;
    shader->setIntensity(0.0f, seconds);
    // Listed once at most, so a second call during the fade sets a new fade but doesn't queue the
    // shader twice.
    if (_fadingShaders && !_fadingShaders->containsObject(shader)) _fadingShaders->addObject(shader);
}

void SceneBackground::removeRenderTexture() {
    if (RenderTextureCtrl* chain = getRenderTexture()) {
        chain->removeShaderAll();
        chain->removeFromParentAndCleanup(true);
    }
    // With the chain gone, the shader methods find nothing to work on and return. Both lists are
    // emptied as well, so they hold no shader of the old chain.
    setRenderTexture(nullptr);
    if (getRemoveShaderList()) getRemoveShaderList()->removeAllObjects();
    if (_fadingShaders) _fadingShaders->removeAllObjects();
}

void SceneBackground::updateRenderer(float dt, Mat4* viewMatrix) {
    if (RenderTextureCtrl* chain = getRenderTexture()) chain->update(dt, viewMatrix, nullptr);
}

// The position is in engine coordinates. A picture that can't be loaded is logged by
// SceneSprite::init and adds nothing here.
void SceneBackground::createSceneSprite(int imageId, int opacity, Vec2 position, float seconds) {
    SceneSprite* sprite = SceneSprite::create(imageId, opacity, seconds);
    if (!sprite) return;
    sprite->setPosition(position);
    // The list is what update goes through for fading and dropping, and the child link is what
    // gets the sprite drawn; an overlay needs both.
    getSceneSpriteList()->addObject(sprite);
    addChild(sprite);
}

// Fades out every overlay from the opacity it has reached. The sprites stay in the list until
// update finds them faded out.
void SceneBackground::removeSceneSprite(float seconds) {
    Ref* item = nullptr;
    CCARRAY_FOREACH(getSceneSpriteList(), item) {
        auto* sprite = static_cast<SceneSprite*>(item);
        if (SceneSprite::OpacityTimer* timer = sprite->getOpacityTimer()) timer->setValue(0, seconds);
    }
}

} // namespace rimo
