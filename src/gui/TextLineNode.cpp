/*
 * Turns one line of text into a row of labels and measures it. init walks the characters: a tag
 * read by readTag changes the current size or colour and shows nothing, while a character to show
 * takes a label at the running x. The size and colour can live with the caller, so
 * TextGui::readLines has to lay its lines out from top to bottom for a tag to reach the lines
 * below it. init may run again on the same node: labels and _glyphs records are matched by
 * position, so unchanged characters keep their labels.
 */
#include "gui/TextLineNode.h"

#include <algorithm>
#include <new>

#include "2d/Label.h"
#include "base/StringUtils.h"
#include "data/project/FontData.h"
#include "data/project/ProjectData.h"
#include "gui/FontManager.h"

using cocos2d::Color3B;
using cocos2d::Label;

namespace rimo {

namespace {

std::string toUtf8(const std::u32string& text) {
    std::string out;
    cocos2d::StringUtils::UTF32ToUTF8(text, out);
    return out;
}

// An empty tag goes back to the default size, a sign changes the current size and a plain number
// replaces it. From a size of 20, "+4" gives 24 (if kMaxTextSize allows it), "-30" gives 0 and
// "abc" gives the default.
int readSize(const std::string& content, int defaultSize, int currentSize) {
    int n = 0;
    int size = 0;
    if (content.empty()) {
        size = defaultSize;
    } else if (content[0] == '+' || content[0] == '-') {
        if (!data::ProjectData::isNumber(content.c_str() + 1, &n)) n = 0;
        // Added up as long long, so that a huge number in the tag cannot overflow an int before
        // the clamp.
        const long long next = content[0] == '+' ? static_cast<long long>(currentSize) + n
                                                 : static_cast<long long>(currentSize) - n;
        size = static_cast<int>(std::clamp<long long>(next, 0, TextLineNode::kMaxTextSize));
    } else {
        size = data::ProjectData::isNumber(content.c_str(), &n) ? n : defaultSize;
    }
    return std::clamp(size, 0, TextLineNode::kMaxTextSize);
}

bool readHexDigits(const std::string& digits, size_t width, Color3B& color) {
    int values[3] = {0, 0, 0};
    for (size_t k = 0; k < 3; ++k) {
        if (!data::ProjectData::isHexNumber(digits.substr(k * width, width).c_str(), &values[k]))
            return false;
        // One digit stands for a doubled one: f is 15 x 17 = 255, 8 is 8 x 17 = 136.
        if (width == 1) values[k] *= 17;
    }
    // Written only once all three parts are read, so a failed call leaves color untouched.
    color = Color3B(static_cast<GLubyte>(values[0]), static_cast<GLubyte>(values[1]),
                    static_cast<GLubyte>(values[2]));
    return true;
}

// Malformed content gives white, not the default colour, which only an empty tag restores. In the
// comma form each part is mended on its own: "300,0,x" gives (255, 0, 255), and parts after the
// third are ignored.
Color3B readColor(const std::string& content, const Color3B& defaultColor) {
    if (content.empty()) return defaultColor;
    Color3B color = Color3B::WHITE;
    if (content[0] == '#') {
        if (content.size() == 4 && readHexDigits(content.substr(1), 1, color)) return color;
        if (content.size() == 7 && readHexDigits(content.substr(1), 2, color)) return color;
        return Color3B::WHITE;
    }
    const std::vector<std::string> parts = data::ProjectData::stringSplit(content, ',');
    if (parts.size() < 3) return Color3B::WHITE;
    int rgb[3];
    for (size_t k = 0; k < 3; ++k) {
        int n = 0;
        rgb[k] = data::ProjectData::isNumber(parts[k].c_str(), &n) ? std::clamp(n, 0, 255) : 255;
    }
    return Color3B(static_cast<GLubyte>(rgb[0]), static_cast<GLubyte>(rgb[1]), static_cast<GLubyte>(rgb[2]));
}

} // namespace

TextLineNode* TextLineNode::create(const std::string& text, data::FontData* fontData, int letterSpacing,
                                   int defaultSize, const Color3B& defaultColor, int* currentSize,
                                   Color3B* currentColor) {
    auto* node = new (std::nothrow) TextLineNode();
    if (node &&
        node->init(text, fontData, letterSpacing, defaultSize, defaultColor, currentSize, currentColor)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

// Looks at the first byte only: whatever is not printable ASCII counts as wide, control characters
// included.
bool TextLineNode::isZenkaku(const std::string& text) {
    if (text.empty()) return false;
    const auto c = static_cast<unsigned char>(text[0]);
    return c < 0x20 || c > 0x7e;
}

// On success end is the index of the closing bracket, from which the caller's loop steps on. On
// false nothing is changed, and the caller shows the backslash as an ordinary character; a tag
// that is never closed therefore appears as text.
bool TextLineNode::readTag(const std::u32string& text, size_t i, int defaultSize, const Color3B& defaultColor,
                           int& size, Color3B& color, size_t& end) {
    if (i + 2 >= text.size() || text[i] != U'\\' || text[i + 2] != U'[') return false;
    const char32_t kind = text[i + 1];
    if (kind != U'S' && kind != U'C') return false;
    const size_t close = text.find(U']', i + 3);
    if (close == std::u32string::npos) return false;
    const std::string content = toUtf8(text.substr(i + 3, close - i - 3));
    if (kind == U'S')
        size = readSize(content, defaultSize, size);
    else
        color = readColor(content, defaultColor);
    end = close;
    return true;
}

bool TextLineNode::init(const std::string& text, data::FontData* fontData, int letterSpacing, int defaultSize,
                        const Color3B& defaultColor, int* currentSize, Color3B* currentColor) {
    if (!Node::init()) return false;
    FontManager* fonts = FontManager::getInstance();
    int sizeStore = defaultSize;
    Color3B colorStore = defaultColor;
    // Bound to the caller's variables when given, so a tag's effect outlasts this line; otherwise
    // each call starts from the defaults.
    int& size = currentSize ? *currentSize : sizeStore;
    Color3B& color = currentColor ? *currentColor : colorStore;
    const bool imageFont = fontData && fontData->getImageFontFlag();
    if (text.empty()) {
        // Only the children go: the labels stay in the node list for a later text.
        removeAllChildren();
        _width = 0.0f;
        setContentSize(cocos2d::Size(0.0f, imageFont ? fonts->getImageFontHeight(fontData) : 0.0f));
        return true;
    }
    std::u32string chars;
    if (!cocos2d::StringUtils::UTF8ToUTF32(text, chars)) {
        removeAllChildren();
        _width = 0.0f;
        setContentSize(cocos2d::Size::ZERO);
        return true;
    }
    if (!getNodeList()) setNodeList(cocos2d::__Array::create());
    cocos2d::__Array* labels = getNodeList();
    // The cell width of an image font whose characters have their own widths (0: none).
    const int cellWidth =
        imageFont && !fontData->getFixedWidth() ? static_cast<int>(fonts->getImageFontWidth(fontData)) : 0;
    float x = 0.0f;
    float h = 0.0f;
    float firstWidth = 0.0f;
    ssize_t shown = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        const size_t start = i;
        // Each label shows one character.
        const char32_t one = chars[i];
        // Tested before the tags: a doubled backslash shows one and uses up both, so the second
        // cannot open a tag. start still holds the first one's index.
        if (chars[i] == U'\\' && i + 1 < chars.size() && chars[i + 1] == U'\\') {
            ++i;
        } else if (size_t end = 0; readTag(chars, i, defaultSize, defaultColor, size, color, end)) {
            i = end;
            continue;
        }
        Label* reuse =
            shown < labels->count() ? static_cast<Label*>(labels->getObjectAtIndex(shown)) : nullptr;
        const auto index = static_cast<size_t>(shown);
        const bool same = reuse && index < _glyphs.size() && _glyphs[index].label == reuse &&
                          _glyphs[index].character == one && _glyphs[index].font == fontData &&
                          _glyphs[index].baseSize == defaultSize && _glyphs[index].size == size;
        // Another character in the same font and size: only the label's text changes.
        const bool sameFace = !same && !imageFont && reuse && index < _glyphs.size() &&
                              _glyphs[index].label == reuse && _glyphs[index].font == fontData &&
                              _glyphs[index].baseSize == defaultSize && _glyphs[index].size == size;
        Label* label = reuse;
        // If the text cannot be replaced in place, the branch below sets the label up in full.
        // Image fonts go there too, as their width scale depends on the character.
        if (sameFace && fonts->setTextInPlace(reuse, toUtf8(std::u32string(1, one)), fontData)) {
            _glyphs[index].character = one;
        } else if (!same) {
            // Set up anew (or failed): whatever the label showed before is gone.
            if (index < _glyphs.size()) _glyphs[index].label = nullptr;
            const std::string character = toUtf8(std::u32string(1, one));
            label = fonts->createOrSetWithFontData(character, fontData, defaultSize, size, reuse);
            // The character is skipped without advancing shown or x, so the next one takes its
            // place.
            if (!label) continue;
            if (!reuse) labels->addObject(label);
            if (imageFont && !fontData->getFixedWidth()) {
                const int w = isZenkaku(character) ? fontData->getZenkakuWidth() : fontData->getHankakuWidth();
                const float f = cellWidth > 0 ? static_cast<float>(w) / static_cast<float>(cellWidth) : 0.0f;
                // With a 16 pixel cell and a width of 8 the scale is halved. Since this
                // multiplies, it must run only after a set-up: repeated on a kept label it would
                // halve it again.
                label->setScaleX(label->getScaleX() * f);
            }
            if (_glyphs.size() <= index) _glyphs.resize(index + 1, Glyph{nullptr, 0, nullptr, 0, 0});
            _glyphs[index] = Glyph{label, one, fontData, defaultSize, size};
        }
        ++shown;
        // The colour only where it changes: setting it walks the label's quads.
        if (label->getColor() != color || label->getDisplayedColor() != color) label->setColor(color);
        label->setAnchorPoint(cocos2d::Vec2(0.0f, 1.0f));
        label->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
        label->setPosition(x, 0.0f);
        const cocos2d::Size& extent = label->getContentSize();
        // The content size is unscaled, so the scale is applied here for the next label to start
        // where this one ends.
        x += extent.width * label->getScaleX();
        if (start == 0) firstWidth = x;
        if (i + 1 < chars.size()) x += static_cast<float>(letterSpacing);
        h = std::max(h, extent.height * label->getScaleY());
    }
    // The children are the shown labels in order; a line that shows the same labels keeps them.
    const cocos2d::Vector<cocos2d::Node*>& children = getChildren();
    bool same = children.size() == shown;
    for (ssize_t k = 0; same && k < shown; ++k) same = children.at(k) == labels->getObjectAtIndex(k);
    if (!same) {
        // Labels beyond shown remain in the node list without being children, ready for a longer
        // text.
        removeAllChildren();
        for (ssize_t k = 0; k < shown; ++k) addChild(static_cast<Label*>(labels->getObjectAtIndex(k)));
    }
    // Negative letter spacing can pull x to zero or below: two characters 10 wide with a spacing
    // of -25 end at -5, and the line then takes the first one's width, 10.
    _width = x > 0.0f ? x : firstWidth;
    setContentSize(cocos2d::Size(_width, h));
    return true;
}

} // namespace rimo
