#pragma once
// The sound output (OpenAL Soft). Without a device the game runs silent: sources keep their states
// and positions on the clock, so game code behaves the same.
#include <cstdint>

namespace engine {

class Audio {
public:
    // Opens the default output. False, after one log line, when there is none.
    static bool Open();
    static void Close();
    static bool HasDevice();
    // Bumped by every Open and Close: OpenAL names made before are gone.
    static uint32_t generation();
};

}  // namespace engine
