// A fresh director with no view, and the game manager's files (save folder, action log) in a temporary
// folder; the subsystems above the game manager are registered as start-up registers them. The manager is
// torn down after each test.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "app/ActionLog.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "engine/support/RuntimeTest.h"
#include "input/InputManager.h"
#include "platform/FileUtils.h"

class GameManagerFixture : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        AppDelegate::registerSubsystems();
        const char* xdg = std::getenv("XDG_DATA_HOME");
        hadXdg = xdg != nullptr;
        if (xdg) savedXdg = xdg;
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        rimo::ActionLog::actionLog().setFolders(dir.path(), dir.path());
        savedSearchPaths = cocos2d::FileUtils::getInstance()->getSearchPaths();
    }
    void TearDown() override {
        GameManager::purge();
        // A test may start input with no game manager to purge it.
        InputManager::purge();
        cocos2d::FileUtils::getInstance()->setSearchPaths(savedSearchPaths);
        rimo::ActionLog::actionLog().setFolders("", "");
        if (hadXdg)
            setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        RuntimeTest::TearDown();
    }

    // The lines of the action log so far, without their time prefix.
    std::vector<std::string> actionLogLines() {
        std::vector<std::string> lines;
        std::string text = TempFolder::read(dir / "action_log.txt");
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            // "[2018/12/21 09:05:07] "
            if (line.size() >= 22 && line[0] == '[' && line[20] == ']') line = line.substr(22);
            lines.push_back(line);
            start = end + 1;
        }
        return lines;
    }

    static std::string sampleProject() {
        return std::string(RIMO_SOURCE_DIR) + "/examples/sample/data/project.json";
    }

    TempFolder dir{"game-manager"};
    std::string savedXdg;
    bool hadXdg = false;
    std::vector<std::string> savedSearchPaths;
};
