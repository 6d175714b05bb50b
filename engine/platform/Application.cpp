/*
 * Keeps a process-wide pointer to the newest application and takes a program from start-up into
 * the director's loop. The subclass hooks come in a fixed order, and the loop is entered only when
 * start-up succeeds. Separately, it maps a locale name to a LanguageType by its leading language
 * code alone.
 */
#include "platform/Application.h"

#include <cctype>

#include "base/Director.h"
#include "platform/UserLanguage.h"

NS_CC_BEGIN

Application* Application::s_instance = nullptr;

Application::Application() {
    s_instance = this;
}

Application::~Application() {
    // A newer application may have taken the slot, and it must stay reachable when an older one is
    // destroyed.
    if (s_instance == this) s_instance = nullptr;
}

Application* Application::getInstance() {
    return s_instance;
}

int Application::run() {
    initGLContextAttrs();
    Director* director = Director::getInstance();
    if (!applicationDidFinishLaunching()) {
        // the frame that sees the end purges the director and closes its window
        if (director->isEnding()) director->mainLoop(0.0f);
        return 1;
    }
    Director::getInstance()->runLoop();
    return 0;
}

LanguageType Application::getCurrentLanguage() const {
    return languageTypeFromCode(getUserLanguageShortName());
}

LanguageType Application::languageTypeFromCode(const std::string& code) {
    struct Entry {
        const char* code;
        LanguageType type;
    };
    static const Entry kLanguages[] = {
        {"en", LanguageType::ENGLISH},  {"zh", LanguageType::CHINESE},   {"fr", LanguageType::FRENCH},
        {"it", LanguageType::ITALIAN},  {"de", LanguageType::GERMAN},    {"es", LanguageType::SPANISH},
        {"nl", LanguageType::DUTCH},    {"ru", LanguageType::RUSSIAN},   {"ko", LanguageType::KOREAN},
        {"ja", LanguageType::JAPANESE}, {"hu", LanguageType::HUNGARIAN}, {"pt", LanguageType::PORTUGUESE},
        {"ar", LanguageType::ARABIC},   {"nb", LanguageType::NORWEGIAN}, {"no", LanguageType::NORWEGIAN},
        {"pl", LanguageType::POLISH},   {"tr", LanguageType::TURKISH},   {"uk", LanguageType::UKRAINIAN},
        {"ro", LanguageType::ROMANIAN}, {"bg", LanguageType::BULGARIAN}, {"be", LanguageType::BELARUSIAN},
    };
    // Cuts at the first separator: "pt_BR.UTF-8" gives "pt". With no separator the search yields
    // npos and the whole code is kept.
    std::string language = code.substr(0, code.find_first_of("_-.@"));
    // The table is in lower case. The cast matters because tolower is undefined for negative char
    // values.
    for (char& c : language)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Entry& entry : kLanguages) {
        if (language == entry.code) return entry.type;
    }
    return LanguageType::ENGLISH;
}

NS_CC_END
