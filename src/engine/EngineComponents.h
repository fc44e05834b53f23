#pragma once
// The engine's own component types, registered by name for scene data: called once at start-up by
// src/app/Wiring.cpp.
namespace engine {
void RegisterEngineComponents();
}
