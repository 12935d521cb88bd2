#pragma once
// Memory for the nodes a scene tree makes. A node and its shared-ownership counts live in one
// block (std::allocate_shared); blocks of that size are carved from slabs and kept on a free
// list, so copying and destroying subtrees reuses memory instead of going to the heap.
//
// A block goes back on the list only once the last strong and weak reference to its node is
// gone, so a NodeRef never sees its slot reused. The pool may outlive its tree (a weak
// reference kept past the engine): the owner releases it, and it frees itself when the last
// block out comes back.
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace gw {

class NodePool {
public:
    static NodePool* create() { return new NodePool(); }
    void release();                              // the owner lets go

    void* take(std::size_t size, std::size_t align);
    void give(void* block, std::size_t size, std::size_t align);

private:
    NodePool() = default;
    ~NodePool() = default;
    bool pooled(std::size_t size, std::size_t align) const {
        return size == blockSize_ && align <= alignof(std::max_align_t);
    }

    struct FreeBlock { FreeBlock* next; };
    static constexpr std::size_t kBlocksPerSlab = 64;
    std::size_t blockSize_ = 0;                  // set by the first request
    std::size_t stride_ = 0;
    FreeBlock* free_ = nullptr;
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
