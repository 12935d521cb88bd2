#pragma once
// A list for the length of one call, whose memory is kept for the next one: tree walks that
// run for every copy, destroy or activation fill a list in each, and would otherwise go to the
// heap each time. A call made inside another (a hook that copies or destroys) finds the kept
// memory taken and starts a list of its own; whichever ends last keeps its memory.
#include <utility>
#include <vector>

namespace gw {

template <class T> class ScratchList {
public:
    explicit ScratchList(std::vector<T>& kept) : kept_(kept), list_(std::move(kept)) { list_.clear(); }
    ~ScratchList() {
        list_.clear();
        kept_ = std::move(list_);
    }
    ScratchList(const ScratchList&) = delete;
    ScratchList& operator=(const ScratchList&) = delete;

    std::vector<T>& operator*() { return list_; }
    std::vector<T>* operator->() { return &list_; }

private:
    std::vector<T>& kept_;
    std::vector<T> list_;
};

} // namespace gw
