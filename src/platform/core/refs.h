#pragma once
// Weak references to nodes and components: they read as empty once the target is destroyed
// or its scene unloaded. No raw pointer to a node or script is kept across frames.
#include <memory>

namespace gw {

class Node;
class Component;

bool nodeAlive(const Node* node);   // not destroyed (defined in node.cpp)

class NodeRef {
public:
    NodeRef() = default;
    NodeRef(std::nullptr_t) {}
    NodeRef(Node* node);

    Node* get() const { return (!weak_.expired() && nodeAlive(raw_)) ? raw_ : nullptr; }
    Node* operator->() const { return get(); }
    Node& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const NodeRef& o) const { return get() == o.get(); }
    void reset() { weak_.reset(); raw_ = nullptr; }

private:
    std::weak_ptr<Node> weak_;
    Node* raw_ = nullptr;
};

// A reference to a component of type T (a script or an engine component) on some node.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* component);

    T* get() const { return node_.get() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    Node* node() const { return ptr_ ? node_.get() : nullptr; }
    void reset() { node_.reset(); ptr_ = nullptr; }

private:
    NodeRef node_;
    T* ptr_ = nullptr;
};

} // namespace gw
