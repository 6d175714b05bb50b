/*
 * Keeps the one list of open text windows and parameter displays and drives them frame by frame.
 * The manager is made on first request and registers as the current text windows; purging undoes
 * both. Items enter at the end of the list, are updated or dropped by the frame update, and leave
 * early when their object goes or the scene ends. The list and the node graph are separate: an
 * item's own remove takes it out of the graph, and its list entry is dropped afterwards.
 */
#include "gui/GuiManager.h"

#include "app/GameSubsystems.h"
#include "gui/ActionCommandMessageTextUi.h"
#include "gui/ActionCommandScrollMessageTextUi.h"
#include "gui/FontManager.h"
#include "gui/Gui.h"
#include "gui/ObjectParameterUi.h"
#include "object/Object.h"
#include "scene/Scene.h"

using cocos2d::__Array;
using cocos2d::Ref;

GuiManager* GuiManager::s_instance = nullptr;

namespace {

class GuiGameTexts final : public rimo::GameTexts {
public:
    void make() override { GuiManager::getInstance(); }
    void purge() override {
        GuiManager::purge();
        FontManager::purge();
    }
    cocos2d::Label* createLabel(const std::string& text, int size) override {
        return FontManager::getInstance()->createWithArialFont(text, size);
    }
};

} // namespace

rimo::GameTexts* GuiManager::gameTexts() {
    // Built at the first call and alive until the program ends, so callers may keep the pointer
    // without owning it.
    static GuiGameTexts texts;
    return &texts;
}

GuiManager* GuiManager::getInstance() {
    if (!s_instance) {
        s_instance = new GuiManager();
        rimo::TextWindows::setCurrent(s_instance);
    }
    return s_instance;
}

void GuiManager::purge() {
    GuiManager* manager = s_instance;
    // Cleared before the release, so code run by the destructor finds no manager through
    // peekInstance. The registration is withdrawn only while it is still this manager's.
    s_instance = nullptr;
    if (manager && rimo::TextWindows::getCurrent() == manager) rimo::TextWindows::setCurrent(nullptr);
    CC_SAFE_RELEASE(manager);
}

GuiManager::GuiManager() {
    setGuiList(__Array::create());
    setObjectStop(false);
    setGameStop(false);
}

GuiManager::~GuiManager() = default;

void GuiManager::update(float dt) {
    // Both flags start each frame at false, so a stop lasts only while some item keeps asking for
    // it. Requests are gathered in local variables; whatever is set on the flags during the walk
    // is overwritten at its end.
    setObjectStop(false);
    setGameStop(false);
    __Array* list = getGuiList();
    if (!list) return;
    bool objectStop = false;
    bool gameStop = false;
    for (ssize_t i = list->count() - 1; i >= 0; --i) {
        // An update can shorten the list: if 5 entries become 2 while i is 4, the indexes 3 and 2
        // are skipped and the walk goes on at 1. Walking down also keeps the indexes still to
        // visit valid when entry i is removed.
        if (i >= list->count()) continue;
        auto* item = dynamic_cast<rimo::Gui*>(list->getObjectAtIndex(i));
        if (!item) {
            list->removeObjectAtIndex(i);
        } else if (item->isDelete()) {
            item->remove();
            list->removeObjectAtIndex(i);
        } else {
            item->update(dt);
            // The item is asked before the gathered value is looked at, so its getter runs even
            // when another item has already requested the stop.
            objectStop = item->getObjectStop() || objectStop;
            gameStop = item->getGameStop() || gameStop;
        }
    }
    setObjectStop(objectStop);
    setGameStop(gameStop);
}

// Null is ignored, so a display whose create fails is simply not listed. The array retains what it
// takes, which keeps the item alive until its entry is dropped.
void GuiManager::addGui(Ref* item) {
    if (item && getGuiList()) getGuiList()->addObject(item);
}

void GuiManager::addObjectParameterGui(rimo::Object* object) {
    rimo::data::ObjectData* type = object ? object->getObjectData() : nullptr;
    cocos2d::__Dictionary* displays = type ? type->getAdditionalDisplayList() : nullptr;
    if (!displays) return;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(displays, element) {
        auto* setting = dynamic_cast<rimo::data::ObjectAdditionalDisplayData*>(element->getObject());
        if (!setting || setting->getHide()) continue;
        // A setting that shows a text resource makes a text display whatever its parameter display
        // type; otherwise that type decides between text and gauge.
        if (setting->getShowText() ||
            setting->getParamDisplayType() == rimo::data::ObjectAdditionalDisplayData::kParamDisplayText) {
            addGui(rimo::ObjectParameterTextUi::create(object, setting));
        } else {
            addGui(rimo::ObjectParameterGaugeUi::create(object, setting));
        }
    }
}

void GuiManager::addActionCommandMessageGui(rimo::Object* object,
                                            rimo::data::ObjectCommandMessageShowData* data) {
    addActionCommandMessageGui(object, nullptr, data);
}

void GuiManager::addActionCommandMessageGui(rimo::Object* object, rimo::Object* lockedObject,
                                            rimo::data::ObjectCommandMessageShowData* data) {
    addGui(rimo::ActionCommandMessageTextUi::create(object, lockedObject, data));
}

void GuiManager::addActionCommandScrollMessageGui(rimo::Object* object,
                                                  rimo::data::ObjectCommandScrollMessageShowData* data) {
    addActionCommandScrollMessageGui(object, nullptr, data);
}

void GuiManager::addActionCommandScrollMessageGui(rimo::Object* object, rimo::Object* lockedObject,
                                                  rimo::data::ObjectCommandScrollMessageShowData* data) {
    addGui(rimo::ActionCommandScrollMessageTextUi::create(object, lockedObject, data));
}

void GuiManager::removeGui(rimo::Object* object) {
    __Array* list = getGuiList();
    if (!list) return;
    for (ssize_t i = list->count() - 1; i >= 0; --i) {
        if (i >= list->count()) continue;
        auto* item = dynamic_cast<rimo::Gui*>(list->getObjectAtIndex(i));
        if (!item || !object) {
            list->removeObjectAtIndex(i);
        } else if (item->checkRemove(object)) {
            item->remove();
            list->removeObjectAtIndex(i);
        }
    }
}

void GuiManager::clearGui(rimo::Scene* scene) {
    __Array* list = getGuiList();
    if (!list) return;
    if (scene) {
        __Array* objects = __Array::create();
        objects->addObjectsFromArray(scene->getObjectAll(rimo::SceneLayer::kTypeScene));
        objects->addObjectsFromArray(scene->getObjectAll(rimo::SceneLayer::kTypeMenu));
        for (ssize_t i = list->count() - 1; i >= 0; --i) {
            // An item whose target is not among the scene's objects is left in the node graph, yet
            // it still loses its list entry below.
            auto* item = dynamic_cast<rimo::Gui*>(list->getObjectAtIndex(i));
            if (item && item->getTargetObject() && objects->containsObject(item->getTargetObject()))
                item->remove();
        }
    }
    list->removeAllObjects();
}
