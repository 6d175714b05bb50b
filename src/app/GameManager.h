// The process-wide game manager. This declaration holds the logs, the user-interface translation and the
// editor locale; the rest of the manager is added beside them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/Ref.h"

class GameManager : public cocos2d::Ref {
public:
    // One translation of an English text.
    struct LocaleText {
        std::string locale; // "ja_JP", "zh_CN", ...
        std::string text;
    };
    using TranslationMap = std::map<std::string, std::map<std::string, std::vector<LocaleText>>>;

    static GameManager* getInstance();
    // Tears the manager down; empties the translation table even when there is no manager.
    static void purge();

    // Writes one line to the action log ("action_log.txt", or "action_log%d.txt" with mLogNumber above 0),
    // with the local time prefix when withTime is set. The first line of a run replaces the file.
    static void actionLog(bool withTime, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    // Writes one line, always with the time prefix, to "rimo_debug.txt".
    static void debugLog(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;
    static void setLogNumber(int number);

    // The translation of an English interface text for the editor locale, or text itself (the same
    // pointer) when there is none. A context that isn't known falls back to the empty context.
    static const char* tr(const char* text, const char* context = "");

    virtual ~GameManager();

    CC_SYNTHESIZE_PASS_BY_REF(std::string, _editorLocale, EditorLocale);

public:
    static int mLogNumber;
    static TranslationMap _translationMap;

protected:
    GameManager();

    static GameManager* _gameManager;
};
