#pragma once

// The allocator of byte buffers that may grow large (file contents, encoded pictures): from
// LargeMemory's threshold up a buffer gets a mapping of its own on huge pages, so filling it costs a
// page fault per 2 MiB instead of one per 4 KiB (on a virtual machine tens of microseconds each);
// smaller ones come from the heap as usual.
#include "platform/foundation/LargeMemory.h"

#include <cstddef>
#include <new>

namespace Foundation {

template <class T> struct LargeBufferAllocator {
    using value_type = T;

    LargeBufferAllocator() = default;
    template <class U> LargeBufferAllocator(const LargeBufferAllocator<U>&) noexcept { }

    T* allocate(std::size_t count)
    {
        auto size = count * sizeof(T);
        if (size < LargeMemory::threshold)
            return static_cast<T*>(::operator new(size));
        if (auto* memory = LargeMemory::allocate(size))
            return static_cast<T*>(memory);
        throw std::bad_alloc();
    }

    // The container gives back the count it asked for, so the size tells which of the two it came from.
    void deallocate(T* memory, std::size_t count) noexcept
    {
        auto size = count * sizeof(T);
        if (size < LargeMemory::threshold)
            ::operator delete(memory);
        else
            LargeMemory::release(memory, size);
    }

    template <class U> bool operator==(const LargeBufferAllocator<U>&) const noexcept { return true; }
};

} // namespace Foundation
