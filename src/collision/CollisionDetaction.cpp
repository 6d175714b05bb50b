/*
 * Narrows down which nodes can touch by filing each one in the smallest quadtree cell that holds
 * its bounds, and passes the candidate pairs to a callback without testing the shapes themselves.
 * Cell 0 is the whole area and the children of cell c are 4c + 1 to 4c + 4, so a node is paired
 * with nodes in its own cell, above it and below it. A component adds a node when its owner enters
 * and removes it on exit. After init, update refiles the cells and reports the pairs; hitTestNode
 * relies on cells filed beforehand.
 */
#include "collision/CollisionDetaction.h"

#include <algorithm>
#include <new>

#include "base/RefPtr.h"

using cocos2d::Node;
using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;

namespace {

// The bounds a node is filed by: its centre and size, or none.
struct NodeBounds {
    Vec2 centre;
    Size size;
    // Stays true when the owner does not fit the node's type or has no rect to give; calcCellIndex
    // then uses the last cell.
    bool none = true;
};

NodeBounds boundsOf(const CollisionNode* node) {
    NodeBounds b;
    Node* owner = node->getNode();
    const CollisionOwner* source = node->getCollisionOwner();
    const bool portal = source && source->isCollisionPortal();
    const bool object = source && !portal;
    switch (node->getType()) {
    case kCollisionNodeWallSwept: {
        // A swept wall counts as bounded even without an object behind it: it is then an empty box
        // at (0, 0).
        b.none = false;
        if (!object) break;
        const Rect r = source->getCollisionWallRect();
        const Vec2 d = source->getCollisionMove();
        if (d.x == 0.0f && d.y == 0.0f) {
            b.centre = r.origin + Vec2(r.size.width, r.size.height) * 0.5f;
            b.size = r.size;
        } else {
            // Back to where the object stood: the areas' y axis points up, the move's down.
            Rect before(r.origin.x - d.x, r.origin.y + d.y, r.size.width, r.size.height);
            // The union covers the start and the end of the move. A rect at x = 30 of width 10
            // that moved by 5 was at 25, so the union runs from 25 to 40: centre 32.5, width 15.
            Rect m = r;
            m.merge(before);
            b.centre = Vec2(m.getMidX(), m.getMidY());
            b.size = m.size;
        }
        break;
    }
    case kCollisionNodeWall:
    case kCollisionNodeHit:
    case kCollisionNodeAttack: {
        Rect r;
        if (object && source->getCollisionCachedRect(node->getType(), r)) {
            b.centre = r.origin + Vec2(r.size.width, r.size.height) * 0.5f;
            b.size = r.size;
            b.none = false;
        }
        break;
    }
    case kCollisionNodePortal:
        if (portal) {
            const Size& s = owner->getContentSize();
            b.centre = owner->getPosition() + Vec2(s.width, s.height) * 0.5f;
            b.size = s;
            b.none = false;
        }
        break;
    case kCollisionNodePoint:
        if (object) {
            // The size stays zero, so a point always falls into a single cell of the finest level
            // while it is inside the area.
            b.centre = source->getCollisionPoint();
            b.none = false;
        }
        break;
    default:
        break;
    }
    return b;
}

} // namespace

// ---- nodes and lists

CollisionNode* CollisionNode::create(Node* owner, int type) {
    auto* node = new (std::nothrow) CollisionNode();
    if (!node) return nullptr;
    node->_owner.set(owner);
    // Null when the owner does not implement CollisionOwner; boundsOf checks for that before it
    // asks the source anything.
    node->_source = dynamic_cast<const CollisionOwner*>(owner);
    node->_type = type;
    node->autorelease();
    return node;
}

CollisionNodeList* CollisionNodeList::create() {
    auto* list = new (std::nothrow) CollisionNodeList();
    if (list) list->autorelease();
    return list;
}

void CollisionNodeList::removeNode(CollisionNode* node) {
    // Only the first entry goes; a node that was added twice stays in the list once.
    auto it = _nodes.find(node);
    if (it != _nodes.end()) _nodes.erase(it);
}

void CollisionNodeList::removeNodeByOwner(Node* owner) {
    for (CollisionNode* node : _nodes) {
        if (node->getNode() == owner) {
            removeNode(node);
            // The erase has invalidated the loop's iterators, so the walk must end here.
            return;
        }
    }
}

CollisionNodeMap* CollisionNodeMap::create() {
    auto* map = new (std::nothrow) CollisionNodeMap();
    if (map) map->autorelease();
    return map;
}

void CollisionNodeMap::addList() {
    _lists.pushBack(CollisionNodeList::create());
}

CollisionNodeList* CollisionNodeMap::getList(int index) const {
    if (index < 0 || index >= static_cast<int>(_lists.size())) return nullptr;
    return _lists.at(index);
}

// Empties the lists but keeps them, so cell indices remain valid for the next filing.
void CollisionNodeMap::clearLists() {
    for (CollisionNodeList* list : _lists)
        list->getNodes().clear();
}

// ---- the detection

CollisionDetaction::CollisionDetaction() {
    // Fills the table with powers of 4 (1, 4, 16, 64 and so on), the number of cells on each
    // level.
    int p = 1;
    for (int& power : _powers) {
        power = p;
        p *= 4;
    }
}

CollisionDetaction::~CollisionDetaction() {
    clear();
}

bool CollisionDetaction::init(Node* owner, int level, bool hookExit, const HitCallback& callback) {
    // Undoes an earlier init first, including its hook on the old owner. It also drops the hit
    // callback, so the new one must be stored afterwards.
    clear();
    _hitCallback = callback;
    _nodes.set(CollisionNodeList::create());
    _cells.set(CollisionNodeMap::create());
    _owner.set(owner);
    if (owner && hookExit) {
        // The owner's own callback is kept so that onOwnerExit can still run it and clear can put
        // it back.
        _savedExitCallback = owner->getonExitTransitionDidStartCallback();
        owner->setonExitTransitionDidStartCallback([this]() { onOwnerExit(); });
        _hooked = true;
    }
    _level = std::clamp(level, 0, kMaxLevel);
    // Sums the cells of all levels: for level 2 that is (64 - 1) / 3 = 21, or 1 + 4 + 16.
    _cellCount = (_powers[_level + 1] - 1) / 3;
    const Size space = owner ? owner->getContentSize() : Size::ZERO;
    // The finest level has 2^level cells along each side, so an 800 wide area at level 2 has cells
    // 200 wide.
    const float side = static_cast<float>(1 << _level);
    _cellSize = Size(space.width / side, space.height / side);
    for (int i = 0; i < _cellCount; ++i)
        _cells.get()->addList();
    _filed.assign(static_cast<size_t>(_cellCount), 0);
    _filedOrder.clear();
    _cellsInOrder = false;
    return true;
}

void CollisionDetaction::onOwnerExit() {
    // Called through a copy, because the member is emptied if the callback itself leads to clear.
    std::function<void()> saved = _savedExitCallback;
    if (saved) saved();
    clear();
}

void CollisionDetaction::clear() {
    // The exit callback goes back before the owner is let go; the hook captures this and must not
    // outlive the detection.
    if (Node* owner = _owner.get(); owner && _hooked)
        owner->setonExitTransitionDidStartCallback(_savedExitCallback);
    _hooked = false;
    _nodes.set(nullptr);
    _owner.set(nullptr);
    _cells.set(nullptr);
    _filed.clear();
    _filedOrder.clear();
    _cellsInOrder = false;
    _savedExitCallback = nullptr;
    _hitCallback = nullptr;
}

void CollisionDetaction::addNode(CollisionNode* node) {
    if (_nodes.get() && node) _nodes.get()->getNodes().pushBack(node);
}

void CollisionDetaction::removeNode(CollisionNode* node) {
    if (!_nodes.get() || !node) return;
    // The list may hold the last reference, and the node is still needed to find its cell entry.
    cocos2d::RefPtr<CollisionNode> keep(node);
    _nodes.get()->removeNode(node);
    takeOutOfCell(node);
}

void CollisionDetaction::removeNodeByOwner(Node* owner) {
    if (!_nodes.get()) return;
    for (CollisionNode* node : _nodes.get()->getNodes()) {
        if (node->getNode() == owner) {
            removeNode(node);
            return;
        }
    }
}

void CollisionDetaction::takeOutOfCell(CollisionNode* node) {
    CollisionNodeMap* cells = _cells.get();
    // A node filed by another detection carries an index into that one's cells, which means
    // nothing here.
    if (!cells || node->_filedBy != this) return;
    // The cells no longer match the recorded filing order, so the next refill builds them from
    // scratch.
    _cellsInOrder = false;
    if (CollisionNodeList* list = cells->getList(node->getIndex())) {
        auto& nodes = list->getNodes();
        auto it = nodes.find(node);
        if (it != nodes.end()) {
            nodes.erase(it);
            countFiled(node->getIndex(), -1);
        }
    }
    node->_filedBy = nullptr;
}

// Keeps _filed as the number of nodes in a cell and everything below it, which lets the queries
// skip empty branches. Filing into cell 7 raises the counts of 7, 1 and 0.
void CollisionDetaction::countFiled(int cell, int by) {
    if (cell < 0 || cell >= static_cast<int>(_filed.size())) return;
    // A cell's parent is (cell - 1) / 4.
    for (;; cell = (cell - 1) / 4) {
        _filed[static_cast<size_t>(cell)] += by;
        if (cell == 0) return;
    }
}

namespace {

// The low 16 bits of v spread to the even bits.
inline unsigned spreadBits(unsigned v) {
    // Each step halves the groups of bits and opens a gap between them. For example 5 (binary 101)
    // becomes 17 (binary 10001).
    v &= 0x0000ffffu;
    v = (v | (v << 8)) & 0x00ff00ffu;
    v = (v | (v << 4)) & 0x0f0f0f0fu;
    v = (v | (v << 2)) & 0x33333333u;
    v = (v | (v << 1)) & 0x55555555u;
    return v;
}

// spreadBits of every byte, for the cell queries (a column or row of at most kMaxLevel bits).
struct SpreadTable {
    // The largest entry, for 255, is 0x5555, so 16 bits are enough.
    unsigned short bits[256];
    constexpr SpreadTable() : bits() {
        for (unsigned v = 0; v < 256; ++v) {
            unsigned s = 0;
            for (unsigned b = 0; b < 8; ++b) s |= ((v >> b) & 1u) << (2 * b);
            bits[v] = static_cast<unsigned short>(s);
        }
    }
};
constexpr SpreadTable kSpread;

// Column bits go to the even places and row bits to the odd ones, so each pair of bits picks one
// of four children. Column 2 and row 1 give 4 + 2 = 6.
inline unsigned interleave(unsigned column, unsigned row) {
    if (column < 256 && row < 256) return kSpread.bits[column] | (static_cast<unsigned>(kSpread.bits[row]) << 1);
    return spreadBits(column) | (spreadBits(row) << 1);
}

} // namespace

unsigned CollisionDetaction::mortonCode(unsigned column, unsigned row) {
    return interleave(column, row);
}

int CollisionDetaction::calcCellIndex(CollisionNode* node) const {
    const NodeBounds b = boundsOf(node);
    // Without bounds the node goes to the last cell, where it is paired only with nodes there and
    // in the cells above.
    if (b.none) return _cellCount - 1;
    // The box reaches the full size to each side of the centre: centre 150 with width 20 runs from
    // 130 to 170.
    const float left = b.centre.x - b.size.width;
    const float right = b.centre.x + b.size.width;
    const float bottom = b.centre.y - b.size.height;
    const float top = b.centre.y + b.size.height;
    const Node* owner = _owner.get();
    const Size space = owner ? owner->getContentSize() : Size::ZERO;
    // Written so that bounds that are not numbers, and an empty area, land in cell 0 as well.
    if (!(left >= 0.0f) || !(bottom >= 0.0f)) return 0;
    if (!(right <= space.width) || !(top <= space.height)) return 0;
    if (!(_cellSize.width > 0.0f) || !(_cellSize.height > 0.0f)) return 0;
    // Bounds that end exactly on the area's far edge belong to the last column or row.
    const int last = (1 << _level) - 1;
    auto cellOf = [last](float v, float cell) { return std::min(static_cast<int>(v / cell), last); };
    const unsigned cr = static_cast<unsigned>(cellOf(right, _cellSize.width));
    const unsigned rb = static_cast<unsigned>(cellOf(bottom, _cellSize.height));
    const unsigned cl = static_cast<unsigned>(cellOf(left, _cellSize.width));
    const unsigned rt = static_cast<unsigned>(cellOf(top, _cellSize.height));
    // Two opposite corners are enough, since between them they hold both the outer columns and the
    // outer rows.
    const unsigned from = interleave(cr, rb);
    const unsigned to = interleave(cl, rt);
    // One past the highest of the first _level bit pairs in which the two corners differ.
    const unsigned pairs = _level >= 16 ? ~0u : (1u << (2 * _level)) - 1u;
    const unsigned differ = (from ^ to) & pairs;
    // The case of equal codes is split off because __builtin_clz is undefined for 0. With level 2
    // and cells of 100, columns 1 and 1 in row 0 share cell 6; columns 0 and 1 differ in the
    // lowest pair and give cell 1; columns 1 and 2 have codes 1 and 4, differ in the second pair
    // too and give cell 0.
    const int shared = differ == 0 ? 0 : (31 - __builtin_clz(differ)) / 2 + 1;
    const int index = static_cast<int>(from >> (2 * shared)) + levelStart(_level - shared);
    if (index < 0 || index >= _cellCount) return 0;
    return index;
}

void CollisionDetaction::addNodeToCell(CollisionNode* node) {
    CollisionNodeMap* cells = _cells.get();
    if (!cells || !node) return;
    const int index = calcCellIndex(node);
    // Stops a node that is in the node list twice from being filed twice in one generation. It
    // does not remove an entry in a different cell, so a moved node has to be taken out first.
    const bool alreadyThere =
        node->_filedBy == this && node->_filedGeneration == _generation && node->getIndex() == index;
    node->setIndex(index);
    if (alreadyThere) return;
    CollisionNodeList* list = cells->getList(index);
    if (!list) return;
    // Appending outside a refill can break the rank order within a list, so the shortcut in
    // refileMoved is ruled out until the next full filing.
    if (!_refilling) _cellsInOrder = false;
    list->getNodes().pushBack(node);
    countFiled(index, 1);
    node->_filedBy = this;
    node->_filedGeneration = _generation;
    node->_filedCell = index;
}

void CollisionDetaction::moveNode(CollisionNode* node) {
    CollisionNodeMap* cells = _cells.get();
    if (!cells || !node) return;
    // Must come first: filing overwrites the index by which the old entry is found.
    takeOutOfCell(node);
    addNodeToCell(node);
}

// Tries to move only the nodes whose cell changed and otherwise files everything anew. With fewer
// nodes than the minimum the cells are left empty, so a query finds nothing.
void CollisionDetaction::refill(int minimumNodes) {
    CollisionNodeMap* cells = _cells.get();
    CollisionNodeList* nodes = _nodes.get();
    if (!cells || !nodes) return;
    if (nodes->getNodes().size() >= minimumNodes && refileMoved()) return;
    cells->clearLists();
    std::fill(_filed.begin(), _filed.end(), 0);
    // Makes the filing marks of all nodes stale at once, without visiting them.
    ++_generation;
    _filedOrder.clear();
    _cellsInOrder = false;
    if (nodes->getNodes().size() < minimumNodes) return;
    // The node list may hold the same node twice; the generation mark files it once.
    const ssize_t count = nodes->getNodes().size();
    _refilling = true;
    for (ssize_t i = 0; i < count; ++i) {
        CollisionNode* node = nodes->getNodes().at(i);
        // The rank is the node's first position in the node list; a repeated entry does not change
        // it.
        if (node->_filedBy != this || node->_filedGeneration != _generation) node->_rank = i;
        addNodeToCell(node);
        // Repeated entries are recorded as well, so that the comparison in refileMoved can go
        // position by position.
        _filedOrder.push_back(node);
    }
    _refilling = false;
    _cellsInOrder = true;
}

// Returns false when the cells cannot simply be updated. The first pass changes nothing and only
// checks that the node list is the one last filed; the second moves nodes between cells. A false
// return halfway needs no undoing, as refill then clears and files every cell again.
bool CollisionDetaction::refileMoved() {
    CollisionNodeMap* cells = _cells.get();
    const auto& nodes = _nodes.get()->getNodes();
    if (!_cellsInOrder || static_cast<size_t>(nodes.size()) != _filedOrder.size()) return false;
    for (ssize_t i = 0; i < nodes.size(); ++i) {
        const CollisionNode* node = nodes.at(i);
        if (node != _filedOrder[static_cast<size_t>(i)] || node->_filedBy != this ||
            node->_filedGeneration != _generation)
            return false;
    }
    for (ssize_t i = 0; i < nodes.size(); ++i) {
        CollisionNode* node = nodes.at(i);
        const int index = calcCellIndex(node);
        node->setIndex(index);
        if (index == node->_filedCell) continue;
        CollisionNodeList* from = cells->getList(node->_filedCell);
        CollisionNodeList* to = cells->getList(index);
        if (!from || !to) return false;
        auto& left = from->getNodes();
        auto at = left.find(node);
        if (at == left.end()) return false;
        cocos2d::RefPtr<CollisionNode> keep(node);
        left.erase(at);
        countFiled(node->_filedCell, -1);
        auto& joined = to->getNodes();
        // Inserting by rank gives the order a full filing would give, so pairs are reported in the
        // same order either way. Among ranks 0, 3 and 7, a node of rank 5 goes to place 2.
        ssize_t place = 0;
        while (place < joined.size() && joined.at(place)->_rank < node->_rank) ++place;
        joined.insert(place, node);
        countFiled(index, 1);
        node->_filedCell = index;
    }
    return true;
}

void CollisionDetaction::rebuildCells() {
    // One node is enough here, since hitTestNode can ask about a node against a single filed one.
    refill(1);
}

void CollisionDetaction::rebuildCellsIfPair() {
    refill(2);
}

void CollisionDetaction::update() {
    refill(2);
    if (!_cells.get() || _cells.get()->getCount() == 0) return;
    // Holds the nodes of the cells above the one being tested; it is empty at the root.
    CollisionNodeList* stack = CollisionNodeList::create();
    hitTestCell(0, stack);
}

void CollisionDetaction::onHit(CollisionNode* a, CollisionNode* b) {
    if (_hitCallback) _hitCallback(a, b);
}

void CollisionDetaction::hitTestList(CollisionNodeList* a, CollisionNodeList* b) {
    if (!a || !b) return;
    auto& first = a->getNodes();
    if (a == b) {
        // Starting j after i reports each pair of places once: three nodes give three pairs.
        for (ssize_t i = 0; i < first.size(); ++i) {
            for (ssize_t j = i + 1; j < first.size(); ++j)
                onHit(first.at(i), first.at(j));
        }
        return;
    }
    auto& second = b->getNodes();
    // Sizes taken up front keep nodes that the callback appends out of this pass.
    const ssize_t n1 = first.size();
    const ssize_t n2 = second.size();
    for (ssize_t i = 0; i < n1 && i < first.size(); ++i) {
        for (ssize_t j = 0; j < n2 && j < second.size(); ++j) {
            if (first.at(i) != second.at(j)) onHit(first.at(i), second.at(j));
        }
    }
}

// Pairs the cell's nodes with each other, then with those of the cells above, and descends. A node
// in cell 6 thus meets those in 6, 1 and 0, but not those in its sibling 7.
void CollisionDetaction::hitTestCell(int cell, CollisionNodeList* stack) {
    CollisionNodeMap* cells = _cells.get();
    if (!cells || cells->getCount() == 0 || !stack) return;
    CollisionNodeList* list = cells->getList(cell);
    if (!list) return;
    hitTestList(list, list);
    hitTestList(list, stack);
    ssize_t pushed = 0;
    for (int j = 1; j <= 4; ++j) {
        const int child = 4 * cell + j;
        if (child < 0 || child >= _cellCount || !filedBelow(child)) continue;
        // The nodes are pushed only once a child with filed nodes turns up, and only for the first
        // such child.
        if (pushed == 0 && !list->getNodes().empty()) {
            for (CollisionNode* node : list->getNodes())
                stack->getNodes().pushBack(node);
            pushed = list->getNodes().size();
        }
        hitTestCell(child, stack);
    }
    // Takes off exactly what was pushed, so the caller's next child sees only its own ancestors.
    for (ssize_t i = 0; i < pushed; ++i)
        stack->getNodes().popBack();
}

void CollisionDetaction::hitTestNodeCell(int cell, CollisionNode* node, bool withDescendants) {
    CollisionNodeMap* cells = _cells.get();
    if (!cells || cells->getCount() == 0) return;
    CollisionNodeList* list = cells->getList(cell);
    if (!list) return;
    auto& nodes = list->getNodes();
    const ssize_t count = nodes.size();
    for (ssize_t i = 0; i < count && i < nodes.size(); ++i) {
        // The filed node is passed first and the node asked about second, which matters to a
        // callback that treats them differently.
        if (nodes.at(i) != node) onHit(nodes.at(i), node);
    }
    if (!withDescendants) return;
    for (int j = 1; j <= 4; ++j) {
        const int child = 4 * cell + j;
        if (child >= 0 && child < _cellCount && filedBelow(child)) hitTestNodeCell(child, node, true);
    }
}

// Uses the index from the node's last filing and does not work it out again, so a node that has
// moved needs moveNode or a refill first.
void CollisionDetaction::hitTestNode(CollisionNode* node) {
    if (!node) return;
    int i = node->getIndex();
    // A stale index outside the cells has no cells above it either.
    if (i < 0 || i >= _cellCount) {
        hitTestNodeCell(i, node, true);
        return;
    }
    // Without cells nothing is reported; cells without nodes in them or below them are passed over.
    if (!_cells.get() || static_cast<int>(_filed.size()) != _cellCount || !filedBelow(0)) return;
    if (filedBelow(i)) hitTestNodeCell(i, node, true);
    // The cells above, up to cell 0 (a cell's parent is (cell - 1) / 4).
    while (i > 0) {
        i = (i - 1) / 4;
        // Only the lists of the cells above are tested, not their other branches, which cover
        // different parts of the area.
        if (filedBelow(i)) hitTestNodeCell(i, node, false);
    }
}

// ---- the component

const std::string& getCollisionComponentName(int type) {
    // Asked for on every search: the names are made once.
    static const std::string names[] = {"CollisionComponent0", "CollisionComponent1", "CollisionComponent2",
                                        "CollisionComponent3", "CollisionComponent4", "CollisionComponent?"};
    // Types outside 0 to 4 share the last name.
    return names[type >= 0 && type <= 4 ? type : 5];
}

CollisionComponent* CollisionComponent::create(CollisionDetaction* detection, int type) {
    auto* component = new (std::nothrow) CollisionComponent();
    if (!component) return nullptr;
    component->setName(getCollisionComponentName(type));
    if (!component->init(detection, type)) {
        delete component;
        return nullptr;
    }
    component->autorelease();
    return component;
}

bool CollisionComponent::init(CollisionDetaction* detection, int type) {
    if (!cocos2d::Component::init()) return false;
    _detection.set(detection);
    _type = type;
    return true;
}

void CollisionComponent::onEnter() {
    cocos2d::Component::onEnter();
    // Entering again while the node exists must not add a second one; after an exit a new node is
    // made.
    if (_node.get()) return;
    _node.set(CollisionNode::create(getOwner(), _type));
    if (CollisionDetaction* detection = _detection.get()) detection->addNode(_node.get());
}

void CollisionComponent::onExit() {
    cocos2d::Component::onExit();
    leaveDetection();
}

void CollisionComponent::onRemove() {
    cocos2d::Component::onRemove();
    leaveDetection();
}

// Runs on both exit and removal; the second call finds no node and does nothing.
void CollisionComponent::leaveDetection() {
    CollisionNode* node = _node.get();
    if (!node) return;
    // With a single reference left, no list can hold the node, since cocos2d's Vector retains its
    // entries.
    if (node->getReferenceCount() > 1) {
        if (CollisionDetaction* detection = _detection.get()) detection->removeNode(node);
    }
    _node.set(nullptr);
}
