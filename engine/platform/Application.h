// The program's application object. The program derives its delegate from it: the engine asks the
// delegate for its GL context attributes, then runs its start-up, then the director's loop until the
// director ends or the window closes.
#pragma once

#include <string>

#include "base/Macros.h"

NS_CC_BEGIN

// Languages as numbers (the action log records the user's language this way).
enum class LanguageType {
    ENGLISH = 0,
    CHINESE,
    FRENCH,
    ITALIAN,
    GERMAN,
    SPANISH,
    DUTCH,
    RUSSIAN,
    KOREAN,
    JAPANESE,
    HUNGARIAN,
    PORTUGUESE,
    ARABIC,
    NORWEGIAN,
    POLISH,
    TURKISH,
    UKRAINIAN,
    ROMANIAN,
    BULGARIAN,
    BELARUSIAN,
};

class Application {
public:
    Application();
    virtual ~Application();
    // The application made last, or null.
    static Application* getInstance();

    // Sets the GL context attributes (GLView::setGLContextAttrs) before any window exists.
    virtual void initGLContextAttrs() {}
    // Start-up. False ends the program without running the loop.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    // initGLContextAttrs, start-up, then the director's loop. 0 after the loop ended; 1 when start-up
    // failed (a director that start-up told to end is ended first, closing its window).
    int run();

    // The user's language from the POSIX locale (LC_ALL, LC_MESSAGES, LANG).
    LanguageType getCurrentLanguage() const;
    // The language of a locale's language code ("ja", "pt_BR", ...); ENGLISH for any code not listed.
    static LanguageType languageTypeFromCode(const std::string& code);

private:
    static Application* s_instance;
};

NS_CC_END
