#pragma once
// The kind of surface a body slides on; it picks the effect under skis.
#include "engine/Fields.h"

#include <cstdint>

enum class SurfaceType : int32_t { Snow = 0, Wood = 1, Cloud = 2, Ice = 3, Metal = 4 };
ENGINE_ENUM(SurfaceType, Snow, Wood, Cloud, Ice, Metal)
