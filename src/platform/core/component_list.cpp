/*
 * Frees the components and moves them out of the inline slots into larger heap arrays as the list
 * grows.
 */
#include "platform/core/component_list.h"

#include "platform/core/component.h"

namespace gw {

ComponentList::~ComponentList() {
    // delete[] would destroy the elements last to first, so they are emptied here beforehand.
    for (std::uint32_t i = 0; i < size_; ++i) data_[i].reset();   // in order, as a vector frees them
    if (data_ != inline_) delete[] data_;
    else for (std::uint32_t i = 0; i < size_; ++i) inline_[i].~Item();
}

void ComponentList::reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    Item* grown = new Item[capacity];
    for (std::uint32_t i = 0; i < size_; ++i) grown[i] = std::move(data_[i]);
    if (data_ != inline_) delete[] data_;
    else for (std::uint32_t i = 0; i < size_; ++i) inline_[i].~Item();
    data_ = grown;
    capacity_ = static_cast<std::uint32_t>(capacity);
}

} // namespace gw
