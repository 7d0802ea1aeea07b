#pragma once

namespace quillmere::test
{
// Counts the heap allocations made on this thread while it is alive: every form of the global
// operator new and, on glibc and under the sanitizers, malloc, calloc and realloc too (JUCE's
// containers use those). The replacements live in AllocationCounter.cpp: link it into a test
// program to use this.
//
//     ScopedAllocationCounter counter;
//     processor.processBlock (buffer, midi);
//     EXPECT_EQ (counter.count(), 0);
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept;
    ~ScopedAllocationCounter();

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

    long count() const noexcept;

private:
    long startCount;
};
} // namespace quillmere::test
