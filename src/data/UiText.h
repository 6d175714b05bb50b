// The interface-text translation (the English words of menus and built-in names into the user's language)
// as the layers below the game manager reach it. The game manager installs its translation when it is
// made and removes it when it goes; without one, texts stay English.
#pragma once

namespace rimo::data {

class UiText {
public:
    // Returns the translation of text in a context, or text itself (the same pointer).
    using Translate = const char* (*)(const char* text, const char* context);

    static void setTranslate(Translate translate) { s_translate = translate; }
    static Translate getTranslate() { return s_translate; }

    // The translation of text in the empty context, or text itself when no translation is installed.
    static const char* tr(const char* text) { return s_translate && text ? s_translate(text, "") : text; }

private:
    static inline Translate s_translate = nullptr;
};

} // namespace rimo::data
