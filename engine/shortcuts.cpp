/*
 * Holds the shortcut switch (absent under QUARNEL_LITERAL) and the shadow-query flag, initially
 * off.
 */
#include "engine/shortcuts.h"

#if !defined(QUARNEL_LITERAL)
bool engineShortcuts = true;
#endif

bool shadowQuery = false;
