/*
 * Holds one process-wide font name and size; the name is built on first use, so static
 * initialisers elsewhere can already call these functions.
 */
#include "2d/MenuItemFont.h"

NS_CC_BEGIN

namespace {
std::string& fontName() {
    static std::string name = "Marker Felt";
    return name;
}
int s_fontSize = 32;
} // namespace

void MenuItemFont::setFontName(const std::string& name) {
    fontName() = name;
}
const std::string& MenuItemFont::getFontName() {
    return fontName();
}
void MenuItemFont::setFontSize(int size) {
    s_fontSize = size;
}
int MenuItemFont::getFontSize() {
    return s_fontSize;
}

NS_CC_END
