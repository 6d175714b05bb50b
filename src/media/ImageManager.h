// The images the Show Image command shows, in the order they were added. The scene's frame steps them once
// per frame (also in frames in which the scene waits): while an image or a movie holds the game, only the
// first game-holding image is updated; then every closed image is removed. Removing an image releases
// its stops only when no other listed image or movie holds the same. The layer capture asks for the images
// of each object to draw them behind or in front of it.
#pragma once

#include "base/Array.h"
#include "base/Ref.h"
#include "data/Record.h"
#include "media/Image.h"
#include "scene/ShownMedia.h"

namespace rimo {
class GameSubsystem;
class Object;
namespace data {
class ObjectCommandImageShowData;
}
} // namespace rimo

// The running game reaches it as its shown images (rimo::ShownImages): it registers when made and leaves
// when purged.
class ImageManager : public cocos2d::Ref, public rimo::ShownImages {
public:
    static ImageManager* getInstance();
    // The manager if it exists; never makes one.
    static ImageManager* peekInstance() { return s_instance; }
    static void purge();
    // The images as the game manager makes and purges them; start-up registers it.
    static rimo::GameSubsystem* gameSubsystem();

    RIMO_PROPERTY(cocos2d::__Array*, imageList, ImageList)

public:
    // The Show Image command of the object.
    void addImage(rimo::Object* object, rimo::data::ObjectCommandImageShowData* settings);
    void update(float dt);
    // Every image of the object leaves.
    void removeImage(rimo::Object* object);
    void getCompanionNodes(rimo::Object* object, bool behind, std::vector<cocos2d::Node*>& nodes) const;
    bool anyShown() const { return getImageList() && getImageList()->count() > 0; }
    // A new array of the object's images, in list order.
    cocos2d::__Array* getImageArray(rimo::Object* object) const;
    bool checkGameStop() const { return getImageCheckGameStop() != nullptr; }
    // The first listed image that holds the game (the movies ask it too).
    rimo::Image* getImageCheckGameStop() const;

private:
    ImageManager();
    bool attach(rimo::Image* image, rimo::Object* executing);
    void removeImage(rimo::Image* image);

    static ImageManager* s_instance;
};
