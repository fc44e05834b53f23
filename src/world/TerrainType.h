#pragma once
// What lies at an x: the open slope or a cave (3, unnamed, is a cave's entrance or exit stretch).
#include "engine/Fields.h"

#include <cstdint>

enum class TerrainType : int32_t { Terrain = 1, Cave = 2 };
ENGINE_ENUM(TerrainType, Terrain, Cave)
