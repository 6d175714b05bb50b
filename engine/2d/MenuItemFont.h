// The default font of text menu items: start-up sets it, menus made later read it.
#pragma once

#include <string>

#include "base/Macros.h"

NS_CC_BEGIN

class MenuItemFont {
public:
    static void setFontName(const std::string& name);
    static const std::string& getFontName();
    static void setFontSize(int size);
    static int getFontSize();
};

NS_CC_END
