#pragma once

#include "tests/common/SanitizerBuild.h"

#include <cstdlib> // defines __GLIBC__ on glibc

// Counts heap calls and lock calls made by one thread. This program replaces the global
// operator new/delete, the C allocation functions and the pthread lock functions; they
// count only on a thread that has set the flag with ScopedCounting.
//
// AddressSanitizer owns malloc, so under it nothing is replaced and hooksInstalled is false.
#if defined(__GLIBC__) && ! VORKA6_ADDRESS_SANITIZER
 #define VORKA6_COUNTING_HOOKS 1
#else
 #define VORKA6_COUNTING_HOOKS 0
#endif

namespace counting_hooks
{
constexpr bool hooksInstalled = VORKA6_COUNTING_HOOKS != 0;

struct Counts
{
    long long allocations = 0; // new, malloc, calloc, realloc, memalign and friends
    long long frees = 0;       // delete, free (of a pointer that is not null)
    long long locks = 0;       // pthread mutex lock/trylock, rwlock read/write locks
};

// Counts of the calling thread since its last reset.
Counts current() noexcept;
void resetCurrent() noexcept;

// Counts on this thread while alive.
class ScopedCounting
{
public:
    ScopedCounting() noexcept;
    ~ScopedCounting();

    ScopedCounting (const ScopedCounting&) = delete;
    ScopedCounting& operator= (const ScopedCounting&) = delete;

private:
    bool previous;
};
} // namespace counting_hooks
