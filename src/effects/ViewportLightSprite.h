// One viewport or light setting of one object: a sprite whose texture is the setting's fan (a circular
// sector, possibly scaled, turned and with soft edges) drawn into pixels once, and the same fan as a polygon
// that follows the sprite for hit tests. While its switch is on it shows on its scene layer (tinted by its
// colour) and, drawn into the layer's light mask, keeps the lit area out of the layer's darkness; as a
// viewport it tells whether another object's walls lie inside it.
//
// Angles: the setting's rotation is degrees clockwise from up, its opening degrees. Positions are layer
// space (engine orientation, y up). Scales are percent in the setting.
#pragma once

#include <vector>

#include "2d/Sprite.h"
#include "base/RefPtr.h"
#include "collision/PolygonShape.h"
#include "data/Record.h"
#include "data/object/ObjectViewportLightSettingData.h"
#include "effects/TimerColor.h"

namespace rimo {

class Object;

class ViewportLightSprite : public cocos2d::Sprite {
public:
    // Null when the setting makes no picture (a radius or a scale too small or too large, no opening:
    // one log line) or the texture can't be made.
    static ViewportLightSprite* create(Object* object, data::ObjectViewportLightSettingData* setting);
    ~ViewportLightSprite() override;

    virtual bool init(Object* object, data::ObjectViewportLightSettingData* setting);

    RIMO_PROPERTY(data::ObjectViewportLightSettingData*, objectViewportLightSettingData, ObjectViewportLightSettingData)
    RIMO_PROPERTY(PolygonShape*, lightShape, LightShape)
    RIMO_PROPERTY(TimerColor*, intensityColor, IntensityColor)

public:
    Object* getObject() const { return _object.get(); }
    // Follows the object's anchor point, shows while the switch holds, steps the tint.
    void update(float dt) override;
    // With the intensity option, the tint follows the layer's darkness (0 to 1).
    void updateDarkShader(float darkness);
    // The switch holds and a wall area of the object overlaps the fan.
    bool intersects(Object* object);
    // The pixels of the texture: RGBA, rows from the top.
    const std::vector<unsigned char>& getPixels() const { return _pixels; }

    // The fan's pixels for a setting (width and height out); empty when the setting makes no picture.
    static std::vector<unsigned char> createTexture(const data::ObjectViewportLightSettingData* setting, int& width,
                                                    int& height);

protected:
    ViewportLightSprite() = default;

private:
    bool checkSwitch() const;

    cocos2d::RefPtr<Object> _object;
    std::vector<unsigned char> _pixels;
};

} // namespace rimo
