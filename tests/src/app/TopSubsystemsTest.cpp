// The text windows, the shown images and movies, the debug menu and the scripts sit above the running game
// and the game manager: start-up registers them with the game manager, they register with the running game
// when made and leave when purged, and the game goes on without them.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameManager.h"
#include "app/GameScripts.h"
#include "app/GameSubsystems.h"
#include "app/LoadingScene.h"
#include "gui/FontManager.h"
#include "gui/GuiManager.h"
#include "media/ImageManager.h"
#include "media/MovieManager.h"
#include "menu/DebugManager.h"
#include "script/DllPluginManager.h"
#include "scene/DebugMenu.h"
#include "scene/ShownMedia.h"
#include "scene/TextWindows.h"

#include "../scene/SceneFixture.h"
#include "GameManagerFixture.h"

namespace top_subsystems_test {

using TopSubsystems = GameManagerFixture;
// Adds nothing to SceneFixture; it gives its test a suite name of its own, as RegisteredMenu does.
class RunningGameAlone : public SceneFixture {};
class RegisteredMenu : public SceneFixture {};

// The text windows, images and movies gone.
void removeAll() {
    GuiManager::purge();
    ImageManager::purge();
    MovieManager::purge();
}

// Nothing registered above the game manager; what was registered comes back after the test.
class NothingRegistered : public SceneFixture {
protected:
    void TearDown() override {
        // The base fixture is torn down while the test's own registration still stands. The saved
        // one comes back last, and before the members are destroyed, so no registered pointer is
        // left to a wrapper that Logged owns.
        SceneFixture::TearDown();
        rimo::registerGameSubsystems(saved);
    }
    // After the harness is made (it registers them as start-up does): none registered, none made.
    void registerNone() {
        // The order is texts, images, movies, menu, scripts; null stands for a subsystem that
        // isn't there.
        rimo::registerGameSubsystems({nullptr, nullptr, nullptr, nullptr, nullptr});
        // Clearing the registration doesn't remove instances made earlier, so these are purged
        // too; otherwise the tests' checks that none exists could find an old one.
        removeAll();
        FontManager::purge();
        rimo::DebugManager::purge();
        DllPluginManagerLinux::purge();
    }

    // Read when the fixture object is constructed, before the test body makes its harness, so it
    // holds the registration from before the test.
    rimo::GameSubsystems saved = rimo::gameSubsystems();
};

// The registered subsystems, each call the game manager makes on them written down, then passed on.
class Logged : public NothingRegistered {
protected:
    using Log = std::vector<std::string>;
    // Stands in for the images or the movies. The call is logged before it is passed on, so the
    // calls that the real subsystem causes in turn come after it in the log. With the name
    // "images", make() leaves the entry "images.make". The inner subsystem is borrowed, not owned.
    struct Subsystem : rimo::GameSubsystem {
        Subsystem(const char* n, rimo::GameSubsystem* i, Log& l) : name(n), inner(i), log(l) {}
        void make() override { note("make"), inner->make(); }
        void purge() override { note("purge"), inner->purge(); }
        void note(const char* call) { log.push_back(name + "." + call); }
        std::string name;
        rimo::GameSubsystem* inner;
        Log& log;
    };
    // The same for the text windows. The entry for a label names the call only, not its text or
    // size, and the label returned is the one the real subsystem made.
    struct Texts : rimo::GameTexts {
        Texts(rimo::GameTexts* i, Log& l) : inner(i), log(l) {}
        void make() override { log.push_back("texts.make"), inner->make(); }
        void purge() override { log.push_back("texts.purge"), inner->purge(); }
        cocos2d::Label* createLabel(const std::string& text, int size) override {
            log.push_back("texts.createLabel");
            return inner->createLabel(text, size);
        }
        rimo::GameTexts* inner;
        Log& log;
    };
    // The same for the debug menu. The comma in each body runs the logging first and the real call
    // second.
    struct Menu : rimo::GameMenu {
        Menu(rimo::GameMenu* i, Log& l) : inner(i), log(l) {}
        void make() override { log.push_back("menu.make"), inner->make(); }
        void purge() override { log.push_back("menu.purge"), inner->purge(); }
        void startProject() override { log.push_back("menu.startProject"), inner->startProject(); }
        void stopProject() override { log.push_back("menu.stopProject"), inner->stopProject(); }
        void showWindow(GameScene* layer) override { log.push_back("menu.showWindow"), inner->showWindow(layer); }
        rimo::GameMenu* inner;
        Log& log;
    };
    // The same for the script host. Results, the body to run and the stopped flag pass through
    // unchanged, so the game behaves as it does with the real host.
    struct Scripts : rimo::GameScriptHost {
        Scripts(rimo::GameScriptHost* i, Log& l) : inner(i), log(l) {}
        void start() override { log.push_back("scripts.start"), inner->start(); }
        void stop() override { log.push_back("scripts.stop"), inner->stop(); }
        void deleteScriptObject() override { log.push_back("scripts.deleteScriptObject"), inner->deleteScriptObject(); }
        // Every frame, and whenever the game's scripts run: written down only where a test asks for it.
        void update(float dt) override {
            if (frames) log.push_back("scripts.update");
            inner->update(dt);
        }
        void purge() override { log.push_back("scripts.purge"), inner->purge(); }
        bool run(const rimo::ScriptName& where, const rimo::ScriptName& key,
                 const std::function<bool(cocos2d::ScriptingCore*, JSContext*)>& body, bool* stopped) override {
            if (frames) log.push_back("scripts.run");
            return inner->run(where, key, body, stopped);
        }
        std::optional<std::string> getPluginSaveData() override {
            log.push_back("scripts.getPluginSaveData");
            return inner->getPluginSaveData();
        }
        bool setPluginSaveData(const std::string& json) override {
            log.push_back("scripts.setPluginSaveData");
            return inner->setPluginSaveData(json);
        }
        rimo::GameScriptHost* inner;
        Log& log;
        // Set to true around a single call and back to false after it, so that the calls of
        // ordinary frames don't fill the expected lists of the other steps.
        bool frames = false; // update and run written down
    };

    // After the harness is made: the subsystems it registered, logged.
    void registerLogged() {
        // A copy of the pointers, taken before the registration is replaced below; the wrappers
        // pass their calls on to these.
        const rimo::GameSubsystems real = rimo::gameSubsystems();
        // The wrappers call their inner subsystem without a null check, so all five have to be
        // there.
        ASSERT_TRUE(real.texts && real.images && real.movies && real.menu && real.scripts);
        texts = std::make_unique<Texts>(real.texts, log);
        images = std::make_unique<Subsystem>("images", real.images, log);
        movies = std::make_unique<Subsystem>("movies", real.movies, log);
        menu = std::make_unique<Menu>(real.menu, log);
        scripts = std::make_unique<Scripts>(real.scripts, log);
        // Only raw pointers are registered; the fixture's members own the wrappers and keep them
        // alive until TearDown has put the saved registration back.
        rimo::registerGameSubsystems({texts.get(), images.get(), movies.get(), menu.get(), scripts.get()});
    }

    // Declared before the wrappers because each holds a reference to it: members are destroyed in
    // reverse order, so the log outlives them.
    Log log;
    std::unique_ptr<Texts> texts;
    std::unique_ptr<Subsystem> images, movies;
    std::unique_ptr<Menu> menu;
    std::unique_ptr<Scripts> scripts;
};

} // namespace top_subsystems_test
using namespace top_subsystems_test;

// Follows one life of the game manager: the text windows, images and movies become current when it
// is made, the menu only when asked for, and after its purge none of the four is current.
TEST_F(TopSubsystems, TheyRegisterWhenMadeAndLeaveWhenPurged) {
    // Starts from no game manager, so that the next line makes a new one and the registrations
    // seen below come from that.
    GameManager::purge();
    ASSERT_NE(GameManager::getInstance(), nullptr);
    // Without this the comparison on the next line would also pass with null on both sides.
    ASSERT_NE(GuiManager::peekInstance(), nullptr);
    EXPECT_EQ(rimo::TextWindows::getCurrent(), GuiManager::peekInstance());
    EXPECT_EQ(rimo::ShownImages::getCurrent(), ImageManager::peekInstance());
    EXPECT_EQ(rimo::ShownMovies::getCurrent(), MovieManager::peekInstance());
    // The menu waits for its first use.
    EXPECT_EQ(rimo::DebugMenu::getIfMade(), nullptr);
    // Unlike getIfMade, which only looks, get makes the menu when there is none yet; from then on
    // both give the same object.
    rimo::DebugMenu* menu = rimo::DebugMenu::get();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, rimo::DebugManager::getInstanceIfMade());
    EXPECT_EQ(rimo::DebugMenu::getIfMade(), menu);

    // Purged with the game manager, none is left registered behind.
    GameManager::purge();
    EXPECT_EQ(rimo::TextWindows::getCurrent(), nullptr);
    EXPECT_EQ(rimo::ShownImages::getCurrent(), nullptr);
    EXPECT_EQ(rimo::ShownMovies::getCurrent(), nullptr);
    EXPECT_EQ(rimo::DebugMenu::getIfMade(), nullptr);
}

// Purges the three after the project is loaded but before it starts, then plays the sample with
// keys. The player has to walk as usual, and none of the three may come back.
TEST_F(RunningGameAlone, TheSampleRunsWithoutTextWindowsPicturesOrMovies) {
    play = std::make_unique<rimo::test::PlayHarness>();
    ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play->error();
    // It has to follow the load: the game manager is made by then and has made these three, so an
    // earlier purge would be undone.
    removeAll();
    ASSERT_TRUE(play->start(1)) << play->error();
    rimo::Object* player = play->findObject(1);
    ASSERT_NE(player, nullptr);
    play->step(15);
    // Measured after 15 frames, so that a movement at the scene's start doesn't count as walking.
    const float startX = play->position(player).x;
    // The first press gives the keyboard to player 1, then Right walks.
    play->pressKey(play->frame() + 1, GLFW_KEY_UP);
    play->releaseKey(play->frame() + 2, GLFW_KEY_UP);
    // Frames are counted from the current one. Right goes down 4 frames on and is never released,
    // which leaves about 36 of the 40 steps to cover more than 40 units, a little over 1 a frame.
    play->pressKey(play->frame() + 4, GLFW_KEY_RIGHT);
    play->step(40);
    EXPECT_GT(play->position(player).x, startX + 40.0f);
    EXPECT_EQ(play->scene(), GameManager::getInstance()->getCurrentScene());
    // Nothing of the running game made any of them again (the game manager makes the menu at the project's
    // start; the running game asks it through the menu's own interface).
    EXPECT_EQ(GuiManager::peekInstance(), nullptr);
    EXPECT_EQ(ImageManager::peekInstance(), nullptr);
    EXPECT_EQ(MovieManager::peekInstance(), nullptr);
}

// Takes the game manager through loading, starting, walking, saving, a label, a script, a restart
// and a stop with all five subsystems null, so each of these paths has to cope with their absence.
TEST_F(NothingRegistered, TheGameManagerRunsTheSampleWithoutThem) {
    play = std::make_unique<rimo::test::PlayHarness>();
    // Comes before the load, because making the game manager is what makes the registered text
    // windows, images and movies.
    registerNone();
    ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play->error();
    ASSERT_TRUE(play->start(1)) << play->error();
    rimo::Object* player = play->findObject(1);
    ASSERT_NE(player, nullptr);
    play->step(15);
    const float startX = play->position(player).x;
    play->pressKey(play->frame() + 1, GLFW_KEY_UP);
    play->releaseKey(play->frame() + 2, GLFW_KEY_UP);
    play->pressKey(play->frame() + 4, GLFW_KEY_RIGHT);
    play->step(40);
    EXPECT_GT(play->position(player).x, startX + 40.0f);

    GameManager* manager = GameManager::getInstance();
    // A save keeps no plugin state and a load gives none back; the loading screen has no label to show.
    EXPECT_TRUE(manager->saveData());
    EXPECT_TRUE(manager->loadData());
    EXPECT_NE(LoadingScene::create(), nullptr);
    // No script runs: the body is not called.
    bool ran = false;
    // The body would return true, so a false result can't be its own; the flag shows separately
    // that it wasn't entered.
    EXPECT_FALSE(rimo::runGameScript("a test", "", [&ran](cocos2d::ScriptingCore*, JSContext*) {
        ran = true;
        return true;
    }));
    EXPECT_FALSE(ran);
    // A soft reset and a stop of the project go through without them.
    manager->restartProjectData();
    // The frames after the restart, and those after the stop, check that updating copes without
    // the subsystems too.
    play->step(2);
    manager->stopProjectData();
    play->step(2);

    EXPECT_EQ(GuiManager::peekInstance(), nullptr);
    EXPECT_EQ(ImageManager::peekInstance(), nullptr);
    EXPECT_EQ(MovieManager::peekInstance(), nullptr);
    EXPECT_EQ(rimo::DebugManager::getInstanceIfMade(), nullptr);
    // Even get, which makes the menu on first use when one is registered, gives null here.
    EXPECT_EQ(rimo::DebugMenu::get(), nullptr);
    EXPECT_EQ(DllPluginManagerLinux::peekInstance(), nullptr);
    EXPECT_EQ(rimo::TextWindows::getCurrent(), nullptr);
}

// Runs the game manager through its life in steps and compares the exact calls each one causes.
// The steps build on each other: each needs the project in the state the one before left it in, so
// their order matters.
TEST_F(Logged, TheGameManagerMakesAsksAndPurgesThemInItsOrder) {
    play = std::make_unique<rimo::test::PlayHarness>();
    registerLogged();
    // A game manager made before the wrappers were registered would already have made its
    // subsystems, and the first step would miss those calls.
    ASSERT_EQ(GameManager::peekInstance(), nullptr);
    // Filled in by the first step. The lambdas capture it by reference, so the later ones see the
    // value set then and not this null.
    GameManager* manager = nullptr;
    // What the step is, shown when it fails; what it does; and the complete list of log entries it
    // must leave, in order.
    struct Step {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> calls;
    };
    const std::vector<Step> steps = {
        {"the game manager is made, the project loaded: the text windows, images and movies are made",
         [&] {
             ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play->error();
             manager = GameManager::getInstance();
         },
         {"texts.make", "images.make", "movies.make"}},
        {"the project starts: the new game layer shows the menu's window and starts the scripts; the "
         "project's start, before any frame has run them, keeps them, makes the menu before the first scene "
         "and shows it the project after it",
         [&] { ASSERT_TRUE(play->start(1)) << play->error(); },
         {"menu.showWindow", "scripts.start", "menu.make", "menu.startProject"}},
        {"a frame: the plugins' update, at the game manager's frame end",
         [&] {
             // One update is called directly instead of stepping the harness, so just one frame
             // end is logged. A script run would be logged here as well, so the list also says
             // that there is none.
             scripts->frames = true;
             manager->update(1.0f / 60);
             scripts->frames = false;
         },
         {"scripts.update"}},
        {"F5: the scripts stop and the menu lets the project go, then both start again",
         [&] { manager->restartProjectData(); },
         {"scripts.stop", "menu.stopProject", "scripts.start", "menu.startProject"}},
        {"a save and a load: the plugins' state",
         [&] {
             ASSERT_TRUE(manager->saveData());
             ASSERT_TRUE(manager->loadData());
         },
         {"scripts.getPluginSaveData", "scripts.setPluginSaveData"}},
        {"a script under the time limit",
         [&] {
             // Logging is on for this call alone; the single expected entry shows that the script
             // reaches the registered host once.
             scripts->frames = true;
             rimo::runGameScript("a test", "", [](cocos2d::ScriptingCore*, JSContext*) { return true; });
             scripts->frames = false;
         },
         {"scripts.run"}},
        {"the loading screen's label", [&] { ASSERT_NE(LoadingScene::create(), nullptr); }, {"texts.createLabel"}},
        {"the project stops", [&] { manager->stopProjectData(); }, {"scripts.stop", "menu.stopProject"}},
        {"the game manager goes: the scripts stop, then each is purged",
         [&] { GameManager::purge(); },
         {"scripts.stop", "images.purge", "movies.purge", "menu.purge", "texts.purge", "scripts.purge"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Drops the entries of the step before, so each list holds only its own step's calls.
        log.clear();
        // A failed ASSERT inside a step returns from its lambda only, so the log is still compared
        // afterwards.
        step.run();
        // Compares whole vectors: a missing call, an extra one or a different order fails.
        EXPECT_EQ(log, step.calls);
    }
}

// Changes the running scene in four ways, by the start of the flow, a link, a restart and a direct
// request, and after each one checks that the menu points at the scene that is running. The last
// part stops the project.
TEST_F(RegisteredMenu, FollowsTheRunningSceneThroughItsChangesARestartAndTheStop) {
    play = std::make_unique<rimo::test::PlayHarness>();
    ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play->error();
    GameManager* manager = GameManager::getInstance();
    // Gives -1 while no scene runs; the loop below refuses that value before it compares indices.
    auto running = [&] { return play->scene() ? play->scene()->getSceneData()->getId() : -1; };
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    const std::vector<Step> steps = {
        {"the flow starts", [&] { ASSERT_TRUE(play->start()) << play->error(); }},
        {"a link leads on",
         [&] {
             const int from = running();
             play->pressKey(play->frame() + 1, GLFW_KEY_Z);
             play->releaseKey(play->frame() + 2, GLFW_KEY_Z);
             // Waits for both a different scene id and the end of the change, since the id alone
             // may differ while the change is still going on. After 240 frames it gives up, and
             // the check below fails if the scene is still the same.
             for (int k = 0; k < 240 && (running() == from || manager->isSceneChanging()); ++k) play->step();
             ASSERT_NE(running(), from);
         }},
        {"F5", [&] { manager->restartProjectData(); }},
        {"a scene asked for", [&] {
             // Asks by scene id; within the next two frames that scene has to be the running one.
             manager->startScene(3);
             play->step(2);
             ASSERT_EQ(running(), 3);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        // This only looks for the menu and makes none, so the game itself has to have made it.
        rimo::DebugManager* menu = rimo::DebugManager::getInstanceIfMade();
        ASSERT_NE(menu, nullptr);
        ASSERT_GE(running(), 0);
        // The menu keeps an index while the scene gives an id, so the id goes through the menu's
        // own lookup before the two are compared.
        EXPECT_EQ(menu->getSceneIndex(), menu->getSceneIndexById(running()));
        EXPECT_NE(menu->getDisplayData(), nullptr);
    }
    // What the menu showed of the project goes with it.
    manager->stopProjectData();
    // Stopping the project doesn't purge the menu: the object stays, and only its display data
    // becomes null.
    ASSERT_NE(rimo::DebugManager::getInstanceIfMade(), nullptr);
    EXPECT_EQ(rimo::DebugManager::getInstanceIfMade()->getDisplayData(), nullptr);
}
