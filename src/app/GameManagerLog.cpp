// The game manager's log files.
#include "app/GameManager.h"

#include "app/ActionLog.h"

// Shared by all managers and passed with each action line; it stays 0 until setLogNumber changes
// it.
int GameManager::mLogNumber = 0;

void GameManager::actionLog(bool withTime, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = withTime ? rimo::ActionLog::timePrefixNow() : std::string();
    line += rimo::ActionLog::oneLine(rimo::ActionLog::vformat(format, args));
    // The arguments may be released only now, after vformat has read them.
    va_end(args);
    line += '\n';
    rimo::ActionLog::actionLog().write(line, mLogNumber);
}

// Unlike actionLog, the time prefix is unconditional and no log number is passed to the write.
void GameManager::debugLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = rimo::ActionLog::timePrefixNow();
    line += rimo::ActionLog::oneLine(rimo::ActionLog::vformat(format, args));
    va_end(args);
    line += '\n';
    rimo::ActionLog::debugLog().write(line);
}

void GameManager::setLogNumber(int number) {
    mLogNumber = number;
}
