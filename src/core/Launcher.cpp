#include "core/Launcher.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "persistence/GameState.h"
#include "core/ManagerLinks.h"
#include "platform/DeviceInfo.h"

#include <algorithm>
#include <array>

bool Launcher::IsFullFrameRateDevice(std::string_view name) {
    static constexpr std::array<std::string_view, 8> devices{
        "Mali-T604",      "Adreno (TM) 320",   "Mali-400 MP",     "Immersion.16",
        "NVIDIA Tegra 3", "PowerVR SGX 543MP", "PowerVR SGX 544", "Adreno (TM) 220",
    };
    for (std::string_view d : devices)
        if (d == name) return true;
    return false;
}

void Launcher::LoadLevel(std::string_view name) { engine::World::Get().LoadScene(name); }

void Launcher::Awake() {
    CHANNELID = 25;
    m_wdjAdManager = ManagerLinks::Get().publisher.makeAdManager();
    if (IsFullFrameRateDevice(platform::DeviceInfo::graphicsDeviceName())) {
        engine::Time::SetTargetFrameRate(60);
    } else {
        engine::Time::SetTargetFrameRate(45);
        engine::Time::SetFixedDeltaTime(1.f / 22.5f);
    }
}

void Launcher::Update() {
    if (m_finishedLoading) return;
    const float dt = engine::Time::deltaTime();
    m_timer += dt;
    if (m_timer < duration) {
        if (engine::GameObject* figure = yeti.Get()) {
            engine::Transform& t = figure->transform();
            t.SetPosition(t.position() + engine::Vector3(speed * dt, 0.f, 0.f));
        }
        return;
    }
    m_finishedLoading = true;
    GameState::Synchronise();
    LoadLevel("ski");
}

void Launcher::InitDay7Reward_zxTime(int today) {
    m_dayCount = GameState::GetInt("day7Count", 0);
    engine::Debug::Log("----m_dayCount = " + std::to_string(m_dayCount));
    m_hasday7reward = m_dayCount == 0 || today != GameState::GetInt("day7lastLogin", -1);
    m_dayCount = std::clamp(m_dayCount, 0, 7);
}
