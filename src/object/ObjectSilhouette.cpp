/*
 * Keeps a second player in step with an object's own player and draws it between two render
 * commands that switch alpha writing off and on again. init makes the copy and runs update at
 * once, which takes over the transform and frame and sets up the filter through updateShader.
 * Later calls return early when there is no copy.
 */
#include "object/ObjectSilhouette.h"

#include <algorithm>

#include "2d/Sprite.h"
#include "animation/Player.h"
#include "app/GameManager.h"
#include "data/project/ProjectData.h"
#include "effects/RenderTexture.h"
#include "effects/RenderTextureCtrl.h"
#include "effects/Shader.h"
#include "object/Object.h"
#include "platform/GL.h"
#include "renderer/Renderer.h"

using namespace cocos2d;

namespace rimo {

ObjectSilhouetteImage* ObjectSilhouetteImage::create(Object* object) {
    auto* silhouette = new ObjectSilhouetteImage();
    if (silhouette->init(object)) {
        // The caller gets an autoreleased object and must retain it to keep it.
        silhouette->autorelease();
        return silhouette;
    }
    delete silhouette;
    return nullptr;
}

bool ObjectSilhouetteImage::init(Object* object) {
    _object = object;
    data::ProjectData* project = GameManager::getInstance()->getProjectData();
    data::ObjectData* type = object ? object->getObjectData() : nullptr;
    data::AnimationData* animation = project && type ? project->getAnimationData(type->getAnimationId()) : nullptr;
    // A null object ends here as well, so the code that reads _object runs only when there is a
    // copy and therefore an object.
    if (!animation) return true;
    _copy = Player::create(animation);
    if (!_copy) return true;
    object->addChild(_copy);
    _copy->setVisible(false);
    update(0.0f);
    return true;
}

void ObjectSilhouetteImage::update(float) {
    if (!_copy) return;
    Player* source = _object->getPlayer();
    if (source) {
        _copy->setCenterRotation(source->getCenterRotation());
        _copy->setRotation(source->getRotation());
        _copy->setPosition(source->getPosition(), false);
        _copy->setScale(source->getScaleX(), source->getScaleY());
    }
    playObjectFrame(_copy, source, _object->getCurrentAnimMotionId(), _object->getCurrentAnimDirectionId(), true);
    updateShader();
    // Updates with zero time, after the frame and shader are set, so the copy takes them on
    // without advancing.
    _copy->update(0.0f);
}

void ObjectSilhouetteImage::updateShader() {
    // A filter already present ends the call, so colour and blending are chosen when it is first
    // made.
    if (!_copy || _copy->getShader(Shader::ColorShilhouetteimage)) return;
    Shader* shader = _copy->setShader(Shader::ColorShilhouetteimage, 1.0f, 0.0f);
    data::ObjectAroundCharacterViewSettingData* s = _object->getObjectData()->getAroundCharacterViewSetting();
    if (!shader || !s) return;
    // Clamps before narrowing: 300 becomes 255, where a bare cast would wrap it to 44.
    auto byte = [](int v) { return static_cast<GLubyte>(std::max(0, std::min(255, v))); };
    shader->setShaderRgbaColor(Color4B(byte(s->getFillR()), byte(s->getFillG()), byte(s->getFillB()), byte(s->getFillA())));
    RenderTextureCtrl* chain = _copy->getRenderTexture();
    RenderTexture* last = chain ? chain->getLastRenderTexture() : nullptr;
    Sprite* sprite = last ? last->getRenderTextureNode() : nullptr;
    if (!sprite) return;
    // Multiplying gives source times target, so 0.5 over 0.8 gives 0.4. The other mode adds the
    // source to the target weakened by the source's alpha.
    sprite->setBlendFunc(s->getMultiplyFill() ? BlendFunc{GL_ZERO, GL_SRC_COLOR}
                                              : BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
}

void ObjectSilhouetteImage::visit(Renderer* renderer, const Mat4& transform) {
    if (!_copy || !_copy->isVisible()) return;
    // The colour lands on the target while its alpha stays as it was.
    _beforeCommand.init(_copy->getGlobalZOrder());
    // The function runs when the renderer reaches the command, not here. The renderer holds a
    // pointer until then, so the commands are members and not locals.
    _beforeCommand.func = [] { glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE); };
    renderer->addCommand(&_beforeCommand);
    _copy->visit(renderer, transform, 0);
    // The same global z as the copy keeps this command behind the copy's drawing, so the mask is
    // restored for whatever follows.
    _afterCommand.init(_copy->getGlobalZOrder());
    _afterCommand.func = [] { glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE); };
    renderer->addCommand(&_afterCommand);
}

void ObjectSilhouetteImage::setVisible(bool visible) {
    if (_copy) _copy->setVisible(visible);
}

}  // namespace rimo
