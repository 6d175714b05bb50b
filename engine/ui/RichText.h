// Rich-text defaults: the font name rich texts use when an element names none.
#pragma once

#include <string>

#include "base/Macros.h"

NS_CC_BEGIN

namespace ui {

class RichText {
public:
    static void setFontName(const std::string& name);
    static const std::string& getFontName();
};

} // namespace ui

NS_CC_END
