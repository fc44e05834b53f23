#pragma once
// A fresh world in a temporary data folder with a sound manager on a source of its own, for the
// tests of what plays through it, and clips of a steady tone to play.
#include "core/SoundManager.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "platform/Folders.h"
#include "platform/PlayerPrefs.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

class SoundWorldTest : public ::testing::Test {
protected:
    platform_test::TempFolder root;
    SoundManager* sound = nullptr;

    void SetUp() override {
        platform::Folders::Configure(root.path());
        platform::PlayerPrefs::ResetForTesting();
        engine::World::Reset();
        engine::Time::SetTimeScale(1.f);
        auto* go = engine::GameObject::Create("SoundManager");
        go->AddComponent<engine::AudioSource>()->playOnAwake = false;
        sound = go->AddComponent<SoundManager>();
    }
    void TearDown() override {
        engine::World::Reset();
        platform::PlayerPrefs::ResetForTesting();
        platform::Folders::Configure(std::nullopt);
    }

    // `frames` samples of one steady level, mono at 8 kHz.
    static std::shared_ptr<engine::AudioClip> Tone(const char* name, int frames) {
        return engine::AudioClip::Create(name, std::vector<int16_t>(size_t(frames), int16_t(1000)), 1, 8000);
    }
};
