#include "platform/core/node_pool.h"

namespace gw {

void NodePool::release() {
    released_ = true;
    if (out_ == 0) delete this;
}

void* NodePool::take(std::size_t size, std::size_t align) {
    ++out_;
    if (blockSize_ == 0 && align <= alignof(std::max_align_t)) {
        blockSize_ = size;
        stride_ = (size + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
    }
    if (!pooled(size, align)) return ::operator new(size, std::align_val_t(align));
    if (!free_) {
        slabs_.emplace_back(new std::byte[stride_ * kBlocksPerSlab]);   // left uninitialised
        std::byte* slab = slabs_.back().get();
        for (std::size_t i = kBlocksPerSlab; i-- > 0;) {
            auto* b = reinterpret_cast<FreeBlock*>(slab + i * stride_);
            b->next = free_;
            free_ = b;
        }
    }
    FreeBlock* b = free_;
    free_ = b->next;
    return b;
}

void NodePool::give(void* block, std::size_t size, std::size_t align) {
    if (pooled(size, align)) {
        auto* b = static_cast<FreeBlock*>(block);
        b->next = free_;
        free_ = b;
    } else {
        ::operator delete(block, std::align_val_t(align));
    }
    if (--out_ == 0 && released_) delete this;
}

} // namespace gw
