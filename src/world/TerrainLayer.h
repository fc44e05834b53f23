#pragma once
// The four layers of the slope: the game layer that bodies ride, a foreground and two backgrounds.
#include "engine/Fields.h"

#include <cstdint>

enum class TerrainLayer : int32_t { Game = 0, Foreground1 = 1, Background1 = 2, Background2 = 3 };
ENGINE_ENUM(TerrainLayer, Game, Foreground1, Background1, Background2)

inline constexpr int kTerrainLayerCount = 4;
