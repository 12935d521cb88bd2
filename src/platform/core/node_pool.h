#pragma once
// Memory for what a scene tree makes: its nodes (a node and its shared-ownership counts live in
// one block, std::allocate_shared) and the components of its copies. Blocks are sorted by size
// into classes of 16 bytes up to 1 KiB, carved from slabs and kept on a free list per class, so
// copying and destroying subtrees reuses memory instead of going to the heap. Larger or
// over-aligned requests go to the heap.
//
// A node's block goes back on the list only once the last strong and weak reference to it is
// gone, so a NodeRef never sees its slot reused. The pool may outlive its tree (a weak
// reference kept past the engine): the owner releases it, and it frees itself when the last
// block out comes back.
#include <array>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace gw {

class NodePool {
public:
    static NodePool* create() { return new NodePool(); }
    void release();                              // the owner lets go

    // Inline: a copy takes and gives a block for each node and component.
    void* take(std::size_t size, std::size_t align) {
        if (pooled(size, align)) {
            const std::size_t c = classOf(size);
            if (FreeBlock* b = free_[c]) {
                free_[c] = b->next;
                ++out_;
                return b;
            }
        }
        return takeSlow(size, align);
    }
    void give(void* block, std::size_t size, std::size_t align) {
        if (!pooled(size, align)) return giveToHeap(block, align);
        const std::size_t c = classOf(size);
        auto* b = static_cast<FreeBlock*>(block);
        b->next = free_[c];
        free_[c] = b;
        if (--out_ == 0 && released_) delete this;
    }

    // Memory that knows where it came from, for objects freed by a plain delete (components): a
    // header before it records the pool (null: the heap) and the size. At most 16-byte aligned.
    static void* takeTagged(NodePool* pool, std::size_t size);
    static void giveTagged(void* memory);

private:
    NodePool() = default;
    ~NodePool() = default;
    static constexpr std::size_t kGrain = alignof(std::max_align_t);
    static constexpr std::size_t kClasses = 64;          // blocks of 16, 32, ... 1024 bytes
    static constexpr std::size_t kBlocksPerSlab = 64;
    static bool pooled(std::size_t size, std::size_t align) {
        return size > 0 && size <= kClasses * kGrain && align <= kGrain;
    }
    static std::size_t classOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }
    void* takeSlow(std::size_t size, std::size_t align);   // a new slab, or the heap
    void giveToHeap(void* block, std::size_t align);

    struct FreeBlock { FreeBlock* next; };
    struct alignas(std::max_align_t) Tag { NodePool* pool; std::size_t size; };
    std::array<FreeBlock*, kClasses> free_{};
    std::vector<std::unique_ptr<std::byte[]>> slabs_;
    std::size_t out_ = 0;                        // blocks handed out and not yet given back
    bool released_ = false;
};

// A standard allocator over a NodePool, for std::allocate_shared.
template <class T> class NodePoolAllocator {
public:
    using value_type = T;
    explicit NodePoolAllocator(NodePool* pool) : pool_(pool) {}
    template <class U> NodePoolAllocator(const NodePoolAllocator<U>& o) : pool_(o.pool_) {}
    T* allocate(std::size_t n) { return static_cast<T*>(pool_->take(n * sizeof(T), alignof(T))); }
    void deallocate(T* p, std::size_t n) { pool_->give(p, n * sizeof(T), alignof(T)); }
    template <class U> bool operator==(const NodePoolAllocator<U>& o) const { return pool_ == o.pool_; }

private:
    template <class U> friend class NodePoolAllocator;
    NodePool* pool_;
};

} // namespace gw
