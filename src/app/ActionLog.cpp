#include "app/ActionLog.h"

#include <utility>
#include <vector>

#include "platform/FileUtils.h"

namespace rimo {

ActionLog::ActionLog(std::string fileName, std::string numberedFormat)
    : _fileName(std::move(fileName)), _numberedFormat(std::move(numberedFormat)) {}

ActionLog::~ActionLog() {
    close();
}

ActionLog& ActionLog::actionLog() {
    // Never destroyed, so that lines logged by other objects' destructors at exit are still safe to write.
    static auto* log = new ActionLog("action_log.txt", "action_log%d.txt");
    return *log;
}

ActionLog& ActionLog::debugLog() {
    static auto* log = new ActionLog("rimo_debug.txt", "");
    return *log;
}

void ActionLog::setFolders(const std::string& folder, const std::string& fallbackFolder) {
    std::lock_guard<std::mutex> lock(_mutex);
    _folder = folder;
    _fallbackFolder = fallbackFolder;
    _openFailed = false;
    if (_file) {
        std::fclose(_file);
        _file = nullptr;
    }
}

std::string ActionLog::fileNameFor(int number) const {
    if (number <= 0 || _numberedFormat.empty()) return _fileName;
    char name[256];
    std::snprintf(name, sizeof(name), _numberedFormat.c_str(), number);
    return name;
}

bool ActionLog::open(int number) {
    const std::string name = fileNameFor(number);
    const char* mode = _wroteFirstLine ? "a" : "w";
    std::string folders[2] = {_folder, _fallbackFolder};
    if (folders[0].empty()) folders[0] = cocos2d::FileUtils::getInstance()->getApplicationPath();
    if (folders[1].empty()) folders[1] = cocos2d::FileUtils::getInstance()->getWritablePath() + "save/";
    for (int i = 0; i < 2; ++i) {
        if (i == 1) {
            if (folders[1] == folders[0]) break;
            cocos2d::FileUtils::getInstance()->createDirectory(folders[1]);
        }
        const std::string path = folders[i] + name;
        if ((_file = std::fopen(path.c_str(), mode)) != nullptr) {
            _path = path;
            return true;
        }
    }
    if (!_reportedFailure) {
        _reportedFailure = true;
        std::fprintf(stderr, "Can't write the log file %s in %s or %s\n", name.c_str(), folders[0].c_str(),
                     folders[1].c_str());
    }
    return false;
}

void ActionLog::write(const std::string& text, int number) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_file && fileNameFor(number) != fileNameFor(_number)) {
        std::fclose(_file);
        _file = nullptr;
    }
    if (!_file) {
        if (_openFailed && number == _number) return;
        _number = number;
        _openFailed = !open(number);
        if (_openFailed) return;
    }
    std::fwrite(text.data(), 1, text.size(), _file);
    std::fflush(_file);
    _wroteFirstLine = true;
}

void ActionLog::close() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_file) std::fclose(_file);
    _file = nullptr;
}

std::string ActionLog::currentPath() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _path;
}

std::string ActionLog::timePrefix(const std::tm& time) {
    char text[64];
    std::snprintf(text, sizeof(text), "[%d/%02d/%02d %02d:%02d:%02d] ", time.tm_year + 1900, time.tm_mon + 1,
                  time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
    return text;
}

std::string ActionLog::timePrefixNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return timePrefix(local);
}

std::string ActionLog::vformat(const char* format, va_list args) {
    if (!format) return std::string();
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) return std::string();
    std::vector<char> text(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    return std::string(text.data(), static_cast<size_t>(length));
}

} // namespace rimo
