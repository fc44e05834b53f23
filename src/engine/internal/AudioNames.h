#pragma once
// OpenAL names made while a device is open, so Close can let go of all of them.
#include "engine/internal/EngineOnly.h"

#include <cstdint>

namespace engine::audio_internal {

// 0 when no device is open or OpenAL refuses (logged once).
uint32_t NewSource();
void DeleteSource(uint32_t id);
uint32_t NewBuffer();
void DeleteBuffer(uint32_t id);

}  // namespace engine::audio_internal
