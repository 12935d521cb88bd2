/*
 * Holds the live scene and makes, finds, copies and destroys its nodes. Roots are owned by the
 * scene's list and other nodes by their parent, while searches and walks hand out raw pointers.
 * createNode, instantiate and destroy report a tree change to the engine after they have relinked
 * nodes. A destroyed node leaves the tree at once but is kept in the graveyard until
 * freeDestroyed, so pointers to it held elsewhere do not dangle before that call.
 */
#include "platform/core/scene_tree.h"

#include <algorithm>
#include <limits>

#include "platform/core/engine.h"

namespace gw {

namespace {
// Splits "Name#k" into the name and k (0 when absent).
std::pair<std::string, int> splitSegment(const std::string& seg) {
    // The last '#' counts, and only with digits alone after it: "a#b#2" gives "a#b" and 2, while
    // "Gate#" and "Gate#x" stay whole names. A node really named "Box#2" is reached as "Box#2#0".
    auto hash = seg.rfind('#');
    if (hash != std::string::npos && hash + 1 < seg.size() &&
        std::all_of(seg.begin() + static_cast<long>(hash) + 1, seg.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // An index past any list's size (too long for an int) names no node.
        if (seg.size() - hash - 1 > 9) return {seg.substr(0, hash), std::numeric_limits<int>::max()};
        // At most nine digits get here, so the value is 999999999 at most and std::stoi cannot
        // overflow.
        return {seg.substr(0, hash), std::stoi(seg.substr(hash + 1))};
    }
    return {seg, 0};
}

// k drops only on a live node of the right name, thanks to the order of the tests. For "Box#1" in
// Box, Lamp, Box, the first Box takes k from 1 to 0 and the second is returned.
Node* nthNamed(const std::vector<std::shared_ptr<Node>>& list, const std::string& seg) {
    auto [name, k] = splitSegment(seg);
    for (auto& n : list)
        if (!n->destroyed() && n->name() == name && k-- == 0) return n.get();
    return nullptr;
}

// Empty parts vanish, so "/a//b/" gives a and b. The leading slash is lost too, which is why
// resolve tests for it beforehand.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : path) {
        if (c == '/') { if (!cur.empty()) out.push_back(cur); cur.clear(); }
        else cur += c;
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

} // namespace

SceneTree::SceneTree(Engine& engine) : engine_(engine), pool_(NodePool::create()) {}

// Nodes live in memory from the pool, so both lists that own them are emptied before the pool is
// released.
SceneTree::~SceneTree() {
    scene_ = Scene{};
    graveyard_.clear();
    pool_->release();
}

std::shared_ptr<Node> SceneTree::makeNode(const std::string& name) {
    return std::allocate_shared<Node>(NodePoolAllocator<Node>(pool_), engine_, name);
}

// Starts at the roots with or without a leading slash; an empty path or "/" finds nothing.
Node* SceneTree::find(const std::string& path) const {
    auto segs = splitPath(path);
    if (segs.empty()) return nullptr;
    Node* n = nthNamed(scene_.roots, segs[0]);
    for (size_t i = 1; n && i < segs.size(); ++i) n = nthNamed(n->children(), segs[i]);
    return n;
}

// An empty path or "." gives base itself, and ".." from a root gives null. A path with a leading
// slash ignores base, which may then be null.
Node* SceneTree::resolve(Node* base, const std::string& path) const {
    if (!path.empty() && path[0] == '/') return find(path);
    if (!base) return nullptr;
    Node* n = base;
    for (auto& seg : splitPath(path)) {
        if (seg == ".") continue;
        if (seg == "..") { n = n->parent(); if (!n) return nullptr; continue; }
        n = nthNamed(n->children(), seg);
        if (!n) return nullptr;
    }
    return n;
}

// Visits parents before children and siblings in list order; pushing in reverse makes the first
// come off the stack first. Children are read after f returns, so f may change those of its own
// node, but it must not free a node still waiting on the stack.
void SceneTree::forEachNode(const std::function<void(Node&)>& f) const {
    std::vector<Node*> stack;
    for (auto it = scene_.roots.rbegin(); it != scene_.roots.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        f(*n);
        const auto& ch = n->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(it->get());
    }
}

Node* SceneTree::findWithTag(const std::string& tag) const {
    Node* found = nullptr;
    // The walk cannot be cut short, so the test of found keeps the first match in tree order.
    forEachNode([&](Node& n) { if (!found && n.activeInTree() && n.tag() == tag) found = &n; });
    return found;
}

std::vector<Node*> SceneTree::findAllWithTag(const std::string& tag) const {
    std::vector<Node*> out;
    forEachNode([&](Node& n) { if (n.activeInTree() && n.tag() == tag) out.push_back(&n); });
    return out;
}

Node* SceneTree::createNode(const std::string& name, Node* parent) {
    auto node = makeNode(name);
    Node* raw = node.get();
    if (parent) parent->attachChildWithoutHooks(std::move(node));
    else scene_.roots.push_back(std::move(node));
    engine_.treeChanged();
    // Comes after the node is linked, since activity in the tree depends on the parent.
    raw->refreshActiveInTree();
    return raw;
}

// Copies the subtree into a detached tree without running activation hooks. map receives each
// pair, parent before child, and every original is left pointing at its copy; instantiate must
// clear those marks.
std::shared_ptr<Node> SceneTree::cloneTree(const Node& src, bool parentActive, std::vector<std::pair<const Node*, Node*>>& map) {
    auto copy = std::allocate_shared<Node>(NodePoolAllocator<Node>(pool_), engine_, src.name_, src.tag_);
    copy->setActiveWithoutHooks(src.activeSelf());
    copy->activeInTree_ = parentActive && src.activeSelf();
    copy->localPosition_ = src.localPosition();
    copy->localRotation_ = src.localRotation();
    copy->localScale_ = src.localScale();
    map.push_back({&src, copy.get()});
    src.cloneTarget_ = copy.get();
    copy->components_.reserve(src.components().size());
    copy->children_.reserve(src.children().size());
    for (auto& c : src.components()) {
        if (!c->type()) continue;
        auto cc = c->type()->clone(*c, *pool_);
        cc->bindInternal(copy.get(), c->type(), engine_.nextSequence());
        // Components are put straight into the list here, so the script count has to be kept by
        // hand.
        if (cc->isScript()) ++copy->scriptCount_;
        copy->components_.push_back(std::move(cc));
    }
    for (auto& ch : src.children()) {
        if (ch->destroyed()) continue;
        auto cc = cloneTree(*ch, copy->activeInTree_, map);
        cc->parent_ = copy.get();   // the caller reports the tree change once for the whole copy
        copy->children_.push_back(std::move(cc));
    }
    return copy;
}

Node* SceneTree::instantiate(Node& original, Node* parent) {
    std::shared_ptr<Node> copy;
    {
        // Each original node of the subtree points at its copy while references are remapped.
        ScratchList<std::pair<const Node*, Node*>> mapScratch(copyScratch_);
        auto& map = *mapScratch;
        copy = cloneTree(original, parent ? parent->activeInTree() : true, map);
        // A reference to a node inside the copied subtree moves to that node's copy; one to a node
        // outside has no mark and stays. This needs the complete copy first, as a reference may
        // point to a node cloned later.
        std::function<Node*(Node*)> remap = [](Node* n) { return n->cloneTarget_ ? n->cloneTarget_ : n; };
        for (auto& [src, dst] : map)
            for (auto& c : dst->components())
                if (c->type()->hasReferences)
                    for (auto& f : c->type()->fields)
                        if (f.remap) f.remap(*c, remap);
        // A mark left behind would make a later copy of another subtree redirect its references to
        // this copy.
        for (auto& [src, dst] : map) src->cloneTarget_ = nullptr;
    }
    Node* raw = copy.get();
    if (parent) {
        // Local values are kept, so the copy sits relative to its new parent as the original does
        // to its own.
        parent->attachChildWithoutHooks(std::move(copy));
    } else {
        // A root copy stands where the original stands in the world.
        copy->localPosition_ = original.position();
        copy->localRotation_ = original.rotation();
        copy->localScale_ = original.lossyScale();
        scene_.roots.push_back(std::move(copy));
    }
    raw->markDirty();
    engine_.treeChanged();   // the copy's activity in the tree was set as it was made
    // Activation waits until the copy is linked and its references point to the right nodes.
    if (raw->activeInTree()) engine_.onNodeActivated(*raw);
    return raw;
}

Node* SceneTree::instantiate(Node& original, const Vec3& position, const Quat& rotation, Node* parent) {
    bool building = engine_.building_;
    engine_.building_ = true;   // place the copy before its hooks run
    Node* n = instantiate(original, parent);
    // The earlier value is restored, so a call made during a build leaves the flag on.
    engine_.building_ = building;
    n->setPosition(position);
    n->setRotation(rotation);
    if (n->activeInTree()) engine_.onNodeActivated(*n);
    return n;
}

void SceneTree::destroy(Node* node) {
    if (!node || node->destroyed()) return;
    // Keeps the node alive through the hooks and the unlinking below, which drops the tree's own
    // ownership.
    std::shared_ptr<Node> keep = node->shared_from_this();
    if (node->activeInTree()) {
        node->markDestroyedWithoutHooks();   // inactive from now on: no more hooks or finds
        engine_.disableSubtree(*node);
    } else {
        node->markDestroyedWithoutHooks();
    }
    // Destroy hooks of components that were created, in tree order like the disable hooks.
    ScratchList<Component*> createdScratch(componentScratch_);
    ScratchList<Node*> stackScratch(walkScratch_);
    auto& created = *createdScratch;
    auto& stack = *stackScratch;
    stack.push_back(node);
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        for (auto& c : n->components()) if (c->awokenInternal()) created.push_back(c.get());
        const auto& ch = n->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(it->get());
    }
    // The components were collected first because a hook may change the lists the walk goes
    // through. The node is still linked here, so hooks can reach its parent and children.
    for (Component* c : created) c->onDestroy();
    engine_.scheduler_.killRoutinesOfInactiveNodes();
    if (node->parent()) node->parent()->removeChildWithoutHooks(node);
    else {
        auto& roots = scene_.roots;
        // Compares with keep, which therefore may be moved into the graveyard only afterwards.
        roots.erase(std::remove(roots.begin(), roots.end(), keep), roots.end());
    }
    engine_.treeChanged();
    graveyard_.push_back(std::move(keep));
}

void SceneTree::freeDestroyed() {
    if (graveyard_.empty()) return;
    std::vector<std::shared_ptr<Node>> dead;
    // Swapping empties the graveyard before any destructor runs, so a node added to it meanwhile
    // waits for the next call instead of changing a list being cleared.
    dead.swap(graveyard_);
    dead.clear();
}

} // namespace gw
