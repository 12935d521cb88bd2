#pragma once
// A node of the scene tree: name, tag, own active flag, parent, ordered children,
// local transform (position, rotation quaternion, scale) and its components.
// World transforms are derived and cached; Euler angles are reported in [0, 360).
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/component_list.h"
#include "platform/core/math.h"
#include "platform/core/refs.h"

namespace gw {

class Engine;

class Node : public std::enable_shared_from_this<Node> {
public:
    Node(Engine& engine, std::string name);
    Node(Engine& engine, const std::string& name, const std::string& tag);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Engine& engine() const { return *engine_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }

    // Activity: active in the tree = this node and all its ancestors are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInTree() const { return activeInTree_; }
    void setActive(bool active);
    bool destroyed() const { return destroyed_; }

    // Tree.
    Node* parent() const { return parent_; }
    const std::vector<std::shared_ptr<Node>>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Node* child(int index) const;                        // nullptr (and a warning) outside the list
    Node* findChild(const std::string& name) const;      // first direct child of that name
    int siblingIndex() const;
    // Re-parent; null = the scene root. Keeps the world pose unless keepWorld is false.
    void setParent(Node* parent, bool keepWorld = true);
    void detach() { setParent(nullptr, true); }
    std::string path() const;                            // "/Root/Child#1/Leaf"

    // Local transform.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    // Inline: scripts write these every frame. A write marks the world transform (and that of the
    // subtree) for recomputing when next read.
    void setLocalPosition(const Vec3& p) { localPosition_ = p; markDirty(); }
    void setLocalRotation(const Quat& q) { localRotation_ = normalizedRotation(q); markDirty(); }
    void setLocalScale(const Vec3& s) { localScale_ = s; markDirty(); }
    Vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
    void setLocalEulerAngles(const Vec3& e) { setLocalRotation(eulerToQuat(e)); }

    // World transform.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return quatToEuler(rotation()); }
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setEulerAngles(const Vec3& e) { setRotation(eulerToQuat(e)); }
    const glm::mat4& localToWorld() const;
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    void rotate(const Vec3& eulerDegrees);               // local-space turn, as a script turning a wheel
    // Pose changes not made by the physics world since it last looked (set by transform writes).
    bool poseChangedExternally() const { return poseStamp_ != syncedStamp_; }
    void markPoseSynced() { syncedStamp_ = poseStamp_; }
    unsigned poseStamp() const { return poseStamp_; }

    // Components.
    const ComponentList& components() const { return components_; }
    // The component as a T, or nullptr. A final class is matched by its exact type, mostly one
    // compare of type keys (Component::isExactly), where a failing dynamic_cast walks the class
    // hierarchy: the tree walks that look for one kind of component fail on nearly every one.
    template <class T> static T* as(Component* c) {
        if constexpr (std::is_final_v<T>) return c->isExactly<std::remove_cv_t<T>>() ? static_cast<T*>(c) : nullptr;
        else return dynamic_cast<T*>(c);
    }
    template <class T> T* get() const {
        for (auto& c : components_)
            if (auto* t = as<T>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getAll() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = as<T>(c.get())) out.push_back(t);
        return out;
    }
    template <class T> T* getInChildren(bool includeInactive = false) const;
    template <class T> void collectInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    Component* componentOfType(const std::string& typeName) const;
    Component* addComponent(std::unique_ptr<Component> component);   // runs hooks as the engine says
    template <class T> T* add() {
        static_assert(alignof(T) <= alignof(std::max_align_t), "components are at most 16-byte aligned");
        auto made = std::make_unique<T>();
        made->template recordExactTypeInternal<T>();
        return static_cast<T*>(addComponent(std::move(made)));
    }

    bool hasScripts() const { return scriptCount_ > 0; }

    // Engine internals. The ...WithoutHooks calls change the tree or a flag and run no hook:
    // the engine runs the hooks that are due itself.
    void attachChildWithoutHooks(std::shared_ptr<Node> child, int index = -1);
    std::shared_ptr<Node> removeChildWithoutHooks(Node* child);
    void markDestroyedWithoutHooks();
    void refreshActiveInTree();
    void recomputeActiveInTree();     // the whole subtree, unconditionally
    void setActiveWithoutHooks(bool a) { activeSelf_ = a; }
    void setLocalRotationRaw(const Quat& q) { localRotation_ = q; markDirty(); }
    bool isRootInternal() const { return parent_ == nullptr; }

private:
    friend class Engine;
    friend class SceneTree;
    // A pose write: a new pose stamp, and the subtree's world transforms are stale. A dirty node's
    // descendants are all dirty (a world is recomputed from its ancestors' first), so an already
    // dirty node has nothing more to mark.
    void markDirty() {
        ++poseStamp_;
        if (!dirty_) markSubtreeDirty();
    }
    void markSubtreeDirty();
    void updateWorld() const;

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInTree_ = false;
    bool destroyed_ = false;
    Node* parent_ = nullptr;
    std::vector<std::shared_ptr<Node>> children_;
    ComponentList components_;
    int scriptCount_ = 0;

    Vec3 localPosition_{0.f};
    Quat localRotation_{1.f, 0.f, 0.f, 0.f};
    Vec3 localScale_{1.f};
    mutable glm::mat4 world_{1.f};
    mutable Quat worldRotation_{1.f, 0.f, 0.f, 0.f};
    mutable bool dirty_ = true;
    mutable Node* cloneTarget_ = nullptr;   // the copy of this node while its subtree is being copied
    unsigned poseStamp_ = 1;
    unsigned syncedStamp_ = 0;
};

template <class T> T* Node::getInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInTree_) return nullptr;
    if (auto* t = get<T>()) return t;
    for (auto& c : children_)
        if (auto* t = c->getInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> void Node::collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInTree_) return;
    for (auto& c : components_)
        if (auto* t = as<T>(c.get())) out.push_back(t);
    for (auto& c : children_) c->collectInChildren<T>(out, includeInactive);
}

} // namespace gw
