// Whether the engine and the chess scene take their shortcuts: ways to the same bytes that
// skip work the algorithms as written would do (rays passed over where an object's own first
// tests would turn them away, shadow rays that stop at the first hit, faster forms of the
// profile curves). Every shortcut must give exactly the bytes of the algorithms as written;
// the tests turn them off to compare. A build configured with QUARNEL_LITERAL has none at all.
#ifndef QUARNEL_ENGINE_SHORTCUTS_H
#define QUARNEL_ENGINE_SHORTCUTS_H

#if defined(QUARNEL_LITERAL)
constexpr bool shortcutsEnabled() {
    return false;
}
inline void setShortcutsEnabled(bool) {}
#else
extern bool engineShortcuts;  // true unless a test turned them off
inline bool shortcutsEnabled() {
    return engineShortcuts;
}
inline void setShortcutsEnabled(bool on) {
    engineShortcuts = on;
}
#endif

// True while the scene asks its objects whether a shadow ray meets anything at all: only the
// truth of each intersect counts, not what it writes, so an object made of parts may answer
// at the first part that reports a hit. Set only around such questions (ShadowQuery).
extern bool shadowQuery;

class ShadowQuery {
  public:
    ShadowQuery() : was(shadowQuery) { shadowQuery = true; }
    ~ShadowQuery() { shadowQuery = was; }
    ShadowQuery(const ShadowQuery&) = delete;
    ShadowQuery& operator=(const ShadowQuery&) = delete;

  private:
    bool was;
};

#endif
