/*
 * Keeps the scene tree's links, active flags and cached world transforms in step as nodes are
 * moved, switched or destroyed. A transform write only marks the subtree dirty; the world matrix
 * and rotation are rebuilt, ancestors first, when next read. Structural edits report to the engine
 * through treeChanged, and activation hooks run last, once links and flags have settled. A node
 * without a parent has its siblings in the scene's roots, so several methods choose between that
 * list and the parent's children.
 */
#include "platform/core/node.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace gw {

bool nodeAlive(const Node* node) { return node && !node->destroyed(); }

NodeRef::NodeRef(Node* node) : raw_(node) {
    // A node not yet owned by a shared_ptr gives an empty weak pointer, so a reference made that
    // early reads as null for good.
    if (node) weak_ = node->weak_from_this();
}

Node::Node(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}
Node::Node(Engine& engine, const std::string& name, const std::string& tag) : engine_(&engine), name_(name), tag_(tag) {}

Node::~Node() = default;

Node* Node::child(int index) const {
    if (index < 0 || index >= childCount()) {
        engine_->log().warn("child index " + std::to_string(index) + " outside the " + std::to_string(childCount()) +
                            " children of " + path());
        return nullptr;
    }
    return children_[static_cast<size_t>(index)].get();
}

Node* Node::findChild(const std::string& name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

int Node::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : engine_->scene().roots;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    // Reached by a node that is in neither list, such as one made but not yet attached.
    return -1;
}

std::string Node::path() const {
    std::string segment = name_;
    const auto& list = parent_ ? parent_->children_ : engine_->scene().roots;
    // Counts the earlier siblings of the same name, so the first one gets no suffix: siblings
    // Wheel, Door, Wheel end in Wheel, Door and Wheel#1.
    int k = 0;
    for (auto& s : list) {
        if (s.get() == this) break;
        if (s->name_ == name_) ++k;
    }
    if (k > 0) segment += "#" + std::to_string(k);
    return (parent_ ? parent_->path() : std::string()) + "/" + segment;
}

void Node::setActive(bool active) {
    if (destroyed_ || activeSelf_ == active) return;
    // Under an inactive parent the own flag changes but this one stays false, so no hook runs
    // until an ancestor is switched on.
    bool wasActive = activeInTree_;
    activeSelf_ = active;
    engine_->treeChanged();
    refreshActiveInTree();
    if (activeInTree_ != wasActive) {
        if (activeInTree_) engine_->onNodeActivated(*this);
        else engine_->onNodeDeactivated(*this);
    }
}

void Node::refreshActiveInTree() {
    bool parentActive = parent_ ? parent_->activeInTree_ : true;
    bool now = parentActive && activeSelf_ && !destroyed_;
    // Descendants derive their flags from this one, so an unchanged result ends the walk here.
    if (now == activeInTree_) return;
    activeInTree_ = now;
    for (auto& c : children_) c->refreshActiveInTree();
}

// Has no early exit, so it also corrects descendants whose own flag was written by
// setActiveWithoutHooks while this node's result stayed the same.
void Node::recomputeActiveInTree() {
    bool parentActive = parent_ ? parent_->activeInTree_ : true;
    activeInTree_ = parentActive && activeSelf_ && !destroyed_;
    for (auto& c : children_) c->recomputeActiveInTree();
}

// Sets the links only: the caller still has to mark the child dirty and refresh its active flag,
// as setParent does.
void Node::attachChildWithoutHooks(std::shared_ptr<Node> child, int index) {
    engine_->treeChanged();
    child->parent_ = this;
    // With three children, index 1 inserts before the second, 3 inserts at the end, and -1 or 4
    // appends.
    if (index < 0 || index > childCount()) children_.push_back(std::move(child));
    else children_.insert(children_.begin() + index, std::move(child));
}

std::shared_ptr<Node> Node::removeChildWithoutHooks(Node* child) {
    engine_->treeChanged();
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == child) {
            // This copy keeps the child alive through the erase, which may drop the last other
            // owner.
            auto keep = *it;
            children_.erase(it);
            keep->parent_ = nullptr;
            return keep;
        }
    }
    return nullptr;
}

void Node::setParent(Node* parent, bool keepWorld) {
    if (parent == parent_ || destroyed_) return;
    for (Node* p = parent; p; p = p->parent_)
        if (p == this) {   // no cycles
            engine_->log().warn("cannot make " + parent->path() + " the parent of " + path() + ": it is that node or inside it");
            return;
        }
    // The world pose must be read before unlinking, because it is computed through the old parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    bool wasActive = activeInTree_;

    std::shared_ptr<Node> self;
    if (parent_) self = parent_->removeChildWithoutHooks(this);
    else {
        auto& roots = engine_->scene().roots;
        for (auto it = roots.begin(); it != roots.end(); ++it)
            if (it->get() == this) { self = *it; roots.erase(it); break; }
    }
    // Covers a node that was in no list yet; its owner elsewhere shares it.
    if (!self) self = shared_from_this();
    if (parent) parent->attachChildWithoutHooks(std::move(self));
    else { parent_ = nullptr; engine_->scene().roots.push_back(std::move(self)); }
    engine_->treeChanged();

    if (keepWorld) {
        Quat parentRot = parent ? parent->rotation() : Quat(1, 0, 0, 0);
        Vec3 parentScale = parent ? parent->lossyScale() : Vec3(1.f);
        localRotation_ = glm::normalize(glm::inverse(parentRot) * wr);
        // World scale 6 under a parent scale of 2 gives 3; an axis where the parent's scale is 0
        // takes the world value, which avoids dividing by zero.
        for (int i = 0; i < 3; ++i) localScale_[i] = parentScale[i] != 0 ? ws[i] / parentScale[i] : ws[i];
        localPosition_ = parent ? parent->inverseTransformPoint(wp) : wp;
    }
    // Needed even when the local values are unchanged, since the cached world transform was built
    // from the old parent.
    markDirty();
    refreshActiveInTree();
    if (activeInTree_ != wasActive) {
        if (activeInTree_) engine_->onNodeActivated(*this);
        else engine_->onNodeDeactivated(*this);
    }
}

void Node::markSubtreeDirty() {
    dirty_ = true;
    // Going through markDirty gives a moved child a new pose stamp as well, and stops at a child
    // that is already dirty.
    for (auto& c : children_) c->markDirty();
}

void Node::updateWorld() const {
    if (!dirty_) return;
    glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.f), localScale_);
    if (parent_) {
        // The recursion ends at the first clean ancestor, and leaves no clean node below a dirty
        // one.
        parent_->updateWorld();
        world_ = parent_->world_ * local;
        worldRotation_ = parent_->worldRotation_ * localRotation_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

const glm::mat4& Node::localToWorld() const { updateWorld(); return world_; }
Vec3 Node::position() const { updateWorld(); return Vec3(world_[3]); }
Quat Node::rotation() const { updateWorld(); return worldRotation_; }
Vec3 Node::lossyScale() const {
    // Multiplies axis by axis and leaves rotation out, so it is not read from the world matrix.
    Vec3 s = localScale_;
    for (Node* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

void Node::setPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    markDirty();
}

void Node::setRotation(const Quat& q) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    localRotation_ = normalizedRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    markDirty();
}

Vec3 Node::transformPoint(const Vec3& local) const {
    updateWorld();
    return Vec3(world_ * glm::vec4(local, 1.f));
}

Vec3 Node::inverseTransformPoint(const Vec3& world) const {
    updateWorld();
    return Vec3(glm::inverse(world_) * glm::vec4(world, 1.f));
}

void Node::rotate(const Vec3& eulerDegrees) {
    // Multiplying on the right turns about the node's own axes.
    setLocalRotation(localRotation_ * eulerToQuat(eulerDegrees));
}

// An exact type name anywhere in the list wins over a derived type that comes earlier.
Component* Node::componentOfType(const std::string& typeName) const {
    for (auto& c : components_)
        if (c->type() && c->type()->name == typeName) return c.get();
    // A base name matches derived engine types too (e.g. "Volume").
    if (const TypeInfo* t = engine_->registry().find(typeName))
        for (auto& c : components_)
            if (t->isInstance(c.get())) return c.get();
    return nullptr;
}

Component* Node::addComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    if (!c->type()) {
        // typeid of the object, not the pointer, yields its actual class, which selects the
        // registered type.
        c->bindInternal(this, engine_->registry().find(std::type_index(typeid(*c))), engine_->nextSequence());
    } else {
        c->bindInternal(this, c->type(), engine_->nextSequence());
    }
    if (c->isScript()) ++scriptCount_;
    components_.push_back(std::move(component));
    engine_->treeChanged();
    engine_->onComponentAdded(*c);
    return c;
}

void Node::markDestroyedWithoutHooks() {
    engine_->treeChanged();
    // From here on every NodeRef to the node reads as null, even while its memory is still held.
    destroyed_ = true;
    activeInTree_ = false;
    for (auto& c : children_) c->markDestroyedWithoutHooks();
}

} // namespace gw
