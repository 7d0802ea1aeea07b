#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

// Counts heap allocations of the arming thread. JUCE's containers allocate with malloc and
// realloc, not operator new, so those are counted too where the platform allows: through the
// sanitizer runtime's hooks in sanitizer builds, by interposing glibc's malloc otherwise.

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define QUILLMERE_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define QUILLMERE_SANITIZER_ALLOCATOR 1
 #endif
#endif

namespace
{
thread_local int armedDepth = 0;
thread_local long allocations = 0;

void countAllocation() noexcept
{
    if (armedDepth > 0)
        ++allocations;
}
} // namespace

#if defined(QUILLMERE_SANITIZER_ALLOCATOR)

extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*mallocHook) (const volatile void*, std::size_t),
                                                          void (*freeHook) (const volatile void*));

namespace
{
void onMalloc (const volatile void*, std::size_t) { countAllocation(); }
void onFree (const volatile void*) {}

// The sanitizer's allocator serves malloc and operator new alike and calls the hook for both, so
// its own operators stay in place.
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onMalloc, onFree);
} // namespace

#elif defined(__GLIBC__)

extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void __libc_free (void*);

void* malloc (std::size_t size)
{
    countAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    countAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    countAllocation();
    return __libc_realloc (p, size);
}

void free (void* p)
{
    __libc_free (p);
}
}

namespace
{
void countNew() noexcept { countAllocation(); }
void* rawAllocate (std::size_t size) noexcept { return __libc_malloc (size); }
void rawFree (void* p) noexcept { __libc_free (p); }
} // namespace

#else

namespace
{
void countNew() noexcept { countAllocation(); }
void* rawAllocate (std::size_t size) noexcept { return std::malloc (size); }
void rawFree (void* p) noexcept { std::free (p); }
} // namespace

#endif

namespace quillmere::test
{
ScopedAllocationCounter::ScopedAllocationCounter() noexcept : startCount (allocations)
{
    ++armedDepth;
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    --armedDepth;
}

long ScopedAllocationCounter::count() const noexcept
{
    return allocations - startCount;
}
} // namespace quillmere::test

#if ! defined(QUILLMERE_SANITIZER_ALLOCATOR)

namespace
{
void* allocate (std::size_t size)
{
    countNew();

    if (void* p = rawAllocate (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}
} // namespace

// The over-aligned forms stay the library's, uncounted: nothing here allocates over-aligned types.
void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}

#if ! defined(__cpp_sized_deallocation)
// Left undeclared by compilers that do not use the sized forms; the library may still call them.
void operator delete (void* p, std::size_t) noexcept;
void operator delete[] (void* p, std::size_t) noexcept;
#endif

void operator delete (void* p) noexcept { rawFree (p); }
void operator delete[] (void* p) noexcept { rawFree (p); }
void operator delete (void* p, std::size_t) noexcept { rawFree (p); }
void operator delete[] (void* p, std::size_t) noexcept { rawFree (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { rawFree (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { rawFree (p); }

#endif
