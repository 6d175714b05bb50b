// File utilities of the Linux platform. The player's resource reader derives from it.
#pragma once

#include "platform/FileUtils.h"

NS_CC_BEGIN

class FileUtilsLinux : public FileUtils {
public:
    FileUtilsLinux();
    bool init() override;
    std::string getWritablePath() const override;
};

NS_CC_END
