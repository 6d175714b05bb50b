/*
 * Feeds raw keyboard and mouse input, and custom events, to the dispatcher and checks which
 * listeners hear them and in what order. Listeners write to a log, so delivery order can be
 * compared as a list. Fixed priorities run around the scene graph, and node listeners follow the
 * drawing order from the top down. Other tests change listeners or nodes during delivery, or give
 * nodes to several cameras.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/Camera.h"
#include "2d/Node.h"
#include "2d/Scene.h"
#include "base/EventCustom.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerCustom.h"
#include "base/EventListenerKeyboard.h"
#include "base/EventListenerMouse.h"
#include "engine/support/RuntimeTest.h"
#include "platform/InputFeed.h"

using namespace cocos2d;

namespace {

const int kPress = 1;
const int kRelease = 0;
const int kRepeat = 2;
// Input goes in under the GLFW number and reaches listeners as the engine's own key code: 65
// arrives as 124 in the keyboard test.
const int kGlfwKeyA = 65;

} // namespace

class EventDispatcherTest : public RuntimeTest {
protected:
    // The base set-up has to come first, since the director is used right after it. The step makes
    // the scene the running one; listeners on nodes outside a running scene stay silent.
    void SetUp() override {
        RuntimeTest::SetUp();
        scene = Scene::create();
        director()->runWithScene(scene);
        step();
        dispatcher = director()->getEventDispatcher();
    }
    // A keyboard listener that notes its name on every press.
    EventListenerKeyboard* noting(const std::string& name, bool stop = false) {
        auto listener = EventListenerKeyboard::create();
        // Name and stop flag are captured by value because the callback outlives this call.
        listener->onKeyPressed = [this, name, stop](EventKeyboard::KeyCode, Event* event) {
            log.push_back(name);
            if (stop) event->stopPropagation();
        };
        return listener;
    }
    Node* addNode(Node* parent, int z, float globalZ = 0.0f) {
        Node* node = Node::create();
        node->setGlobalZOrder(globalZ);
        parent->addChild(node, z);
        return node;
    }
    // The second argument is what the callbacks with a value receive.
    void press() { InputFeed::key(kGlfwKeyA, 38, kPress); }

    Scene* scene = nullptr;
    EventDispatcher* dispatcher = nullptr;
    std::vector<std::string> log;
};

TEST_F(EventDispatcherTest, FixedBelowZeroThenTopMostNodesThenFixedAboveZero) {
    Node* a = addNode(scene, 0);
    Node* b = addNode(scene, 1);
    Node* underA = addNode(a, -1);
    // The lowest local order of all, but a global order above 0 puts it over the other nodes.
    Node* raised = addNode(scene, -5, 1.0f);
    dispatcher->addEventListenerWithFixedPriority(noting("+3"), 3);
    dispatcher->addEventListenerWithSceneGraphPriority(noting("underA"), underA);
    dispatcher->addEventListenerWithFixedPriority(noting("-1"), -1);
    dispatcher->addEventListenerWithSceneGraphPriority(noting("a"), a);
    dispatcher->addEventListenerWithFixedPriority(noting("+1"), 1);
    dispatcher->addEventListenerWithSceneGraphPriority(noting("raised"), raised);
    dispatcher->addEventListenerWithSceneGraphPriority(noting("b"), b);
    dispatcher->addEventListenerWithFixedPriority(noting("-5"), -5);
    press();
    // Listeners were added in mixed order, so only priority can explain this list. Node b (1) lies
    // over a (0), and underA, at -1, is drawn beneath its own parent and so hears after it.
    EXPECT_EQ(log, (std::vector<std::string>{"-5", "-1", "raised", "b", "a", "underA", "+1", "+3"}));

    // Reordering the scene reorders its listeners.
    log.clear();
    // Raises a above b without touching any listener; underA moves along with its parent.
    a->setLocalZOrder(2);
    press();
    EXPECT_EQ(log, (std::vector<std::string>{"-5", "-1", "raised", "a", "underA", "b", "+1", "+3"}));
}

TEST_F(EventDispatcherTest, RemovalAndAdditionDuringDelivery) {
    auto second = noting("second");
    auto third = noting("third");
    auto first = EventListenerKeyboard::create();
    first->onKeyPressed = [&](EventKeyboard::KeyCode, Event*) {
        log.push_back("first");
        // Second is removed before its turn and is not called for this event either. Third is
        // added with a later priority, 4, but still waits for the next event.
        dispatcher->removeEventListener(second);
        dispatcher->removeEventListener(first);
        dispatcher->addEventListenerWithFixedPriority(third, 4);
    };
    dispatcher->addEventListenerWithFixedPriority(first, 1);
    dispatcher->addEventListenerWithFixedPriority(second, 2);
    press();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    log.clear();
    press();
    EXPECT_EQ(log, (std::vector<std::string>{"third"}));
}

TEST_F(EventDispatcherTest, StoppingPropagation) {
    // The event ends at priority 1, so the listener at 2 gets nothing.
    dispatcher->addEventListenerWithFixedPriority(noting("stops", true), 1);
    dispatcher->addEventListenerWithFixedPriority(noting("never"), 2);
    press();
    EXPECT_EQ(log, (std::vector<std::string>{"stops"}));
}

TEST_F(EventDispatcherTest, SceneGraphListenersLiveWhileTheirNodeRuns) {
    Node* node = Node::create();
    // The test's own reference carries the node through both removals from the scene.
    node->retain();
    // Registering on a node outside the scene is allowed: the listener stays registered but is not
    // called until the node runs.
    dispatcher->addEventListenerWithSceneGraphPriority(noting("node"), node);
    press();
    EXPECT_TRUE(log.empty());
    scene->addChild(node);
    press();
    EXPECT_EQ(log, (std::vector<std::string>{"node"}));
    // Without cleanup the listener is only silenced and remains registered; the later removal with
    // cleanup unregisters it.
    node->removeFromParentAndCleanup(false);
    press();
    EXPECT_EQ(log.size(), 1u);
    scene->addChild(node);
    node->removeFromParent();
    EXPECT_FALSE(dispatcher->hasEventListener(EventListenerKeyboard::LISTENER_ID));
    node->release();
}

TEST_F(EventDispatcherTest, ANodeDestroyedByItsOwnListener) {
    Node* node = addNode(scene, 0);
    step(); // only the scene holds the node now
    auto listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&](EventKeyboard::KeyCode, Event* event) {
        log.push_back(event->getCurrentTarget() == node ? "own node" : "other");
        // Drops the last reference, so the node is destroyed while its own listener is still
        // running.
        node->removeFromParent();
    };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    dispatcher->addEventListenerWithFixedPriority(noting("after"), 1);
    // The first press shows that delivery goes on past the destroyed node, the second that its
    // listener is gone.
    press();
    press();
    EXPECT_EQ(log, (std::vector<std::string>{"own node", "after", "after"}));
}

TEST_F(EventDispatcherTest, CustomEvents) {
    int received = 0;
    void* data = nullptr;
    dispatcher->addCustomEventListener("ping", [&](EventCustom* event) {
        ++received;
        data = event->getUserData();
    });
    dispatcher->dispatchCustomEvent("pong");
    // The counter's address merely serves as a recognisable pointer, which must arrive unchanged.
    dispatcher->dispatchCustomEvent("ping", &received);
    EXPECT_EQ(received, 1);
    EXPECT_EQ(data, &received);
    dispatcher->removeCustomEventListeners("ping");
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(received, 1);
}

TEST_F(EventDispatcherTest, KeyboardCallbacksWithValuesAndCharacters) {
    std::vector<std::string> seen;
    auto listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&](EventKeyboard::KeyCode code, Event*) {
        seen.push_back("pressed " + std::to_string(static_cast<int>(code)));
    };
    listener->onKeyPressedWithValue = [&](EventKeyboard::KeyCode code, int value, Event*) {
        seen.push_back("pressed " + std::to_string(static_cast<int>(code)) + " value " +
                       std::to_string(value));
    };
    listener->onKeyReleasedWithValue = [&](EventKeyboard::KeyCode code, int value, Event*) {
        seen.push_back("released " + std::to_string(static_cast<int>(code)) + " value " +
                       std::to_string(value));
    };
    listener->onCharInput = [&](int c, Event*) { seen.push_back("char " + std::to_string(c)); };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, scene);
    InputFeed::key(kGlfwKeyA, 38, kPress);
    InputFeed::character('a');
    // A repeat adds no line: neither press callback reports a key that is held down.
    InputFeed::key(kGlfwKeyA, 38, kRepeat);
    InputFeed::key(kGlfwKeyA, 38, kRelease);
    // One press calls both press callbacks, the plain one before the one with a value.
    EXPECT_EQ(seen, (std::vector<std::string>{"pressed 124", "pressed 124 value 38", "char 97",
                                              "released 124 value 38"}));
}

TEST_F(EventDispatcherTest, MouseButtonsCursorAndWheel) {
    std::vector<std::string> seen;
    auto listener = EventListenerMouse::create();
    listener->onMouseDown = [&](EventMouse* e) {
        seen.push_back("down " + std::to_string(static_cast<int>(e->getMouseButton())) + " at " +
                       std::to_string(static_cast<int>(e->getCursorX())) + "," +
                       std::to_string(static_cast<int>(e->getCursorY())));
    };
    listener->onMouseUp = [&](EventMouse* e) { seen.push_back("up " + std::to_string(e->getMouseButton())); };
    listener->onMouseScroll = [&](EventMouse* e) {
        seen.push_back("scroll " + std::to_string(static_cast<int>(e->getScrollY())));
    };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, scene);
    InputFeed::mouseButton(1, kPress, Vec2(10.0f, 300.0f));
    InputFeed::mouseButton(1, kRelease, Vec2(10.0f, 300.0f));
    // Wheel turned away from the user: GLFW +1, the engine -1.
    InputFeed::mouseScroll(0.0, 1.0, Vec2::ZERO);
    EXPECT_EQ(seen, (std::vector<std::string>{"down 1 at 10,300", "up 1", "scroll -1"}));
}

TEST_F(EventDispatcherTest, MouseEventsReachNodesThroughTheCamerasThatShowThem) {
    Camera* menuCamera = Camera::create();
    menuCamera->setCameraFlag(CameraFlag::USER1);
    scene->addChild(menuCamera);
    Node* game = addNode(scene, 0);
    Node* menu = addNode(scene, 0);
    // Takes the node away from the default camera, so only the menu camera shows it.
    menu->setCameraMask(static_cast<unsigned short>(CameraFlag::USER1));
    Node* both = addNode(scene, 0);
    both->setCameraMask(static_cast<unsigned short>(CameraFlag::DEFAULT) |
                        static_cast<unsigned short>(CameraFlag::USER1));
    auto make = [&](const std::string& name) {
        auto listener = EventListenerMouse::create();
        listener->onMouseMove = [this, name](EventMouse*) { log.push_back(name); };
        return listener;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(make("game"), game);
    dispatcher->addEventListenerWithSceneGraphPriority(make("menu"), menu);
    dispatcher->addEventListenerWithSceneGraphPriority(make("both"), both);
    InputFeed::mouseMove(Vec2(1.0f, 1.0f));
    // The menu camera is drawn last, so it hears first.
    EXPECT_EQ(log, (std::vector<std::string>{"both", "menu", "both", "game"}));
}
