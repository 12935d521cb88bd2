#pragma once
// Components that a system runs itself each frame or step, listed by their class while they are
// enabled on active nodes (a component adds itself in its enable hook, removes itself in its
// disable hook). Lists keep the order of enabling.
#include <algorithm>
#include <typeindex>
#include <utility>
#include <vector>

namespace gw {

class Component;

class TrackedComponents {
public:
    template <class T> void add(T& c) { list(typeid(T)).push_back(&c); }
    template <class T> void remove(T& c) {
        auto& v = list(typeid(T));
        v.erase(std::remove(v.begin(), v.end(), static_cast<Component*>(&c)), v.end());
    }
    template <class T> const std::vector<Component*>& of() const {
        for (auto& [type, v] : lists_)
            if (type == typeid(T)) return v;
        return empty_;
    }
    // After an abrupt end no disable hook ran: the lists would point into the freed scene.
    void clear() { for (auto& entry : lists_) entry.second.clear(); }

private:
    std::vector<Component*>& list(std::type_index type) {
        for (auto& [t, v] : lists_)
            if (t == type) return v;
        return lists_.emplace_back(type, std::vector<Component*>{}).second;
    }
    std::vector<std::pair<std::type_index, std::vector<Component*>>> lists_;
    std::vector<Component*> empty_;
};

} // namespace gw
