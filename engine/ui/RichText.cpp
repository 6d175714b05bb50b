/*
 * Keeps one process-wide font name, "Helvetica" until setFontName replaces it, made at the first
 * call.
 */
#include "ui/RichText.h"

NS_CC_BEGIN

namespace ui {

namespace {
std::string& fontName() {
    static std::string name = "Helvetica";
    return name;
}
} // namespace

void RichText::setFontName(const std::string& name) {
    fontName() = name;
}
const std::string& RichText::getFontName() {
    return fontName();
}

} // namespace ui

NS_CC_END
