// The engine's configuration: its version and what the GL context offers, known once a context exists.
#pragma once

#include <string>

#include "base/Macros.h"

NS_CC_BEGIN

class Configuration {
public:
    static Configuration* getInstance();
    static void destroyInstance();

    // Reads the limits and extensions of the current GL context. Call it once a context is current.
    void gatherGPUInfo();

    // 0 until gatherGPUInfo() ran.
    int getMaxTextureSize() const { return _maxTextureSize; }
    int getMaxTextureUnits() const { return _maxTextureUnits; }
    bool supportsNPOT() const { return _supportsNPOT; }
    bool checkForGLExtension(const std::string& name) const;

    // One "key: value" line per value.
    std::string getInfo() const;

private:
    Configuration() = default;

    static Configuration* s_sharedConfiguration;

    bool _gathered = false;
    std::string _vendor;
    std::string _renderer;
    std::string _version;
    std::string _extensions;
    int _maxTextureSize = 0;
    int _maxTextureUnits = 0;
    bool _supportsNPOT = false;
};

NS_CC_END
