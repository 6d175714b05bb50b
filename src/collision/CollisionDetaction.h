// The broad phase: a linear quadtree over the area of one node (a scene layer). The area is cut into
// equal cells at levels 0 to `level`; every registered node sits in the smallest cell that holds its
// bounds, and a query visits only the cells that can overlap. A detection only reports candidate pairs to
// its callback; the exact tests are the callback's.
//
// Cell numbering: level k has 4^k cells numbered from (4^k - 1) / 3, so level 0 is cell 0, level 1 cells
// 1-4, level 2 cells 5-20, level 3 cells 21-84. A cell's children are 4 * cell + 1 to 4 * cell + 4; child
// j covers the quarter whose column half is bit 0 of j and whose row half is bit 1. Columns count from the
// left, rows from the bottom (engine coordinates, y up). The Morton code of a column and row interleaves
// their bits, column bits at the even positions.
//
// Bounds: a node's rectangle is doubled about its centre before it is filed, so a node lands in a cell
// whose neighbourhood holds it; a node whose doubled bounds leave the area goes to cell 0, where every query
// meets it, and a node without bounds to the last cell.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "2d/Component.h"
#include "2d/Node.h"
#include "base/Vector.h"
#include "collision/CollisionOwner.h"
#include "data/Record.h"
#include "math/Geometry.h"

// One registered thing: its owner (retained) and what it is filed by.
class CollisionNode : public cocos2d::Ref {
public:
    static CollisionNode* create(cocos2d::Node* owner, int type);

    virtual cocos2d::Node* getNode() const { return _owner.get(); }
    virtual int getType() const { return _type; }
    virtual void setType(int type) { _type = type; }
    // The cell it was last filed in; -1 until then.
    virtual int getIndex() const { return _index; }
    virtual void setIndex(int index) { _index = index; }
    // The owner as the bounds reader, looked up once when the node is made (null when it is not one).
    const CollisionOwner* getCollisionOwner() const { return _source; }

protected:
    CollisionNode() = default;

private:
    friend class CollisionDetaction;

    rimo::data::PropertyValue<cocos2d::Node*> _owner;
    int _type = 0;
    int _index = -1;
    // Which detection filed it, in which rebuild: lets a rebuild skip a node registered twice without
    // searching the cell.
    const void* _filedBy = nullptr;
    unsigned _filedGeneration = 0;
    // Its place in the node list when it was filed by a rebuild (cells keep their nodes in that order) and
    // the cell it was put in.
    ssize_t _rank = 0;
    int _filedCell = -1;
    const CollisionOwner* _source = nullptr;
};

// Nodes in insertion order, retained.
class CollisionNodeList : public cocos2d::Ref {
public:
    static CollisionNodeList* create();

    cocos2d::Vector<CollisionNode*>& getNodes() { return _nodes; }
    const cocos2d::Vector<CollisionNode*>& getNodes() const { return _nodes; }
    // Erases the first occurrence.
    void removeNode(CollisionNode* node);
    // Erases the first node whose owner is the given one.
    void removeNodeByOwner(cocos2d::Node* owner);

protected:
    CollisionNodeList() = default;

private:
    cocos2d::Vector<CollisionNode*> _nodes;
};

// One list per cell, by cell index.
class CollisionNodeMap : public cocos2d::Ref {
public:
    static CollisionNodeMap* create();

    // Appends a new empty list under the next index.
    void addList();
    // The list of a cell; null outside the cells.
    CollisionNodeList* getList(int index) const;
    int getCount() const { return static_cast<int>(_lists.size()); }
    // Empties every list; the lists stay.
    void clearLists();

protected:
    CollisionNodeMap() = default;

private:
    cocos2d::Vector<CollisionNodeList*> _lists;
};

class CollisionDetaction : public cocos2d::Ref {
public:
    using HitCallback = std::function<void(CollisionNode*, CollisionNode*)>;

    static constexpr int kMaxLevel = 8;

    CollisionDetaction();
    ~CollisionDetaction() override;

    // The area is the owner's content size, with the owner's origin. With hookExit the owner's
    // exit-transition callback is chained so that the detection clears itself when the owner leaves.
    // Levels outside 0 to 8 are taken as the nearest allowed one.
    virtual bool init(cocos2d::Node* owner, int level, bool hookExit, const HitCallback& callback);
    // Drops the owner, the nodes and the cells (and gives the owner back its exit callback).
    virtual void clear();
    // Rebuilds the cells and reports every pair of nodes whose cells can overlap.
    virtual void update();
    virtual void addNodeToCell(CollisionNode* node);
    // Appends the node to the node list (no duplicate test); it is filed at the next rebuild.
    virtual void addNode(CollisionNode* node);
    // The node leaves the node list and its cell (a node left in its cell would pair a thing that is gone,
    // and keep it alive, until the next rebuild).
    virtual void removeNodeByOwner(cocos2d::Node* owner);
    virtual void removeNode(CollisionNode* node);
    virtual void hitTestCell(int cell, CollisionNodeList* stack);
    virtual void onHit(CollisionNode* a, CollisionNode* b);
    virtual void hitTestList(CollisionNodeList* a, CollisionNodeList* b);

    // The cell that holds the node's doubled bounds now.
    int calcCellIndex(CollisionNode* node) const;
    // Takes the node out of its cell and files it again at its current bounds.
    void moveNode(CollisionNode* node);
    // Empties the cells and files every node again; the IfPair form needs at least two nodes to file any.
    void rebuildCells();
    void rebuildCellsIfPair();
    // Reports the node against every node of its stored cell, of the cells below and of the cells above,
    // in that order; the cell's node comes first in each pair.
    void hitTestNode(CollisionNode* node);
    void hitTestNodeCell(int cell, CollisionNode* node, bool withDescendants);

    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    cocos2d::Node* getOwner() const { return _owner.get(); }
    CollisionNodeList* getNodeList() const { return _nodes.get(); }
    CollisionNodeMap* getCells() const { return _cells.get(); }
    int getLevel() const { return _level; }
    int getCellCount() const { return _cellCount; }
    const cocos2d::Size& getCellSize() const { return _cellSize; }

    // The Morton code of a column and row below 65536.
    static unsigned mortonCode(unsigned column, unsigned row);

private:
    void onOwnerExit();
    // Takes the node out of the cell its index names.
    void takeOutOfCell(CollisionNode* node);
    void refill(int minimumNodes);
    // The cells of the last rebuild brought up to date by moving the nodes whose cell changed, each to its
    // place in node list order: what a rebuild from nothing would file. False (the cells left as they may
    // be) when the node list or the cells changed otherwise since that rebuild.
    bool refileMoved();
    // Counts the node in (by +1) or out of (by -1) the cell and the cells above it.
    void countFiled(int cell, int by);
    // Whether any node is filed in the cell or below it.
    bool filedBelow(int cell) const { return _filed[static_cast<size_t>(cell)] > 0; }
    // First cell index of level k.
    int levelStart(int k) const { return (_powers[k] - 1) / 3; }

    std::string _name;
    HitCallback _hitCallback;
    std::function<void()> _savedExitCallback;
    rimo::data::PropertyValue<cocos2d::Node*> _owner;
    rimo::data::PropertyValue<CollisionNodeMap*> _cells;
    rimo::data::PropertyValue<CollisionNodeList*> _nodes;
    cocos2d::Size _cellSize;
    int _cellCount = 0;
    int _level = 0;
    int _powers[10];
    // Per cell, the nodes filed in it and in the cells below it: the walks skip empty branches.
    std::vector<int> _filed;
    unsigned _generation = 1;
    bool _hooked = false;
    // The node list as the last rebuild filed all of it, and whether the cells still hold just what that
    // rebuild and refileMoved put there (a node filed, moved or taken out otherwise clears it).
    std::vector<const CollisionNode*> _filedOrder;
    bool _cellsInOrder = false;
    bool _refilling = false;
};

// Registers its owner with a detection while the owner is in the running scene.
class CollisionComponent : public cocos2d::Component {
public:
    static CollisionComponent* create(CollisionDetaction* detection, int type);

    void onEnter() override;
    void onExit() override;
    // A component taken off its owner leaves the detection as on exit: the node would otherwise keep the
    // owner in the broad phase after it is gone.
    void onRemove() override;
    virtual bool init(CollisionDetaction* detection, int type);

    CollisionNode* getNode() const { return _node.get(); }
    CollisionDetaction* getDetection() const { return _detection.get(); }
    int getType() const { return _type; }

protected:
    CollisionComponent() = default;

private:
    void leaveDetection();

    rimo::data::PropertyValue<CollisionDetaction*> _detection;
    rimo::data::PropertyValue<CollisionNode*> _node;
    int _type = -1;
};

// "CollisionComponent0" to "CollisionComponent4"; "CollisionComponent?" for any other type.
const std::string& getCollisionComponentName(int type);
