// Small interfaces shared by drawing nodes: a texture with its blend function, and something that can be
// started and stopped.
#pragma once

#include "base/Types.h"

NS_CC_BEGIN

class Texture2D;

class TextureProtocol {
public:
    virtual ~TextureProtocol() = default;
    virtual Texture2D* getTexture() const = 0;
    virtual void setTexture(Texture2D* texture) = 0;
    virtual const BlendFunc& getBlendFunc() const = 0;
    virtual void setBlendFunc(const BlendFunc& blendFunc) = 0;
};

class PlayableProtocol {
public:
    virtual ~PlayableProtocol() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
};

NS_CC_END
