/*
 * Handles the pool's less common paths: carving a new slab, heap blocks, tagged blocks, and the
 * pool deleting itself once it is released and no block is out.
 */
#include "platform/core/node_pool.h"

namespace gw {

void NodePool::release() {
    released_ = true;
    if (out_ == 0) delete this;
}

void* NodePool::takeSlow(std::size_t size, std::size_t align) {
    ++out_;
    if (!pooled(size, align)) return ::operator new(size, std::align_val_t(align));
    const std::size_t c = classOf(size);
    // Undoes classOf: with a 16-byte grain, 40 bytes is class 2, so the stride is 48.
    const std::size_t stride = (c + 1) * kGrain;
    slabs_.emplace_back(new std::byte[stride * kBlocksPerSlab]);   // left uninitialised
    std::byte* slab = slabs_.back().get();
    // Linking from the last block down to block 1 makes later takes follow address order.
    for (std::size_t i = kBlocksPerSlab; i-- > 1;) {
        auto* b = reinterpret_cast<FreeBlock*>(slab + i * stride);
        b->next = free_[c];
        free_[c] = b;
    }
    return slab;   // the slab's first block
}

void NodePool::giveToHeap(void* block, std::size_t align) {
    ::operator delete(block, std::align_val_t(align));
    if (--out_ == 0 && released_) delete this;
}

void* NodePool::takeTagged(NodePool* pool, std::size_t size) {
    const std::size_t total = sizeof(Tag) + size;
    void* block = pool ? pool->take(total, alignof(Tag)) : ::operator new(total);
    Tag* tag = new (block) Tag{pool, total};
    return tag + 1;
}

void NodePool::giveTagged(void* memory) {
    if (!memory) return;
    Tag* tag = static_cast<Tag*>(memory) - 1;
    // Copied out first, as the tag is destroyed before its block is returned.
    NodePool* pool = tag->pool;
    const std::size_t total = tag->size;
    tag->~Tag();
    if (pool) pool->give(tag, total, alignof(Tag));
    else ::operator delete(tag);
}

} // namespace gw
