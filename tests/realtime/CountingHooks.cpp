/*
 * Keeps one set of counts per thread and feeds it from replacements for the global heap and lock
 * functions. Each replacement first calls a small count helper, which adds only while the thread's
 * flag is set, then hands the work to glibc. A caller resets the counts, opens a ScopedCounting
 * around the code to measure and reads the counts on the same thread. In a build without the hooks
 * nothing adds to them.
 */
#include "tests/realtime/CountingHooks.h"

#include <cerrno>
#include <cstddef>
#include <new>

namespace counting_hooks
{
namespace
{
// Both start from constants, so they need no constructor call at run time and a hook can read them
// even in a heap call made early in a thread's life.
thread_local bool counting = false;
thread_local Counts counts;
} // namespace

Counts current() noexcept { return counts; }
void resetCurrent() noexcept { counts = {}; }

// Keeps the old flag, so an inner scope that ends leaves counting on for the outer one.
ScopedCounting::ScopedCounting() noexcept : previous (counting) { counting = true; }
ScopedCounting::~ScopedCounting() { counting = previous; }
} // namespace counting_hooks

#if VORKA6_COUNTING_HOOKS

 #include <atomic>
 #include <dlfcn.h>
 #include <pthread.h>

extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);
}

namespace
{
using counting_hooks::counting;
using counting_hooks::counts;

inline void countAllocation() noexcept
{
    if (counting)
        ++counts.allocations;
}

inline void countFree (void* p) noexcept
{
    if (counting && p != nullptr)
        ++counts.frees;
}

inline void countLock() noexcept
{
    if (counting)
        ++counts.locks;
}

void* allocate (size_t size)
{
    countAllocation();
    // Calls glibc directly, since going through malloc below would count the same allocation
    // twice. A size of 0 becomes 1 because operator new must not return null, while malloc may for
    // 0.
    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (size_t size, std::align_val_t align)
{
    countAllocation();
    if (auto* p = __libc_memalign ((size_t) align, size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// Serves plain and aligned blocks alike, as memory from __libc_memalign is also given back with
// __libc_free.
void release (void* p) noexcept
{
    countFree (p);
    __libc_free (p);
}

// The real lock functions, looked up on first use (no static guard: a lookup may run twice).
template <typename Fn>
Fn realFunction (std::atomic<Fn>& cache, const char* name) noexcept
{
    // Relaxed order is enough: the pointer is the only thing shared, and two threads that both
    // find null store the same address.
    auto fn = cache.load (std::memory_order_relaxed);
    if (fn == nullptr)
    {
        // RTLD_NEXT looks past this program's own definition; a normal lookup would find the hook
        // again and recurse without end.
        fn = reinterpret_cast<Fn> (dlsym (RTLD_NEXT, name));
        cache.store (fn, std::memory_order_relaxed);
    }
    return fn;
}

using MutexFn = int (*) (pthread_mutex_t*);
using RwFn = int (*) (pthread_rwlock_t*);

std::atomic<MutexFn> realMutexLock { nullptr }, realMutexTryLock { nullptr };
std::atomic<RwFn> realRdLock { nullptr }, realWrLock { nullptr };
} // namespace

void* operator new (size_t size) { return allocate (size); }
void* operator new[] (size_t size) { return allocate (size); }
void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (size_t size, std::align_val_t align) { return allocateAligned (size, align); }
void* operator new[] (size_t size, std::align_val_t align) { return allocateAligned (size, align); }
void* operator new (size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    try { return allocateAligned (size, align); } catch (...) { return nullptr; }
}
void* operator new[] (size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    try { return allocateAligned (size, align); } catch (...) { return nullptr; }
}

void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, size_t) noexcept { release (p); }
void operator delete[] (void* p, size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept { release (p); }

extern "C"
{
void* malloc (size_t size)
{
    countAllocation();
    return __libc_malloc (size);
}

void* calloc (size_t n, size_t size)
{
    countAllocation();
    return __libc_calloc (n, size);
}

void* realloc (void* p, size_t size)
{
    // Counts as one allocation plus, for a pointer that is not null, one free, even if the block
    // grows in place or the call fails.
    countAllocation();
    countFree (p);
    return __libc_realloc (p, size);
}

void free (void* p)
{
    countFree (p);
    __libc_free (p);
}

void* memalign (size_t align, size_t size)
{
    countAllocation();
    return __libc_memalign (align, size);
}

void* aligned_alloc (size_t align, size_t size)
{
    countAllocation();
    return __libc_memalign (align, size);
}

int posix_memalign (void** result, size_t align, size_t size)
{
    countAllocation();
    // The alignment must be a power of two and at least pointer-sized: 64 & 63 is 0 and passes, 24
    // & 23 is 16 and gives EINVAL. A rejected call has been counted already.
    if (align < sizeof (void*) || (align & (align - 1)) != 0)
        return EINVAL;
    auto* p = __libc_memalign (align, size);
    if (p == nullptr)
        return ENOMEM;
    *result = p;
    return 0;
}

void* valloc (size_t size)
{
    countAllocation();
    return __libc_memalign (4096, size);
}

// Condition waits need a locked mutex, so the mutex hooks see them too.
int pthread_mutex_lock (pthread_mutex_t* m)
{
    countLock();
    return realFunction (realMutexLock, "pthread_mutex_lock") (m);
}

int pthread_mutex_trylock (pthread_mutex_t* m)
{
    // An attempt counts even when the mutex is busy, and the caller gets the real function's
    // answer.
    countLock();
    return realFunction (realMutexTryLock, "pthread_mutex_trylock") (m);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* l)
{
    countLock();
    return realFunction (realRdLock, "pthread_rwlock_rdlock") (l);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* l)
{
    countLock();
    return realFunction (realWrLock, "pthread_rwlock_wrlock") (l);
}
}

#endif
