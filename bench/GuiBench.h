#pragma once
// The GUI camera and a one-level rank table that the screen benchmarks draw their panels with.
#include "scoring/LevelManager.h"

#include "engine/GameObject.h"
#include "engine/render/Camera.h"

inline LevelManager* MakeGuiCameraAndLevels() {
    auto* cam = engine::GameObject::Create("GUI Camera")->AddComponent<engine::Camera>();
    cam->transform().SetPosition({0, 0, -10});
    cam->orthographicSize = 7.5f;
    auto* levels = engine::GameObject::Create("Levels")->AddComponent<LevelManager>();
    levels->levelDescriptors.resize(1);
    levels->scoreMultipliers = {{1, 10, {}, {}}};
    levels->Load(0);
    return levels;
}
