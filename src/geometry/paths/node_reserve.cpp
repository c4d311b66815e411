#include "geometry/paths/node_reserve.h"

#include "geometry/paths/node_pool.h"

#include <algorithm>
#include <cstddef>

namespace {

/// This thread's newest node reserve.
thread_local CZM_NodeReserve* reserveOfThread = nullptr;

}  // namespace

CZM_NodeReserve::CZM_NodeReserve(std::size_t slots)
    : slots_(slots)
    , outer_(reserveOfThread)
{
#if defined(__SANITIZE_ADDRESS__)
    // Sanitizer builds give every node a heap block of its own (path_node.cpp): nothing is taken.
    slots_.clear();
#else
    CZM_NodePool::Allocate(slots_);
#endif
    reserveOfThread = this;
}

CZM_NodeReserve::~CZM_NodeReserve()
{
    reserveOfThread = outer_;
    if (next_ < slots_.size())
        CZM_NodePool::Release(std::span<void* const>(slots_.data() + next_, slots_.size() - next_));
}

bool CZM_NodeReserve::Take(std::span<void*> slots)
{
    CZM_NodeReserve* reserve = reserveOfThread;
    if (reserve == nullptr || reserve->slots_.size() - reserve->next_ < slots.size())
        return false;
    std::copy_n(reserve->slots_.begin() + static_cast<std::ptrdiff_t>(reserve->next_), slots.size(),
                slots.begin());
    reserve->next_ += slots.size();
    return true;
}
