/*
 * Deduplicates warnings by exact text, in a set that lasts until exit.
 */
#include "items/NotYetLinked.h"

#include "engine/Log.h"

#include <set>

void NotYetLinked(const std::string& what) {
    static std::set<std::string> warned;
    if (warned.insert(what).second) engine::Debug::LogWarning("Items: cannot be applied yet: " + what);
}
