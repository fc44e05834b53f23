#pragma once
// A step of an item's effect whose receiver is not built yet: one warning per receiver, then quiet.
#include <string>

void NotYetLinked(const std::string& what);
