/*
 * Checks nodes through what can be observed of them: the order of drawing and lifecycle calls,
 * parenting, transforms, cascading colour, scheduled work, components and cameras. Probe classes
 * write a line into one shared log, which the tests compare as a whole, so a missing, extra or
 * misplaced call fails. The fixture owns that log and connects it for the length of a test. Tests
 * that need a running scene start one and advance it frame by frame with step(), because a scene
 * handed to the director is entered only in the next frame. The others work on loose nodes, which
 * are autoreleased and so are retained where they must last.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "2d/Camera.h"
#include "2d/Component.h"
#include "2d/Layer.h"
#include "2d/Node.h"
#include "2d/Scene.h"
#include "actions/ActionInterval.h"
#include "engine/support/RuntimeTest.h"

using namespace cocos2d;

namespace {

// The probes know nothing of the fixture and reach its log through this pointer. It is set only
// while a test is running.
std::vector<std::string>* g_log = nullptr;

void note(const std::string& what) {
    // Nodes can still be exited and cleaned up while the runtime shuts down, after the log has
    // been disconnected; those notes are dropped.
    if (g_log) g_log->push_back(what);
}

// A node that notes its lifecycle calls and its draws.
class Probe : public Node {
public:
    // The caller doesn't own the result: it lasts until the autorelease pool is emptied unless it
    // is retained or added to a parent.
    static Probe* create(const std::string& label) {
        auto probe = new Probe();
        probe->_label = label;
        probe->autorelease();
        return probe;
    }
    // The note is written before the base call, which passes the event on to components and
    // children. That puts a parent's line ahead of theirs in the log; the other overrides do the
    // same.
    void onEnter() override {
        note(_label + ".onEnter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note(_label + ".didFinish");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note(_label + ".didStart");
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        note(_label + ".onExit");
        Node::onExit();
    }
    void cleanup() override {
        note(_label + ".cleanup");
        Node::cleanup();
    }
    // Draws nothing and ignores the renderer, so the tests can visit a tree with a null one. The
    // bare label sets a draw apart from the lifecycle notes.
    void draw(Renderer*, const Mat4&, uint32_t) override { note(_label); }

private:
    std::string _label;
};

// A node that notes its per-frame update.
class SelfUpdater : public Node {
public:
    static SelfUpdater* create() {
        auto node = new SelfUpdater();
        node->autorelease();
        return node;
    }
    // Nothing in this class schedules the update, so a note shows that something else has made the
    // node update.
    void update(float delta) override {
        note("self.update");
        Node::update(delta);
    }
};

// Writes the events a component gets into the same log as the nodes, so their order relative to
// each other can be checked. The name is both the prefix in the log and the key under which the
// node finds the component.
class ProbeComponent : public Component {
public:
    static ProbeComponent* create(const std::string& name) {
        auto component = new ProbeComponent();
        component->setName(name);
        component->autorelease();
        return component;
    }
    void onEnter() override { note(_name + ".onEnter"); }
    void onExit() override { note(_name + ".onExit"); }
    void onAdd() override { note(_name + ".onAdd"); }
    void onRemove() override { note(_name + ".onRemove"); }
    void update(float) override { note(_name + ".update"); }
};

// Counts the adds that reach the two three-argument forms.
class AddCounter : public Node {
public:
    static AddCounter* create() {
        auto node = new AddCounter();
        node->autorelease();
        return node;
    }
    using Node::addChild;
    // Declaring these overrides would hide the shorter forms of the base class; the using
    // declaration keeps them callable. They then arrive here through the virtual call, which is
    // what is counted.
    void addChild(Node* child, int z, int tag) override {
        ++byTag;
        Node::addChild(child, z, tag);
    }
    void addChild(Node* child, int z, const std::string& name) override {
        ++byName;
        Node::addChild(child, z, name);
    }
    int byTag = 0;
    int byName = 0;
};

} // namespace

// Puts the call log and a way to start a scene on top of the runtime fixture. The log is a member,
// so each test begins with an empty one.
class NodeTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // Connected after the runtime is up, so the log holds only what the test itself causes.
        g_log = &log;
    }
    void TearDown() override {
        // Disconnected before the runtime goes down, since ending the running scene would
        // otherwise add notes after the test is over.
        g_log = nullptr;
        RuntimeTest::TearDown();
    }
    Scene* runScene() {
        Scene* scene = Scene::create();
        director()->runWithScene(scene);
        // runWithScene only hands the scene over; this frame is what makes it the running one.
        step();
        return scene;
    }
    std::vector<std::string> log;
};

TEST_F(NodeTest, VisitDrawsByLocalZThenArrival) {
    Probe* root = Probe::create("root");
    root->retain();
    // "b" and "e" share z -1 and "a" and "c" share 0, so the order of arrival has to settle both
    // ties.
    const std::vector<std::pair<std::string, int>> children = {
        {"a", 0}, {"b", -1}, {"c", 0}, {"d", 1}, {"e", -1}};
    for (const auto& child : children)
        root->addChild(Probe::create(child.first), child.second);
    root->visit(nullptr, Mat4::IDENTITY, 0);
    // Children below zero are drawn before their parent, the rest after it.
    EXPECT_EQ(log, (std::vector<std::string>{"b", "e", "root", "a", "c", "d"}));

    // Reordering counts as arriving now; setting the same z changes nothing.
    log.clear();
    // The first visit sorted the children to b, e, a, c, d, so index 2 is "a" and index 3 is "c".
    root->reorderChild(root->getChildren().at(2), 0); // "a" after the sort
    // If this counted as a new arrival, "c" would move behind "a" again and the expected order
    // below would not hold.
    root->getChildren().at(3)->setLocalZOrder(0);     // "c": unchanged
    root->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "e", "root", "c", "a", "d"}));
    root->release();
}

TEST_F(NodeTest, InvisibleNodesAndCameraMasks) {
    Probe* root = Probe::create("root");
    // The root joins the scene only after a frame has run, and that frame could release an object
    // nobody holds.
    root->retain();
    Probe* hidden = Probe::create("hidden");
    hidden->addChild(Probe::create("under hidden"));
    hidden->setVisible(false);
    Probe* masked = Probe::create("masked");
    masked->addChild(Probe::create("under masked"));
    // The false keeps the mask to this node; its child stays visible to the default camera.
    masked->setCameraMask(static_cast<unsigned short>(CameraFlag::USER1), false);
    root->addChild(hidden);
    root->addChild(masked);
    Scene* scene = runScene();
    scene->addChild(root);
    // Adding the root to a running scene has just noted its onEnter calls, which are not wanted
    // here.
    log.clear();
    // A default camera visits: the masked node is not drawn, its children are.
    scene->render(nullptr, Mat4::IDENTITY);
    // Invisibility hides the whole subtree, whereas a camera mask hides only the node that has it.
    EXPECT_EQ(log, (std::vector<std::string>{"root", "under masked"}));
    root->release();
}

TEST_F(NodeTest, AddChildFormsAndLookups) {
    AddCounter* parent = AddCounter::create();
    parent->retain();
    Node* a = Node::create();
    a->setName("a");
    parent->addChild(a);
    parent->addChild(Node::create(), 3);
    parent->addChild(Node::create(), 4, 42);
    // The one- and two-argument forms both end in the form that takes a name, which is how "a"
    // keeps the name it was given beforehand. Only the call with a tag reaches the other.
    EXPECT_EQ(parent->byName, 2);
    EXPECT_EQ(parent->byTag, 1);
    EXPECT_EQ(parent->getChildByName("a"), a);
    EXPECT_EQ(parent->getChildByTag(42)->getLocalZOrder(), 4);
    // Looking for a tag no child has gives null.
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
    parent->removeChildByTag(42);
    EXPECT_EQ(parent->getChildrenCount(), 2);
    parent->release();
}

TEST_F(NodeTest, RefusesASecondParentAndCycles) {
    Node* root = Node::create();
    root->retain();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    root->addChild(child);
    child->addChild(grandchild);
    // All three adds below must be refused without changing either tree: a second parent, an
    // ancestor as a child, and a node as its own child. A cycle would make visiting and
    // transforming the tree run without end.
    Node* other = Node::create();
    other->addChild(child);     // already has a parent
    grandchild->addChild(root); // would be a cycle
    grandchild->addChild(grandchild);
    EXPECT_EQ(child->getParent(), root);
    EXPECT_EQ(other->getChildrenCount(), 0);
    // A refused add must not leave half a link behind, so the root still has no parent and the
    // grandchild no children.
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(grandchild->getChildrenCount(), 0);
    root->release();
}

// One set of node properties, with a point in the node's own space and the place it must land.
// Sizes, positions and points are in the same units, angles in degrees.
struct TransformCase {
    const char* what;
    Vec2 position;
    Vec2 anchor;
    Size size;
    float scaleX, scaleY;
    float rotation;
    bool ignoreAnchor;
    float skewX;
    Vec2 local;
    Vec2 world;
};

// Joins the node fixture with googletest's parameters, so each case runs as a test with a fresh
// runtime.
class TransformTest : public NodeTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(TransformTest, LocalPointsLandWhereExpected) {
    const TransformCase& c = GetParam();
    Node* node = Node::create();
    node->setContentSize(c.size);
    node->setAnchorPoint(c.anchor);
    node->setPosition(c.position);
    node->setScale(c.scaleX, c.scaleY);
    node->setRotation(c.rotation);
    node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    node->setSkewX(c.skewX);
    // The node has no parent, so world space is simply the space its position is given in.
    Vec2 world = node->convertToWorldSpace(c.local);
    EXPECT_NEAR(world.x, c.world.x, 1e-3) << c.what;
    EXPECT_NEAR(world.y, c.world.y, 1e-3) << c.what;
    // The way back must return the starting point, which checks the inverse matrix with the same
    // numbers.
    Vec2 back = node->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, c.local.x, 1e-3) << c.what;
    EXPECT_NEAR(back.y, c.local.y, 1e-3) << c.what;
}

// The anchor of the 20x10 node is its point (10, 5). Scaled by 2 and 3, the corner moves from
// (-10, -5) to (-20, -15) off the anchor, so it lands at (80, 35). Turned by 90 clockwise, (20, 5)
// goes from (10, 0) to (0, -10) off it: (100, 40). With the anchor ignored the corner sits at
// (100, 50) and the pivot at (110, 55), so half a turn takes the corner to (120, 60). The skew
// adds 10 * tan 45 = 10 to x.
INSTANTIATE_TEST_SUITE_P(
    Transforms, TransformTest,
    ::testing::Values(
        TransformCase{"the anchor sits on the position",
                      {100, 50},
                      {0.5f, 0.5f},
                      {20, 10},
                      1,
                      1,
                      0,
                      false,
                      0,
                      {10, 5},
                      {100, 50}},
        TransformCase{
            "lower-left corner", {100, 50}, {0.5f, 0.5f}, {20, 10}, 1, 1, 0, false, 0, {0, 0}, {90, 45}},
        TransformCase{
            "scale about the anchor", {100, 50}, {0.5f, 0.5f}, {20, 10}, 2, 3, 0, false, 0, {0, 0}, {80, 35}},
        TransformCase{"rotation is clockwise", {0, 0}, {0, 0}, {0, 0}, 1, 1, 90, false, 0, {1, 0}, {0, -1}},
        TransformCase{"rotation about the anchor",
                      {100, 50},
                      {0.5f, 0.5f},
                      {20, 10},
                      1,
                      1,
                      90,
                      false,
                      0,
                      {20, 5},
                      {100, 40}},
        TransformCase{
            "ignored anchor", {100, 50}, {0.5f, 0.5f}, {20, 10}, 1, 1, 0, true, 0, {0, 0}, {100, 50}},
        TransformCase{"ignored anchor still turns about it",
                      {100, 50},
                      {0.5f, 0.5f},
                      {20, 10},
                      1,
                      1,
                      180,
                      true,
                      0,
                      {0, 0},
                      {120, 60}},
        TransformCase{"skew along x", {0, 0}, {0, 0}, {0, 0}, 1, 1, 0, false, 45, {0, 10}, {10, 10}}));

TEST_F(NodeTest, ParentTransformsAndBoundingBox) {
    Node* parent = Node::create();
    parent->retain();
    parent->setPosition(10.0f, 10.0f);
    parent->setScale(2.0f);
    Node* child = Node::create();
    child->setPosition(5.0f, 5.0f);
    parent->addChild(child);
    // The child's offset is added first, then the parent's scale and position: (1 + 5) * 2 + 10 =
    // 22.
    EXPECT_EQ(child->convertToWorldSpace(Vec2(1.0f, 1.0f)), Vec2(22.0f, 22.0f));
    EXPECT_EQ(child->convertToNodeSpace(Vec2(22.0f, 22.0f)), Vec2(1.0f, 1.0f));

    child->setContentSize(Size(20.0f, 10.0f));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(100.0f, 50.0f);
    child->setRotation(90.0f);
    // The box is in the parent's space, so the parent's scale and position play no part. The 20x10
    // node turned by 90 covers 10x20 around (100, 50), which puts its lower left corner at (95,
    // 40).
    Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 95.0f, 1e-3);
    EXPECT_NEAR(box.origin.y, 40.0f, 1e-3);
    EXPECT_NEAR(box.size.width, 10.0f, 1e-3);
    EXPECT_NEAR(box.size.height, 20.0f, 1e-3);
    // This form counts from the anchor, so zero is the anchor itself, at (100, 50) in the parent:
    // 100 * 2 + 10 = 210 and 50 * 2 + 10 = 110.
    Vec2 anchor = child->convertToWorldSpaceAR(Vec2::ZERO);
    EXPECT_NEAR(anchor.x, 210.0f, 1e-3);
    EXPECT_NEAR(anchor.y, 110.0f, 1e-3);
    parent->release();
}

TEST_F(NodeTest, TransformStampFollowsEveryChangeOfTheTransform) {
    // A cache of a node's transform is kept against its stamp: every change must give a new stamp, a
    // setter given the value the node already has none, and no two nodes share one.
    struct Change {
        const char* what;
        void (*apply)(Node*);
        // A setter that compares with the node's value (a given transform is taken as a change always).
        bool comparesValue;
    };
    // Each entry changes a fresh node, so the values only have to differ from the defaults and
    // from the setup in the loop. The lambdas capture nothing and so convert to plain function
    // pointers.
    const Change changes[] = {
        {"position", [](Node* n) { n->setPosition(3.0f, 4.0f); }, true},
        {"position z", [](Node* n) { n->setPositionZ(1.0f); }, true},
        {"rotation", [](Node* n) { n->setRotation(30.0f); }, true},
        {"rotation 3D", [](Node* n) { n->setRotation3D(Vec3(10.0f, 0.0f, 0.0f)); }, true},
        {"rotation skew", [](Node* n) { n->setRotationSkewX(15.0f); }, true},
        {"scale", [](Node* n) { n->setScale(2.0f, 3.0f); }, true},
        {"skew", [](Node* n) { n->setSkewY(5.0f); }, true},
        {"anchor", [](Node* n) { n->setAnchorPoint(Vec2(0.5f, 0.5f)); }, true},
        {"content size", [](Node* n) { n->setContentSize(Size(8.0f, 6.0f)); }, true},
        {"anchor ignored", [](Node* n) { n->setIgnoreAnchorPointForPosition(true); }, true},
        {"transform given", [](Node* n) { n->setNodeToParentTransform(Mat4::IDENTITY); }, false},
        {"additional transform", [](Node* n) {
             Mat4 shift;
             Mat4::createTranslation(1.0f, 2.0f, 0.0f, &shift);
             n->setAdditionalTransform(&shift);
         },
         false},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        Node* node = Node::create();
        // With a size and an anchor away from the corner, changes to either, and ignoring the
        // anchor, really move the node.
        node->setAnchorPoint(Vec2(0.25f, 0.25f));
        node->setContentSize(Size(4.0f, 4.0f));
        // Works the transform out first, so the stamp is read from a settled node and not with a
        // change still pending.
        node->getNodeToParentTransform();
        const std::uint64_t before = node->getTransformStamp();
        change.apply(node);
        const std::uint64_t after = node->getTransformStamp();
        EXPECT_NE(after, before);
        // Working the transform out is no change, nor is the same value given again.
        node->getNodeToParentTransform();
        // The same value a second time has to leave the stamp alone, or caches would be rebuilt
        // for nothing. The setters that take a transform are left out, since for them every call
        // counts as a change.
        if (change.comparesValue) change.apply(node);
        EXPECT_EQ(node->getTransformStamp(), after);
        // Were stamps counted per node, a new node could match this one, and a cache kept against
        // the stamp alone would take one node for the other.
        EXPECT_NE(Node::create()->getTransformStamp(), after);
    }
}

TEST_F(NodeTest, RotationQuaternionAndEulerAnglesAgree) {
    Node* node = Node::create();
    node->setRotation(30.0f);
    // Node rotation is clockwise while a quaternion about z turns counter-clockwise, hence the
    // minus. For 30 degrees z is sin(-15) = -0.259 and w is cos(-15) = 0.966.
    Quaternion expected(Vec3::UNIT_Z, -CC_DEGREES_TO_RADIANS(30.0f));
    Quaternion q = node->getRotationQuat();
    EXPECT_NEAR(q.z, expected.z, 1e-6);
    EXPECT_NEAR(q.w, expected.w, 1e-6);

    Node* other = Node::create();
    other->setRotationQuat(q);
    EXPECT_NEAR(other->getRotation(), 30.0f, 1e-3);
    other->setRotation3D(Vec3(20.0f, 0.0f, 45.0f));
    Node* copy = Node::create();
    // Takes the angles through a quaternion and back on another node, so the two conversions have
    // to use the same axis order and signs.
    copy->setRotationQuat(other->getRotationQuat());
    EXPECT_NEAR(copy->getRotation3D().x, 20.0f, 1e-3);
    EXPECT_NEAR(copy->getRotation3D().z, 45.0f, 1e-3);
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
    Node* parent = Node::create();
    parent->retain();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);

    // Turning the cascade on has to update the children already there, not wait for the next
    // change of opacity.
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    child->setOpacity(128);
    EXPECT_EQ(child->getOpacity(), 128);
    // The displayed value is the product with the parent's: 128 * 128 / 255 = 64. The node's own
    // opacity stays 128.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    // A child added later takes up the parent's opacity as it joins.
    Node* late = Node::create();
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128);
    parent->setCascadeOpacityEnabled(false);
    // With the cascade off the child shows its own 128 again rather than the 64 left from before.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(parent->getDisplayedOpacity(), 128);

    parent->setColor(Color3B(255, 128, 0));
    parent->setCascadeColorEnabled(true);
    child->setColor(Color3B(255, 255, 255));
    // Each channel is multiplied on its own, and since the child is white the parent's colour
    // comes through unchanged.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 128, 0));
    parent->release();
}

TEST_F(NodeTest, LifecycleOrderThroughASceneChange) {
    Scene* first = Scene::create();
    Probe* parent = Probe::create("parent");
    Probe* child = Probe::create("child");
    // Added before the node is on stage, so onAdd is noted first and onEnter follows only when the
    // scene starts.
    parent->addComponent(ProbeComponent::create("part"));
    parent->addChild(child);
    first->addChild(parent);
    director()->runWithScene(first);
    step();
    // A node's component enters after the node and before its children. The transition call comes
    // once the whole tree has entered, also parent first.
    EXPECT_EQ(log, (std::vector<std::string>{"part.onAdd", "parent.onEnter", "part.onEnter", "child.onEnter",
                                             "parent.didFinish", "child.didFinish"}));

    // Entering again changes nothing.
    log.clear();
    parent->onEnter();
    // The probe's own line appears because its override runs before the base call. The base then
    // finds the node already running and passes nothing on to the component or the child.
    EXPECT_EQ(log, (std::vector<std::string>{"parent.onEnter"}));

    log.clear();
    // The change waits for the next frame, in which the old scene still gets its update; that is
    // why "part.update" comes first below.
    director()->replaceScene(Scene::create());
    step();
    // The whole tree exits before any of it is cleaned up, and the component is removed last of
    // all.
    EXPECT_EQ(log, (std::vector<std::string>{"part.update", "parent.didStart", "child.didStart",
                                             "parent.onExit", "part.onExit", "child.onExit", "parent.cleanup",
                                             "child.cleanup", "part.onRemove"}));
}

TEST_F(NodeTest, RemovalWithAndWithoutCleanup) {
    Scene* scene = runScene();
    Node* kept = Node::create();
    Node* cleaned = Node::create();
    // Both nodes are looked at after they leave the scene, which would otherwise drop the last
    // reference to them.
    kept->retain();
    cleaned->retain();
    int keptTicks = 0;
    for (Node* node : {kept, cleaned}) {
        scene->addChild(node);
        // Long enough to be still running after the few frames of this test, so a count of 0 can
        // come only from the cleanup.
        node->runAction(FadeOut::create(10.0f));
        // Both nodes get the same callback, but only the ticks of the kept one are counted. The
        // key "tick" is what isScheduled looks for later.
        node->schedule([node, kept, &keptTicks](float) { keptTicks += node == kept; }, "tick");
    }
    step(2);
    int before = keptTicks;
    // The flag decides whether actions and scheduled callbacks survive the removal.
    scene->removeChild(kept, false);
    scene->removeChild(cleaned, true);
    step(2);
    // Without cleanup the work is kept but paused; it goes on when the node runs again.
    EXPECT_EQ(keptTicks, before);
    EXPECT_EQ(kept->getNumberOfRunningActions(), 1);
    EXPECT_TRUE(kept->isScheduled("tick"));
    EXPECT_EQ(cleaned->getNumberOfRunningActions(), 0);
    EXPECT_FALSE(cleaned->isScheduled("tick"));
    scene->addChild(kept);
    step(2);
    // Adding the node again resumes its callback: two frames, two ticks, with none made up for the
    // time outside the scene.
    EXPECT_EQ(keptTicks, before + 2);
    kept->release();
    cleaned->release();
}

TEST_F(NodeTest, ComponentsByNameAndTheOwnersUpdate) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    EXPECT_TRUE(node->addComponent(ProbeComponent::create("a")));
    // The name is already taken, so the second component is refused. The single "a.update" below
    // shows that it gets no updates either.
    EXPECT_FALSE(node->addComponent(ProbeComponent::create("a")));
    EXPECT_NE(node->getComponent("a"), nullptr);
    log.clear();
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"a.update"}));
    log.clear();
    node->removeAllComponents();
    step();
    // The component is told of its removal, and no update follows in the next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"a.onRemove"}));
    EXPECT_EQ(node->getComponent("a"), nullptr);

    // A node updating itself keeps its update when it has no components left to remove.
    SelfUpdater* self = SelfUpdater::create();
    scene->addChild(self);
    self->addComponent(ProbeComponent::create("b"));
    // After this the list is empty, so the call on the next line has nothing to remove and must
    // not stop the node's own update as a side effect.
    self->removeComponent("b");
    self->removeAllComponents();
    log.clear();
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"self.update"}));
}

TEST_F(NodeTest, LayersFillTheWindowAndSitByTheirCorner) {
    Layer* layer = Layer::create();
    // The size of the window the runtime fixture sets up; a layer takes it when it is given none.
    EXPECT_EQ(layer->getContentSize(), Size(480.0f, 320.0f));
    layer->setPosition(10.0f, 20.0f);
    // The lower left corner sits on the position. With the centre there instead, the corner would
    // be at 10 - 240 = -230 and 20 - 160 = -140.
    EXPECT_EQ(layer->convertToWorldSpace(Vec2::ZERO), Vec2(10.0f, 20.0f));
    LayerColor* colour = LayerColor::create(Color4B(255, 0, 0, 128), 100.0f, 50.0f);
    EXPECT_EQ(colour->getOpacity(), 128);
    // The last of the four corners is the upper right one, so it equals the size.
    EXPECT_EQ(colour->getSquareVertices()[3], Vec2(100.0f, 50.0f));
    EXPECT_FLOAT_EQ(colour->getSquareColors()[0].a, 128.0f / 255.0f);
}

TEST_F(NodeTest, DefaultCameraAndUserCamerasInDepthOrder) {
    Scene* scene = runScene();
    Camera* user = Camera::create();
    user->setCameraFlag(CameraFlag::USER1);
    Camera* early = Camera::create();
    // A lower depth puts this camera ahead of the default one although it is added last.
    early->setDepth(-1);
    scene->addChild(user);
    scene->addChild(early);
    const auto& cameras = scene->getCameras();
    ASSERT_EQ(cameras.size(), 3u);
    EXPECT_EQ(cameras[0], early);
    EXPECT_EQ(cameras[1], scene->getDefaultCamera());
    // The user camera keeps the depth it was made with and comes after the default camera, which
    // the scene already had.
    EXPECT_EQ(cameras[2], user);

    // The view matrix undoes the camera's placement.
    Camera* camera = scene->getDefaultCamera();
    camera->setPosition(100.0f, 50.0f);
    Vec3 seen;
    // A point at the camera's own place has to come out at the origin of its view, so the matrix
    // is the inverse of the camera's transform.
    camera->getViewMatrix().transformPoint(Vec3(100.0f, 50.0f, 0.0f), &seen);
    EXPECT_NEAR(seen.x, 0.0f, 1e-4);
    EXPECT_NEAR(seen.y, 0.0f, 1e-4);
    // The 2D default projection maps the window to -1..1.
    director()->setProjection(Director::Projection::_2D);
    // Made after the projection is chosen, because a new camera sets itself up from the director's
    // current one.
    Camera* fresh = Camera::create();
    Vec3 corner;
    // The upper right corner of the 480x320 window has to land at (1, 1), the upper right corner
    // of clip space.
    fresh->getViewProjectionMatrix().transformPoint(Vec3(480.0f, 320.0f, 0.0f), &corner);
    EXPECT_NEAR(corner.x, 1.0f, 1e-5);
    EXPECT_NEAR(corner.y, 1.0f, 1e-5);
}
