// The silhouette of a character covered by tiles or by objects in front of it: a copy of the object's current
// pose and frame, tinted by the silhouette filter in the type's around-character colour (multiplied onto what
// lies below, or laid over it), drawn without touching the target's alpha. The copy is a hidden child of the
// object and is drawn only through visit, between setVisible(true) and setVisible(false) by the object.
#pragma once

#include "base/Ref.h"
#include "math/Mat4.h"
#include "renderer/CustomCommand.h"

namespace cocos2d {
class Renderer;
}

namespace rimo {

class Object;
class Player;

class ObjectSilhouetteImage : public cocos2d::Ref {
public:
    static ObjectSilhouetteImage* create(Object* object);
    ~ObjectSilhouetteImage() override = default;
    // Always true; without the type's animation there is no copy and the rest does nothing.
    virtual bool init(Object* object);
    // Takes the object's look and frame; dt is not used.
    void update(float dt);
    // Makes the silhouette filter and the blend function once.
    void updateShader();
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform);
    void setVisible(bool visible);
    Player* getCopy() const { return _copy; }

private:
    Object* _object = nullptr;
    // Owned by the node tree.
    Player* _copy = nullptr;
    cocos2d::CustomCommand _beforeCommand;
    cocos2d::CustomCommand _afterCommand;
};

}  // namespace rimo
