// What shown images and movies share: where a picture goes (at its object, at a connection point, or
// aligned in the scene area), which layer it is attached to, how it follows its object, and the stops of
// objects and of the game that it holds while it is listed. Scene coordinates have y down; the results
// that go to nodes are engine coordinates (y up).
#pragma once

#include "base/Array.h"
#include "base/Ref.h"
#include "math/Vec2.h"
#include "scene/SceneLayer.h"

namespace cocos2d {
class Node;
}

namespace rimo {

class Object;
class Scene;

namespace media {

// The settings of a placement, as both show commands give them.
struct Placement {
    int positionType = 0;
    bool useConnect = false;
    int connectId = -1;
    int vertAlign = 0;
    int horzAlign = 0;
    int adjustX = 0;
    int adjustY = 0;
};

// The game's current scene; null while there is none.
Scene* currentScene();
// Whether the object lives on a menu layer.
bool isOnMenuLayer(Object* object);
// The kind of layer the object lives on (scene layers when it has none).
SceneLayer::EnumType layerKind(Object* object);

// The position in scene coordinates, adjust included, of a picture of size s for the object; false when a
// connection point is asked for that the object's current frame lacks. area is the area the scene
// alignment (position type 2) works in.
bool scenePosition(Object* object, const Placement& placement, const cocos2d::Size& s,
                   const cocos2d::Size& area, cocos2d::Vec2& out);
// The scene size of the current scene (0 x 0 without one).
cocos2d::Size sceneArea();

// The layer id a picture goes to: the object's own, or with priority the scene background (0) or the
// current scene's front layer (most front).
int pictureLayerId(Object* object, bool priority, bool mostFront);
// The node of a layer id of the current scene: 0 its background, above 0 its scene layer with that id;
// null below 0 or when the scene has no such layer.
cocos2d::Node* sceneLayerNode(int layerId);

// Where a following picture stands now: start + (d.x, -d.y), d = the object's centre - its centre at start.
cocos2d::Vec2 followPosition(const cocos2d::Vec2& start, const cocos2d::Vec2& startObject, Object* object);

// The objects a show command makes pictures for: the object, or with position type 1 each object of its
// kind of layer that has locked it.
cocos2d::__Array* targetObjects(Object* object, int positionType);
// The id of the object's current action (-1 without one).
int currentActionId(Object* object);

// Holds every object of the current scene on the object's kind of layer still (wait -1), and the game.
void holdStops(Object* object, bool stopObject, bool stopGame);
// Releases (wait 0) what item held, unless another listed image or movie still holds the same.
void releaseStops(const cocos2d::Ref* item, Object* object, bool stopObject, bool stopGame);
// Whether a listed image or movie other than except holds the objects of that kind of layer still, or
// the game.
bool othersStopObjects(const cocos2d::Ref* except, SceneLayer::EnumType kind);
bool othersStopGame(const cocos2d::Ref* except);

} // namespace media
} // namespace rimo
