// Commands that change how the acting object or its scene is shown: filter effects on the object's
// animation node (17, 18), screen effects on the scene (19, 20), turning and mirroring the view (23), the
// camera's display area (24) and the scene shake (43).
//
// A filter effect names its kind by type 0 to 9; the removal commands name kinds by bit n for type n.
// Intensities are percent in the record and 0 to 1 on the shaders; durations are 1/300 s in the records and
// seconds on the shaders and timers. Screen effects address layer 0 as the scene background.
#include <algorithm>

#include "action/ObjectAction.h"
#include "app/GameManager.h"
#include "data/project/LayerIndex.h"
#include "effects/Shader.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

using namespace cocos2d;

namespace rimo {

namespace {

using Effect = data::FilterEffect;

constexpr int kRemoveImageBit = 0x100;

// The shader kind of a picture effect type (0 to 7) and of the colour fill (9); -1 for the image overlay.
// Darkness draws with its mask kind on a scene layer.
int shaderKindOf(int effectType, bool onSceneLayer) {
    // Callers that set a shader test for a negative result; the removal loops deal with the image
    // type before they ask, so -1 must not be passed on as a kind.
    switch (effectType) {
    case Effect::kEffectTypeNoise: return Shader::Noisy;
    case Effect::kEffectTypeMosaic: return Shader::Mosaic;
    case Effect::kEffectTypeMonochrome: return Shader::ColorGray;
    case Effect::kEffectTypeSepia: return Shader::ColorSepia;
    case Effect::kEffectTypeNegaPosiReverse: return Shader::ColorNega;
    case Effect::kEffectTypeDefocus: return Shader::Blur;
    case Effect::kEffectTypeChromaticAberration: return Shader::ColorChromaticAberration;
    // Setting and removing have to pass the same onSceneLayer value, otherwise the removal would
    // name a different kind from the one that was set and the darkness would stay.
    case Effect::kEffectTypeDarkness: return onSceneLayer ? Shader::ColorDarkMask : Shader::ColorDark;
    case Effect::kEffectTypeFill: return Shader::ColorRgba;
    default: return -1;
    }
}

// The strength of a picture effect, 0 to 1.
float intensityOf(const Effect* effect) {
    // Types without a percentage, such as image and fill, keep 0. The result is not clamped: a
    // record value of 45 gives 0.45, and 0 to 1 holds only for records within 0 to 100.
    int percent = 0;
    switch (effect->getEffectType()) {
    case Effect::kEffectTypeNoise: percent = effect->getNoise(); break;
    case Effect::kEffectTypeMosaic: percent = effect->getMosaic(); break;
    case Effect::kEffectTypeMonochrome: percent = effect->getMonochrome(); break;
    case Effect::kEffectTypeSepia: percent = effect->getSepia(); break;
    case Effect::kEffectTypeNegaPosiReverse: percent = effect->getNegaPosiReverse(); break;
    case Effect::kEffectTypeDefocus: percent = effect->getDefocus(); break;
    case Effect::kEffectTypeChromaticAberration: percent = effect->getChromaticAberration(); break;
    case Effect::kEffectTypeDarkness: percent = effect->getDarkness(); break;
    default: break;
    }
    return static_cast<float>(percent) / 100.0f;
}

// Each channel is clamped before it is narrowed to a byte: 300 becomes 255, where a bare cast
// would wrap to 44, and -5 becomes 0.
Color4B fillColorOf(const Effect* effect) {
    auto channel = [](int v) { return static_cast<GLubyte>(std::min(255, std::max(0, v))); };
    return Color4B(channel(effect->getFillR()), channel(effect->getFillG()), channel(effect->getFillB()),
                   channel(effect->getFillA()));
}

// The division is done in float, so short times keep their fraction: 150 gives 0.5 s.
float secondsOf(int duration300) {
    return static_cast<float>(duration300) / 300.0f;
}

} // namespace

// Turns transparency in percent into opacity from 0 to 255: 0 gives 255, 100 gives 0, and 25 gives
// 75 * 255 / 100 = 191 after integer division.
int ObjectAction::getImageOverlayOpacity(int transparency) {
    // A transparency outside 0 to 100 from the file shows fully or not at all rather than wrapping round.
    return static_cast<int>(std::clamp((100 - static_cast<long long>(transparency)) * 255 / 100, 0LL, 255LL));
}

// The picture goes three ways: an image becomes a sprite on the player, a fill is a shader with a
// colour, and the other known types are shaders with a strength. Unknown types and negative image
// ids do nothing.
void ObjectAction::execActionObjectFilterEffect(data::ObjectCommandObjectFilterEffectData* command) {
    Player* player = _object ? _object->getPlayer() : nullptr;
    Effect* effect = command ? command->getFilterEffect() : nullptr;
    if (!player || !effect) return;
    const float s = secondsOf(effect->getDuration300());
    const int type = effect->getEffectType();
    if (type == Effect::kEffectTypeImage) {
        if (effect->getImageId() >= 0)
            player->setExecActionSprite(effect->getImageId(), getImageOverlayOpacity(effect->getImageTransparency()),
                                        s);
    } else if (type == Effect::kEffectTypeFill) {
        // The fill shader is set at full strength, since its visibility comes from the alpha in
        // the colour. The colour has to follow setShader, which supplies the shader to be
        // coloured.
        if (Shader* shader = player->setShader(Shader::ColorRgba, 1.0f, s)) shader->setShaderRgbaColor(fillColorOf(effect));
    } else if (const int kind = shaderKindOf(type, false); kind >= 0) {
        player->setShader(kind, intensityOf(effect), s);
    }
}

void ObjectAction::execActionObjectFilterEffectRemove(data::ObjectCommandObjectFilterEffectRemoveData* command) {
    Player* player = _object ? _object->getPlayer() : nullptr;
    if (!player || !command) return;
    const float s = secondsOf(command->getDuration300());
    for (int type = 0; type < Effect::kEffectTypeMax; ++type) {
        // Several kinds can be removed at once: a mask of 5 has bits 0 and 2 set, so types 0 and 2
        // go and the others stay.
        if (!(command->getRemoveBit() & (1 << type))) continue;
        if (type == Effect::kEffectTypeImage) player->removeExecActionSprite(s);
        else player->removeShader(shaderKindOf(type, false), s);
    }
}

// Works on the game's current scene, not on getScene() as the rotation, zoom and shake commands
// do. Layer index -1 means the background and all layers, -2 the background alone, and other
// indices are converted to a layer id.
void ObjectAction::execActionSceneEffect(data::ObjectCommandSceneEffectData* command) {
    Scene* scene = GameManager::getInstance()->getCurrentScene();
    if (!scene || !command || !command->getFilterEffect()) return;
    const int index = command->getLayerIndex();
    if (index == -1) {
        // The background is handled apart from the loop because id 0 is reached through
        // getSceneBackground, not through getSceneLayer.
        applySceneFilterEffect(scene, 0, command->getFilterEffect());
        DictElement* element = nullptr;
        CCDICT_FOREACH(scene->getSceneLayerList(), element) {
            applySceneFilterEffect(scene, static_cast<int>(element->getIntKey()), command->getFilterEffect());
        }
    } else {
        applySceneFilterEffect(scene, index == -2 ? 0 : data::layerIdOfIndex(index), command->getFilterEffect());
    }
}

// Layers are chosen as in execActionSceneEffect, so an effect can be taken off with the index that
// put it on. One duration serves all the kinds removed.
void ObjectAction::execActionSceneEffectRemove(data::ObjectCommandSceneEffectRemoveData* command) {
    Scene* scene = GameManager::getInstance()->getCurrentScene();
    if (!scene || !command) return;
    const float s = secondsOf(command->getDuration300());
    const int index = command->getLayerIndex();
    if (index == -1) {
        DictElement* element = nullptr;
        CCDICT_FOREACH(scene->getSceneLayerList(), element) {
            removeSceneFilterEffect(scene, static_cast<int>(element->getIntKey()), command->getRemoveBit(), s);
        }
        removeSceneFilterEffect(scene, 0, command->getRemoveBit(), s);
    } else {
        removeSceneFilterEffect(scene, index == -2 ? 0 : data::layerIdOfIndex(index), command->getRemoveBit(), s);
    }
}

// Ids other than 0 go to that layer and id 0 to the background. A layer or background that does
// not exist is quietly passed over, which lets the callers hand in ids unchecked.
void ObjectAction::applySceneFilterEffect(Scene* scene, int layerId, data::FilterEffect* effect) {
    if (!scene || !effect) return;
    const float s = secondsOf(effect->getDuration300());
    const int type = effect->getEffectType();
    if (layerId != 0) {
        SceneLayer* layer = scene->getSceneLayer(layerId);
        if (!layer) return;
        if (type == Effect::kEffectTypeImage) {
            // The sprite is placed at the acting object's centre, so an image needs that object;
            // the shader effects below work without one.
            if (effect->getImageId() < 0 || !_object) return;
            const Vec2 centre = Scene::getPositionCocos2dFromScene(_object->getCenterPosition(), scene);
            layer->createSceneSprite(effect->getImageId(), getImageOverlayOpacity(effect->getImageTransparency()),
                                     centre, s);
        } else if (type == Effect::kEffectTypeFill) {
            layer->setShader(Shader::ColorRgba, 1.0f, s);
            // A layer can hold a main and a sub shader of this kind. Both need the colour, and
            // each is tested because either may be absent.
            if (Shader* shader = layer->getShader(Shader::ColorRgba)) shader->setShaderRgbaColor(fillColorOf(effect));
            if (Shader* shader = layer->getShaderSub(Shader::ColorRgba)) shader->setShaderRgbaColor(fillColorOf(effect));
        } else if (const int kind = shaderKindOf(type, true); kind >= 0) {
            // True selects the mask kind for darkness, matching the removal for layers.
            scene->setShader(layerId, static_cast<Shader::ShaderKind>(kind), intensityOf(effect), s);
        }
        return;
    }
    SceneBackground* background = scene->getSceneBackground();
    if (!background) return;
    if (type == Effect::kEffectTypeImage) {
        if (effect->getImageId() < 0 || !_object) return;
        const Vec2 centre = Scene::getPositionCocos2dFromScene(_object->getCenterPosition(), scene);
        background->createSceneSprite(effect->getImageId(), getImageOverlayOpacity(effect->getImageTransparency()),
                                      centre, s);
    } else if (type == Effect::kEffectTypeFill) {
        background->setShader(Shader::ColorRgba, 1.0f, s);
        if (Shader* shader = background->getShader(Shader::ColorRgba)) shader->setShaderRgbaColor(fillColorOf(effect));
    } else if (const int kind = shaderKindOf(type, false); kind >= 0) {
        // The background uses the plain darkness kind, hence false here and in its removal.
        scene->setShader(0, static_cast<Shader::ShaderKind>(kind), intensityOf(effect), s);
    }
}

// The mask is read bit by bit as for an object's effects, with image overlays removed as sprites
// and the rest as shaders. The caller supplies seconds already converted.
void ObjectAction::removeSceneFilterEffect(Scene* scene, int layerId, int removeBit, float seconds) {
    if (!scene) return;
    if (layerId != 0) {
        SceneLayer* layer = scene->getSceneLayer(layerId);
        if (!layer) return;
        for (int type = 0; type < Effect::kEffectTypeMax; ++type) {
            if (!(removeBit & (1 << type))) continue;
            // Passes true as applySceneFilterEffect does for layers, so that darkness is removed
            // under its mask kind.
            if (type == Effect::kEffectTypeImage) layer->removeSceneSprite(seconds);
            else scene->removeShader(layerId, static_cast<Shader::ShaderKind>(shaderKindOf(type, true)), seconds);
        }
        return;
    }
    SceneBackground* background = scene->getSceneBackground();
    if (!background) return;
    for (int type = 0; type < Effect::kEffectTypeMax; ++type) {
        if (!(removeBit & (1 << type))) continue;
        if (type == Effect::kEffectTypeImage) background->removeSceneSprite(seconds);
        else scene->removeShader(0, static_cast<Shader::ShaderKind>(shaderKindOf(type, false)), seconds);
    }
}

// Type 0 brings the view back to its unturned state; other types turn it about z and flip it about
// y or x. The three requests are tested separately, so one command may turn and flip both ways
// together.
void ObjectAction::execActionSceneRotateFlip(data::ObjectCommandSceneRotateFlipData* command) {
    Scene* scene = getScene();
    Camera* camera = scene ? scene->getCamera() : nullptr;
    if (!command || !camera) return;
    // If the cocos2d camera node is missing, an update with zero elapsed time is run first;
    // centre() still tests for null afterwards.
    if (!camera->getCamera()) camera->update(0.0f);
    const float s = secondsOf(command->getDuration300());
    CameraRotation* x = camera->getCameraRotationX();
    CameraRotation* y = camera->getCameraRotationY();
    CameraRotation* z = camera->getCameraRotationZ();
    // The view turns about the middle of the screen.
    auto centre = [camera]() {
        if (cocos2d::Camera* node = camera->getCamera()) node->setAnchorPoint(Vec2(0.5f, 0.5f));
    };
    if (command->getType() == 0) {
        for (CameraRotation* timer : {z, y, x}) {
            // Axes already at 0 are left alone. isProcessing is not consulted here, so unlike a
            // turn or flip, a reset is also sent to an axis that is still moving.
            if (timer->getValue() == 0.0f) continue;
            centre();
            timer->setValue(0.0f, s);
        }
        return;
    }
    // A turn or a flip still under way ignores the request.
    if (command->getRotationFlag() && !z->isProcessing()) {
        centre();
        // The sign is reversed for absolute and relative turns alike: a rotation of 90 in the
        // record reaches the timer as -90.
        const auto rotation = static_cast<float>(-command->getRotation());
        if (command->getAbsoluteRotation()) z->setValue(rotation, s);
        else z->addValue(rotation, s);
    }
    if (command->getFlipX() && !y->isProcessing()) {
        centre();
        // A horizontal flip is a half turn about the vertical axis, hence the y timer. It toggles:
        // 0 goes to 180 and anything else returns to 0, so a second flip undoes the first.
        y->setValue(y->getValue() == 0.0f ? 180.0f : 0.0f, s);
    }
    if (command->getFlipY() && !x->isProcessing()) {
        centre();
        // The vertical flip toggles in the same way, but about the x axis.
        x->setValue(x->getValue() == 0.0f ? 180.0f : 0.0f, s);
    }
}

// Does nothing when the requested zoom is already in effect, so repeating the command starts no
// new transition.
void ObjectAction::execActionCameraAreaChange(data::ObjectCommandCameraAreaChangeData* command) {
    Scene* scene = getScene();
    Camera* camera = scene ? scene->getCamera() : nullptr;
    if (!command || !camera) return;
    const Vec2 zoom(static_cast<float>(command->getXRate()), static_cast<float>(command->getYRate()));
    // The camera keeps its zoom multiplied by the display ratio.
    const Vec2 ratio = camera->getDisplaySizeRatio();
    const Vec2 current = camera->getZoom();
    // The rates must be scaled by the ratio before comparing: with a ratio of 1.5, a rate of 2
    // matches a kept zoom of 3. The call below is given the unscaled rates.
    if (Vec2(zoom.x * ratio.x, zoom.y * ratio.y) == current) return;
    // The view zooms about the point it is heading for.
    camera->setZoom(camera->getCameraPosition()->getNextValue(), zoom, secondsOf(command->getDuration300()));
}

// A scene without a shake object ignores the command. The record is handed over whole, so its
// duration is not converted here.
void ObjectAction::execActionSceneShake(data::ObjectCommandSceneShakeData* command) {
    Scene* scene = getScene();
    if (command && scene && scene->getShake()) scene->getShake()->start(command);
}

} // namespace rimo
