#pragma once
// Components attach to nodes: engine components (renderers, volumes, UI, ...) and game
// scripts (NodeScript). The engine calls their hooks as docs/hooks.md describes.
//
// Lifetime: a component never leaves its node. It is made on a node and freed with it (at the
// end of the frame the node is destroyed in); it cannot be moved or taken off alone. Weak
// references (Ref<T> checks the node), tweens and delayed calls rely on this: while the node
// is alive, its components are too.
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/core/refs.h"
#include "platform/core/routine.h"

namespace gw {

class Engine;
class Node;
class NodePool;
struct TypeInfo;

// One object per component class, told apart by address: the key of the class's exact type.
template <class T> inline constexpr char kTypeKey = 0;

class Component {
public:
    Component() = default;
    Component(const Component&) = default;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // Memory: the components of a copy come from its tree's pool, others from the heap; either
    // way a plain delete gives the memory back where it came from (see NodePool::takeTagged).
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, NodePool& pool);
    static void operator delete(void* memory);
    static void operator delete(void* memory, NodePool& pool);   // the constructor threw

    Node& node() const { return *node_; }
    Engine& engine() const;
    const TypeInfo* type() const { return type_; }
    const std::string& typeName() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and on a node active in the tree.
    bool isActiveAndEnabled() const;

    // Lifecycle hooks, common to engine components and scripts.
    virtual void awake() {}                 // creation: once, when first active
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    bool isScript() const { return isScript_; }
    // Whether this is exactly a T (not a class derived from it). The key recorded where the
    // component was made answers with one compare; without one, the type's identity does.
    template <class T> bool isExactly() const {
        if (typeKey_.key) return typeKey_.key == &kTypeKey<T>;
        return typeid(*this) == typeid(T);
    }
    // Authored values that cannot work (reported by `groundwork check`; clamped at run time).
    virtual std::string validate() const { return {}; }

    // Engine internals.
    void bindInternal(Node* node, const TypeInfo* type, std::uint64_t sequence) {
        node_ = node; type_ = type; sequence_ = sequence;
        awoken_ = false; started_ = false; enableHooked_ = false;
    }
    std::uint64_t sequence() const { return sequence_; }
    bool awokenInternal() const { return awoken_; }
    bool startedInternal() const { return started_; }
    bool enableHookedInternal() const { return enableHooked_; }
    void setAwokenInternal() { awoken_ = true; }
    void setStartedInternal() { started_ = true; }
    void setEnableHookedInternal(bool on) { enableHooked_ = on; }
    void setEnabledWithoutHooks(bool on) { enabled_ = on; }   // no enable/disable hook
    // Where a component is made as a T by its exact class (never a base's copy of a derived one).
    template <class T> void recordExactTypeInternal() { typeKey_.key = &kTypeKey<T>; }

private:
    // Not copied: a copy made through a base class is not of the original's exact type, so a
    // copy records its own key where it is made.
    struct ExactTypeKey {
        const void* key = nullptr;
        ExactTypeKey() = default;
        ExactTypeKey(const ExactTypeKey&) {}
        ExactTypeKey& operator=(const ExactTypeKey&) { return *this; }
    };

    ExactTypeKey typeKey_;
    Node* node_ = nullptr;
    const TypeInfo* type_ = nullptr;
    std::uint64_t sequence_ = 0;

    // The flags last, in the padding of the 48 bytes. (Plain bools: the hooks' walks read them.)
protected:
    bool isScript_ = false;

private:
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableHooked_ = false;
};

// A unit of game logic: authored fields plus the engine's hooks.
class NodeScript : public Component {
public:
    NodeScript() { isScript_ = true; }

    virtual void start() {}                          // first frame
    virtual void update();                           // every frame
    virtual void fixedUpdate();                      // every physics step
    virtual void onTriggerEnter(Node& /*other*/) {}
    virtual void onTriggerStay(Node& /*other*/) {}
    virtual void onTriggerExit(Node& /*other*/) {}
    virtual void onCollisionEnter(Node& /*other*/) {}
    virtual void onParticleCollision(Node& /*other*/) {}
    virtual void onTap() {}                          // a tap on this node's volume
    // Pointer events on this node's UI element.
    virtual void onPointerDown() {}
    virtual void onPointerUp() {}
    virtual void onBeginDrag() {}
    virtual void onDrag() {}
    virtual void onEndDrag() {}
    virtual void onDrop(Node& /*dragged*/) {}

protected:
    // Starts a timed routine owned by this script: it runs at once up to its first wait and
    // ends when this node is deactivated or destroyed.
    void startRoutine(Routine routine);
    // Waits of scaled game time, or one frame.
    WaitSeconds wait(double seconds) const { return WaitSeconds{seconds, false}; }
    WaitSeconds waitUnscaled(double seconds) const { return WaitSeconds{seconds, true}; }
    WaitSeconds nextFrame() const { return WaitSeconds{0, false}; }
    // Delayed call of a registered operation of this script by name (scaled time).
    void invoke(const std::string& operation, double delay);
};

template <class T>
Ref<T>::Ref(T* component) : node_(component ? &component->node() : nullptr), ptr_(component) {}

} // namespace gw
