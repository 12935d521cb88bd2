#pragma once
// The components of a node, in their order. Most nodes hold one or two: those stay inside the
// node, so such a node costs no allocation for its list. Read like a vector (range-for, size,
// index); components are only appended, and freed with the list, first to last.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace gw {

class Component;

class ComponentList {
public:
    using Item = std::unique_ptr<Component>;

    ComponentList() {}
    ~ComponentList();
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;

    const Item* begin() const { return data_; }
    const Item* end() const { return data_ + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Item& operator[](std::size_t i) const { return data_[i]; }

    void reserve(std::size_t capacity);
    void push_back(Item component) {
        if (size_ == capacity_) reserve(2 * static_cast<std::size_t>(capacity_));
        if (data_ == inline_) new (&inline_[size_]) Item(std::move(component));
        else data_[size_] = std::move(component);
        ++size_;
    }

private:
    static constexpr std::uint32_t kInline = 2;
    union {                       // the inline slots, made and ended by hand: only size_ of them hold
        Item inline_[kInline];
    };
    Item* data_ = inline_;        // inline_ or a heap array of capacity_
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = kInline;
};

} // namespace gw
