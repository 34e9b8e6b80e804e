/*
 * Counts heap allocations made between allocCountBegin and allocCountEnd, and can make the next
 * malloc fail. Every replaced malloc, calloc and realloc and every operator new variant calls
 * note() once, which only adds to the count while the counting flag is set. In ordinary builds the
 * C allocation functions are replaced and forward to glibc's own entry points, while operator new
 * calls __libc_malloc directly so that one new is one count. Under AddressSanitizer the C
 * functions are left alone: only operator new is counted, allocCountSeesMalloc reports false and
 * allocFailNextMalloc does nothing. Every operator delete ends in std::free.
 */
#include "tests/support/alloc_counter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// The C allocation functions are replaced only when this ends up 1.
#define QUARNEL_COUNT_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUARNEL_COUNT_MALLOC 0
#endif
#endif
#ifndef QUARNEL_COUNT_MALLOC
#define QUARNEL_COUNT_MALLOC 1
#endif

namespace {

// These counters are process-wide and use relaxed ordering, so they give one total across all
// threads with no ordering between them.
std::atomic<bool> counting{false};
std::atomic<long> calls{0};
std::atomic<bool> failNext{false};

// Only allocations are noted: free and every delete go uncounted.
inline void note() {
    if (counting.load(std::memory_order_relaxed)) calls.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

#if QUARNEL_COUNT_MALLOC
// glibc's own entry points: the replacements below forward to them, so memory from either
// side may be freed by the other.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* block, std::size_t size);
extern "C" void __libc_free(void* block);

extern "C" void* malloc(std::size_t size) {
    note();
    // The cheap load skips the exchange on most calls. The exchange clears the flag, so only one
    // malloc fails even when threads race.
    if (failNext.load(std::memory_order_relaxed) && failNext.exchange(false)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size) {
    note();
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* block, std::size_t size) {
    note();
    return __libc_realloc(block, size);
}

extern "C" void free(void* block) {
    // Releases any block whether it came from this malloc or straight from glibc, because both
    // sides use the same glibc heap.
    __libc_free(block);
}

namespace {
// operator new takes glibc's malloc directly, so that one new counts once.
inline void* rawAllocate(std::size_t size) {
    // Going through the replaced malloc here would call note() a second time. It also means
    // failNext affects only direct malloc calls, never operator new.
    return __libc_malloc(size);
}
}  // namespace
#else
namespace {
inline void* rawAllocate(std::size_t size) {
    return std::malloc(size);
}
}  // namespace
#endif

// Resetting before enabling means each Begin/End pair reports only its own calls. Calls made after
// End are not counted.
void allocCountBegin() {
    calls.store(0, std::memory_order_relaxed);
    counting.store(true, std::memory_order_relaxed);
}

long allocCountEnd() {
    counting.store(false, std::memory_order_relaxed);
    return calls.load(std::memory_order_relaxed);
}

bool allocCountSeesMalloc() {
    return QUARNEL_COUNT_MALLOC != 0;
}

// Returns false when malloc is not replaced, so a test can skip instead of waiting for a failure
// that will never come.
bool allocFailNextMalloc() {
    if (QUARNEL_COUNT_MALLOC == 0) return false;
    failNext.store(true);
    return true;
}

namespace {

void* allocateOrNull(std::size_t size) {
    note();
    // A zero-byte request becomes 1 byte, so each new still returns a distinct non-null pointer.
    return rawAllocate(size == 0 ? 1 : size);
}

void* allocateOrThrow(std::size_t size) {
    note();
    // Follows the standard operator new loop: retry after each new_handler call, and throw
    // bad_alloc once no handler is installed. The call is counted once however many times it
    // retries.
    for (;;) {
        void* p = rawAllocate(size == 0 ? 1 : size);
        if (p != nullptr) return p;
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
}

void* alignedOrNull(std::size_t size, std::align_val_t alignment) {
    note();
    std::size_t a = static_cast<std::size_t>(alignment);
    // posix_memalign rejects alignments below sizeof(void*). For example, align_val_t{4} on a
    // 64-bit build is raised to 8.
    if (a < sizeof(void*)) a = sizeof(void*);
    void* p = nullptr;
    if (posix_memalign(&p, a, size == 0 ? 1 : size) != 0) return nullptr;
    return p;
}

void* alignedOrThrow(std::size_t size, std::align_val_t alignment) {
    void* p = alignedOrNull(size, alignment);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

}  // namespace

void* operator new(std::size_t size) {
    return allocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return allocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocateOrNull(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return alignedOrThrow(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return alignedOrThrow(size, a);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return alignedOrNull(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return alignedOrNull(size, a);
}

void operator delete(void* p) noexcept {
    // Every delete form, sized or aligned, ends here. That works because blocks from both
    // rawAllocate and posix_memalign are released by free.
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
