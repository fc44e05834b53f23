#pragma once
// Every header in engine/internal/ includes this first. They hold the engine's own workings (the
// world's insides, the scheduler, the clock's state, the scene data reader, the sound device's names,
// SDL surface reading), which only the engine and its tests compile with (src/engine/CMakeLists.txt).
// Game code that includes one stops the build here: it uses the engine's public headers instead.
#ifndef SKI_ENGINE_INTERNALS
#error "engine/internal/ is the engine's own: game code uses the public engine headers (engine/World.h, engine/GameObject.h, ...)"
#endif
