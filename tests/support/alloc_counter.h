// Counts heap allocation calls made while a counting window is open, for tests and
// benchmarks that check a hot path allocates nothing.
#ifndef QUARNEL_TESTS_SUPPORT_ALLOC_COUNTER_H
#define QUARNEL_TESTS_SUPPORT_ALLOC_COUNTER_H

// Linking alloc_counter.cpp replaces the global operator new and new[] (every form) and,
// outside sanitizer builds, malloc, calloc and realloc. Counting is off until a window opens.

// Opens a window: the count starts from 0.
void allocCountBegin();
// Closes the window and returns the number of allocation calls made inside it.
long allocCountEnd();
// True when malloc, calloc and realloc are counted too (not in sanitizer builds, whose own
// allocator stands in for them); operator new is counted in every build.
bool allocCountSeesMalloc();
// Makes the next call of malloc return null, once, where malloc is replaced (see
// allocCountSeesMalloc); returns false, doing nothing, where it is not.
bool allocFailNextMalloc();

// A window over one scope.
class AllocCountWindow {
  public:
    AllocCountWindow() { allocCountBegin(); }
    ~AllocCountWindow() {
        if (open_) allocCountEnd();
    }
    AllocCountWindow(const AllocCountWindow&) = delete;
    AllocCountWindow& operator=(const AllocCountWindow&) = delete;
    // Closes the window and returns its count.
    long close() {
        open_ = false;
        return allocCountEnd();
    }

  private:
    bool open_ = true;
};

#endif
