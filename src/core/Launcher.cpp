/*
 * Plays the intro and hands over to the game scene. Awake sets up the advert manager, the host
 * receiver and the frame rate; Update then moves the figure until the time is up, synchronises the
 * profile and loads the scene. The publisher flags are static and outlive the component, while the
 * receiver is removed in OnDestroy.
 */
#include "core/Launcher.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "persistence/GameState.h"
#include "core/ManagerLinks.h"
#include "core/SkiGameManager.h"
#include "platform/AndroidHost.h"
#include "platform/DeviceInfo.h"
#include "platform/PublisherSdk.h"
#include "persistence/GameStateKeys.h"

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
    // The lambda captures nothing and calls a static method, so it needs no live Launcher object.
    platform::AndroidHost::Get().SetReceiver(kReceiver, [](const std::string& method, const std::string& argument) {
        if (method == "setPublishChannelName")
            setPublishChannelName(argument);
        else
            engine::Debug::LogWarningF("Launcher: the host sent {}, which the launcher does not take", method);
    });
    if (IsFullFrameRateDevice(platform::DeviceInfo::graphicsDeviceName())) {
        engine::Time::SetTargetFrameRate(60);
    } else {
        engine::Time::SetTargetFrameRate(45);
        // About 0.044 s, which is one fixed step for every two frames at 45 per second.
        engine::Time::SetFixedDeltaTime(1.f / 22.5f);
    }
}

void Launcher::Update() {
    if (m_finishedLoading) return;
    const float dt = engine::Time::deltaTime();
    m_timer += dt;
    // With a duration of 2 and frames of 0.5 s, the figure moves at 0.5, 1.0 and 1.5; the frame
    // that reaches 2.0 loads instead of moving.
    if (m_timer < duration) {
        if (engine::GameObject* figure = yeti.Get()) {
            engine::Transform& t = figure->transform();
            t.SetPosition(t.position() + engine::Vector3(speed * dt, 0.f, 0.f));
        }
        return;
    }
    // Set before the work below, so later Updates return at once and the profile and scene are
    // loaded only once.
    m_finishedLoading = true;
    GameState::Synchronise();
    LoadLevel("ski");
}

void Launcher::InitDay7Reward_zxTime(int today) {
    m_dayCount = GameState::GetInt(statekeys::kDay7Count, 0);
    // Reports the daily presents claimed so far, as stored.
    engine::Debug::Log("----m_dayCount = " + std::to_string(m_dayCount));
    // A stored count of 0 decides alone, whatever the stored date; the test uses the count before
    // it is clamped.
    m_hasday7reward = m_dayCount == 0 || today != GameState::GetInt(statekeys::kDay7LastLogin, -1);
    m_dayCount = std::clamp(m_dayCount, 0, 7);
}

void Launcher::OnDestroy() { platform::AndroidHost::Get().SetReceiver(kReceiver, nullptr); }

// Only ever clears the flag: a network that returns does not set it again here.
void Launcher::huoquTime() {
    if (!platform::PublisherSdk::Get().NetworkReachable()) m_isNetOpen = false;
}

void Launcher::getHasDuihuanma() {
    // IsInstantiated comes before GetInt, so the profile is not read before it exists. The flag is
    // worked out afresh on each call and drops to false once a nonzero value is stored.
    m_hasDuiHuanMa = m_JavahasDuiHuanMa && GameState::IsInstantiated() && GameState::GetInt(statekeys::kRedeemCodeUsed, 0) == 0;
}

// The code picks texts and switches by channel, so only a plain code is taken.
void Launcher::setPublishChannelName(const std::string& name) {
    const bool plain = !name.empty() && name.size() <= kMaxChannelName &&
                       std::all_of(name.begin(), name.end(), [](char c) {
                           // Explicit ranges keep the test to ASCII whatever the C locale is.
                           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
                       });
    if (!plain) {
        engine::Debug::LogWarning("Launcher: the host's publish channel is no channel code; it is ignored");
        return;
    }
    SkiGameManager::m_publishChannelname = name;
}
