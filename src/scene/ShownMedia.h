// What the running game asks of the images and movies that the Show Image and Show Movie commands show:
// the commands add them, a removed object drops its own, the scene's frame steps them once, and the layer
// capture asks for the nodes to draw just behind or just in front of an object. The images and movies
// (src/media) implement these and register when they are made; with none registered, nothing is shown.
#pragma once

#include <vector>

namespace cocos2d {
class Node;
}

namespace rimo {

class Object;
namespace data {
class ObjectCommandImageShowData;
class ObjectCommandMovieShowData;
} // namespace data

class ShownImages {
public:
    virtual ~ShownImages() = default;

    virtual void addImage(Object* object, data::ObjectCommandImageShowData* settings) = 0;
    virtual void update(float dt) = 0;
    // Every image of the object leaves.
    virtual void removeImage(Object* object) = 0;
    // Appends the nodes of the object's images drawn with it (not in a layer of their own), behind it or in
    // front of it, in drawing order.
    virtual void getCompanionNodes(Object* object, bool behind, std::vector<cocos2d::Node*>& nodes) const = 0;
    // False when no image is shown: a walk over the objects need not ask for each one's nodes.
    virtual bool anyShown() const { return true; }

    // The registered images (not owned); null for none.
    static ShownImages* getCurrent() { return s_current; }
    static void setCurrent(ShownImages* images) { s_current = images; }

private:
    static inline ShownImages* s_current = nullptr;
};

class ShownMovies {
public:
    virtual ~ShownMovies() = default;

    virtual void addMovie(Object* object, data::ObjectCommandMovieShowData* settings) = 0;
    virtual void update(float dt) = 0;
    // Every movie of the object leaves.
    virtual void removeMovie(Object* object) = 0;
    // As ShownImages::getCompanionNodes, for movies: a movie's black plate (when it has one), then its video.
    virtual void getCompanionNodes(Object* object, bool behind, std::vector<cocos2d::Node*>& nodes) const = 0;
    // False when no movie is shown.
    virtual bool anyShown() const { return true; }

    // The registered movies (not owned); null for none.
    static ShownMovies* getCurrent() { return s_current; }
    static void setCurrent(ShownMovies* movies) { s_current = movies; }

private:
    static inline ShownMovies* s_current = nullptr;
};

} // namespace rimo
