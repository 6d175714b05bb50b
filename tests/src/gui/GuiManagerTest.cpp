// The GUI manager's sweep: update order, deleted items, the stop flags and the two ways items leave.
#include <gtest/gtest.h>

#include <string>

#include "../../engine/support/RuntimeTest.h"
#include "gui/Gui.h"
#include "gui/GuiManager.h"

namespace gui_manager_test {

// Writes its calls into a journal shared with the other items: the name for an update, a minus and
// the name for a removal. One string thus shows the order of a whole sweep. The journal is not
// owned and must outlive the item.
class FakeItem : public rimo::Gui {
public:
    static FakeItem* create(std::string* journal, char name) {
        auto* item = new FakeItem();
        item->_journal = journal;
        item->_name = name;
        item->autorelease();
        return item;
    }
    void update(float) override {
        *_journal += _name;
        if (closeAfterUpdate) setDelete();
    }
    void remove() override { *_journal += '-', *_journal += _name; }
    bool getObjectStop() override { return objectStop; }
    bool getGameStop() override { return gameStop; }

    bool objectStop = false;
    bool gameStop = false;
    bool closeAfterUpdate = false;

private:
    std::string* _journal = nullptr;
    char _name = '?';
};

class GuiManagerTest : public RuntimeTest {
protected:
    void TearDown() override {
        // The manager's items point to this fixture's journal, so they go while it still exists.
        GuiManager::purge();
        RuntimeTest::TearDown();
    }
    FakeItem* add(char name) {
        FakeItem* item = FakeItem::create(&journal, name);
        // The list retains the item, so the returned pointer stays good while the item is in it.
        GuiManager::getInstance()->getGuiList()->addObject(item);
        return item;
    }
    std::string journal;
};

} // namespace gui_manager_test
using namespace gui_manager_test;

TEST_F(GuiManagerTest, ItemsRunLastFirstAndAStoppingItemCountsUntilItIsSwept) {
    GuiManager* manager = GuiManager::getInstance();
    manager->update(1 / 60.0f);
    EXPECT_FALSE(manager->getObjectStop());
    EXPECT_FALSE(manager->getGameStop());

    add('a');
    FakeItem* b = add('b');
    b->gameStop = true;
    b->objectStop = true;
    manager->update(1 / 60.0f);
    EXPECT_EQ(journal, "ba");
    EXPECT_TRUE(manager->getObjectStop());
    EXPECT_TRUE(manager->getGameStop());

    // The update that closes it still counts its stop; the next one takes it out without updating it.
    b->closeAfterUpdate = true;
    journal.clear();
    manager->update(1 / 60.0f);
    EXPECT_EQ(journal, "ba");
    EXPECT_TRUE(manager->getGameStop());
    journal.clear();
    manager->update(1 / 60.0f);
    // b was marked in the sweep before, so it is taken out ahead of a's update, and the flags now
    // come from a alone.
    EXPECT_EQ(journal, "-ba");
    EXPECT_FALSE(manager->getGameStop());
    EXPECT_FALSE(manager->getObjectStop());
    EXPECT_EQ(manager->getGuiList()->count(), 1);
}

TEST_F(GuiManagerTest, RemovingForNoObjectDropsEveryItemWithoutTakingItOut) {
    GuiManager* manager = GuiManager::getInstance();
    add('a');
    add('b');
    // Not a Gui at all: the list takes any engine object, and dropping everything must cope with
    // it.
    manager->getGuiList()->addObject(cocos2d::__Array::create());
    manager->removeGui(nullptr);
    EXPECT_EQ(manager->getGuiList()->count(), 0);
    // Unlike the sweep, this way never calls the items' remove().
    EXPECT_EQ(journal, "");
    add('c');
    manager->clearGui(nullptr);
    EXPECT_EQ(manager->getGuiList()->count(), 0);
    EXPECT_EQ(journal, "");
}
