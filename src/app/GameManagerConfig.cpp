// The player's settings file "config.json" in the save folder: read when a project loads, written when
// the player confirms a settings window.
#include "app/GameManager.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <sys/stat.h>

#include "data/JsonReader.h"
#include "platform/FileUtils.h"

using cocos2d::FileUtils;

std::string GameManager::getSaveConfigPath() const {
    return createAndGetSaveDir() + "config.json";
}

namespace {

// Reading makes no save folder: a game that is never played (a project start-up refuses) leaves none.
std::string configPathToRead(const GameManager& manager) {
    return manager.getSaveDir() + "config.json";
}

} // namespace

bool GameManager::isExistConfigData() const {
    FileUtils* files = FileUtils::getInstance();
    return files->isFileExist(files->fullPathForFilename(configPathToRead(*this)));
}

void GameManager::loadConfig() {
    rimo::data::ProjectData* project = getProjectData();
    if (!project || !isExistConfigData()) return;
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(configPathToRead(*this));
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && st.st_size > kMaxConfigBytes) {
        actionLog(true, "The settings file %s is %lld bytes long, more than the %lld a settings file can be; the "
                  "project's settings are kept.", path.c_str(), static_cast<long long>(st.st_size), kMaxConfigBytes);
        return;
    }
    const std::string text = files->getStringFromFile(path);
    if (text.empty()) return;
    rimo::data::JsonDocument document;
    std::string error;
    if (!rimo::data::JsonReader::parse(text, document, &error)) {
        actionLog(true, "The settings file %s is not valid JSON (%s); the project's settings are kept.",
                  path.c_str(), error.c_str());
        return;
    }
    project->deserializeConfig(document);
}

bool GameManager::saveConfig() {
    rimo::data::ProjectData* project = getProjectData();
    if (!project) return false;
    const rimo::data::JsonDocument document = project->serializeConfig();
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    document.Accept(writer);
    const std::string path = getSaveConfigPath();
    // the file is replaced through a temporary file, so a failed write leaves the old one whole
    if (!FileUtils::getInstance()->writeStringToFile(std::string(buffer.GetString(), buffer.GetSize()),
                                                     path)) {
        actionLog(true, "Can't write the settings file %s.", path.c_str());
        return false;
    }
    return true;
}
