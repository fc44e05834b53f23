// The player's two sound switches kept in the device preferences, the advert mute, the music that
// follows its switch, and the small effect components that obey the effects switch.
#include "core/SoundEffect.h"
#include "core/SoundManager.h"
#include "core/VOSource.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "platform/Folders.h"
#include "platform/PlayerPrefs.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using engine::AudioSource;
using engine::GameObject;

// Preferences, folders, the world, the time scale and the listener's volume are shared by the
// whole process, so the fixture resets them before each test and clears most of them again
// afterwards.
class SoundTest : public ::testing::Test {
protected:
    // Declared first and therefore destroyed last. TearDown has already turned the folder settings
    // away from it by then.
    platform_test::TempFolder root;
    // 8000 frames at 8 kHz last one second, and blip's 800 last a tenth of one. The frame counts
    // in the tests are chosen against these lengths.
    std::shared_ptr<engine::AudioClip> second = Tone("second", 8000);
    std::shared_ptr<engine::AudioClip> blip = Tone("blip", 800);

    // The folders are set before the preferences are touched, and TearDown lets go of them last.
    void SetUp() override {
        platform::Folders::Configure(root.path());
        platform::PlayerPrefs::ResetForTesting();
        engine::World::Reset();
        engine::Time::SetTimeScale(1.f);
        engine::AudioListener::SetVolume(1.f);
    }
    void TearDown() override {
        engine::World::Reset();
        engine::AudioListener::SetVolume(1.f);
        platform::PlayerPrefs::ResetForTesting();
        platform::Folders::Configure(std::nullopt);
    }

    // One second at 8 kHz, or less.
    static std::shared_ptr<engine::AudioClip> Tone(const char* name, int frames) {
        return engine::AudioClip::Create(name, std::vector<int16_t>(size_t(frames), int16_t(1000)), 1, 8000);
    }
    // The source does not start by itself, so whatever is heard was started by the manager. The
    // stored switches are read at the start, so a test that needs them must write them before
    // calling this.
    static SoundManager* MakeManager() {
        auto* go = GameObject::Create("SoundManager");
        go->AddComponent<AudioSource>()->playOnAwake = false;
        return go->AddComponent<SoundManager>();
    }
    // An object with a quiet source (it plays only when told) and the component under test.
    template <class T>
    T* MakeEffect(const std::shared_ptr<engine::AudioClip>& clip, bool loop, const std::function<void(T&)>& tune = {}) {
        auto* go = GameObject::Create("Effect");
        // Kept inactive while it is put together, so that the clip, the loop flag and the fields
        // set by tune are all in place when the component is first enabled.
        go->SetActive(false);
        auto* source = go->AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->loop = loop;
        source->SetClip(clip);
        T* effect = go->AddComponent<T>();
        if (tune) tune(*effect);
        go->SetActive(true);
        return effect;
    }
    static AudioSource* SourceOf(engine::Component* c) { return c->gameObject().GetComponent<AudioSource>(); }
    // At the default step, 60 frames make a second: 30 are half a second and 70 about 1.17.
    void Frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) engine::World::Get().Step(dt);
    }
};

TEST_F(SoundTest, TheStoredSwitchesStandAtEveryStart) {
    // The preferences hold "disabled" flags while the manager answers "enabled", so a stored 1
    // means off, and both 0 and a missing key mean on.
    struct Case {
        std::optional<int> sfxDisabled, musicDisabled;  // stored before the start; none: never stored
        bool sfx, music;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, true, true},  // the first start
        {0, 0, true, true},
        {1, std::nullopt, false, true},
        {std::nullopt, 1, true, false},
        {1, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "SFXDisabled " << c.sfxDisabled.value_or(-1) << ", MusicDisabled "
                                        << c.musicDisabled.value_or(-1));
        // Drops the manager of the case before, so the static EffectsOn below answers for the new
        // one.
        engine::World::Reset();
        platform::PlayerPrefs::ResetForTesting();
        if (c.sfxDisabled) platform::PlayerPrefs::SetInt("SFXDisabled", *c.sfxDisabled);
        if (c.musicDisabled) platform::PlayerPrefs::SetInt("MusicDisabled", *c.musicDisabled);
        SoundManager* sm = MakeManager();
        EXPECT_EQ(sm->SFXEnabled(), c.sfx);
        EXPECT_EQ(sm->MusicEnabled(), c.music);
        EXPECT_EQ(SoundManager::EffectsOn(), c.sfx);
        // Starting reads the choices and writes nothing back.
        EXPECT_EQ(platform::PlayerPrefs::HasKey("SFXDisabled"), c.sfxDisabled.has_value());
        EXPECT_EQ(platform::PlayerPrefs::HasKey("MusicDisabled"), c.musicDisabled.has_value());
    }
}

TEST_F(SoundTest, WritingASwitchStoresItAndOnlyAChangeOfEffectsRaisesTheEvent) {
    // The stored value is the inverse of the switch. Writing a value that already stands still
    // stores it: effects on to on leaves 0 in the preferences but raises no event.
    struct Case {
        bool music;  // the music switch, else the effects switch
        bool from, to;
        int stored;
        std::vector<bool> events;
    };
    const Case cases[] = {
        {false, true, false, 1, {false}}, {false, false, true, 0, {true}}, {false, true, true, 0, {}},
        {false, false, false, 1, {}},     {true, true, false, 1, {}},      {true, false, true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.music ? "music " : "effects ") << c.from << " -> " << c.to);
        engine::World::Reset();
        platform::PlayerPrefs::ResetForTesting();
        SoundManager* sm = MakeManager();
        // Picks the setter once, so the same steps serve both switches.
        const auto write = c.music ? &SoundManager::SetMusicEnabled : &SoundManager::SetSFXEnabled;
        (sm->*write)(c.from);
        // Removes what the first write stored. A key found at the end then comes from the second
        // write, and the default of -1 would reveal that nothing was written.
        platform::PlayerPrefs::DeleteAll();
        std::vector<bool> events;
        // Added after the first write, so the change that sets up the case is not recorded.
        SoundManager::OnSFXChanged.Add(this, [&](bool on) { events.push_back(on); });
        (sm->*write)(c.to);
        // The event is static and the listener refers to this pass's local vector, so it has to go
        // before the vector does.
        SoundManager::OnSFXChanged.Remove(this);
        EXPECT_EQ(c.music ? sm->MusicEnabled() : sm->SFXEnabled(), c.to);
        EXPECT_EQ(platform::PlayerPrefs::GetInt(c.music ? "MusicDisabled" : "SFXDisabled", -1), c.stored);
        EXPECT_EQ(events, c.events);
    }
}

TEST_F(SoundTest, TurningMusicOnForAVideoTurnsEffectsOnForTheSessionOnly) {
    platform::PlayerPrefs::SetInt("SFXDisabled", 1);
    platform::PlayerPrefs::SetInt("MusicDisabled", 1);
    SoundManager* sm = MakeManager();
    // Despite its name this call changes the switches. The stored effects flag stays 1, so the
    // next start would read effects as off again.
    sm->isMusic();
    EXPECT_TRUE(sm->MusicEnabled());
    EXPECT_TRUE(sm->SFXEnabled());
    EXPECT_EQ(platform::PlayerPrefs::GetInt("MusicDisabled"), 0);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("SFXDisabled"), 1);
}

TEST_F(SoundTest, TheAdvertMuteSilencesEverythingUntilResumed) {
    SoundManager* sm = MakeManager();
    // The mute acts on the listener's volume, which covers all sources at once, rather than on
    // single sources. The fixture has set that volume to 1, the value resuming must bring back.
    sm->StopSound();
    EXPECT_TRUE(sm->IsSoundStoped());
    EXPECT_EQ(engine::AudioListener::volume(), 0.f);
    sm->resumeSound();
    EXPECT_FALSE(sm->IsSoundStoped());
    EXPECT_EQ(engine::AudioListener::volume(), 1.f);
}

TEST_F(SoundTest, OneShotEffectsPlayOnlyWithTheEffectsSwitchOnAndAClip) {
    SoundManager* sm = MakeManager();
    AudioSource* shared = sm->EffectsSource();
    // A null clip and an empty list are both accepted and start nothing.
    sm->PlaySound(nullptr);
    sm->PlayRandomSound({});
    EXPECT_FALSE(shared->isPlaying());
    sm->SetSFXEnabled(false);
    sm->PlaySound(second);
    EXPECT_FALSE(shared->isPlaying());
    // The same call with the same clip now plays, which shows that the switch alone held it back
    // before.
    sm->SetSFXEnabled(true);
    sm->PlaySound(second);
    EXPECT_TRUE(shared->isPlaying());
}

TEST_F(SoundTest, MusicFollowsItsSwitchAndComesBackWhenSwitchedOn) {
    SoundManager* sm = MakeManager();
    // Gives the clip that can be heard now, or null when there is no layer, when the layer is
    // stopped or fading out, or when its source is not playing.
    const auto heard = [sm] {
        const MusicLayer* music = sm->GetCurrentMusicLayer();
        return music && music->IsFadingInOrPlaying() && music->Source()->isPlaying() ? music->GetClip() : nullptr;
    };
    sm->SetMusicEnabled(false);
    // Asked for while the switch is off, the music is silent but remembered: it starts further
    // down when the switch comes on, with no second PlayMusic.
    sm->PlayMusic(second);
    Frames(2);
    EXPECT_EQ(heard(), nullptr);
    sm->SetMusicEnabled(true);
    Frames(2);  // preloaded, then faded in
    EXPECT_EQ(heard(), second);
    EXPECT_TRUE(sm->GetCurrentMusicLayer()->Source()->loop);
    // Long enough for the fade-in to end at the full music volume. The clip lasts one second, so
    // it is still playing here because it loops.
    Frames(70);
    EXPECT_FLOAT_EQ(sm->GetCurrentMusicLayer()->Source()->volume, sm->musicVolume);

    sm->SetMusicEnabled(false);
    Frames(70);  // faded out over a second
    EXPECT_EQ(heard(), nullptr);
    sm->SetMusicEnabled(true);
    Frames(2);
    EXPECT_EQ(heard(), second);

    // Stopping, unlike switching off, drops the remembered clip, so the off and on that follow
    // bring nothing back.
    sm->StopMusic();
    sm->SetMusicEnabled(false);
    sm->SetMusicEnabled(true);
    Frames(70);
    EXPECT_EQ(heard(), nullptr);  // stopped music is forgotten
}

TEST_F(SoundTest, PlayingTheMusicThatPlaysDoesNotRestartIt) {
    SoundManager* sm = MakeManager();
    sm->PlayMusic(second);
    Frames(30);
    MusicLayer* music = sm->GetCurrentMusicLayer();
    // About 31 frames run in all, roughly half of the one-second clip, so the position cannot wrap
    // round. A restart would put it near the beginning, below this value.
    const int at = music->Source()->timeSamples();
    ASSERT_GT(at, 0);
    sm->PlayMusic(second);
    Frames(1);
    EXPECT_EQ(sm->GetCurrentMusicLayer(), music);
    EXPECT_GE(music->Source()->timeSamples(), at);
    // A different clip does take over. The layer is fetched again, as the new music need not be on
    // the one held above.
    sm->PlayMusic(blip);
    Frames(1);
    EXPECT_EQ(sm->GetCurrentMusicLayer()->GetClip(), blip);
}

TEST_F(SoundTest, AStingPlaysOnItsOwnLayerAndStopsByItsClip) {
    SoundManager* sm = MakeManager();
    MusicLayer* sting = sm->StingLayer();
    sm->PlaySting(blip);
    Frames(2);
    EXPECT_TRUE(sting->IsFadingInOrPlaying());
    EXPECT_FLOAT_EQ(sting->Source()->volume, sm->stingVolume);
    // Stopping names the clip, and a name that does not match leaves the sting alone.
    sm->StopSting(second);
    EXPECT_TRUE(sting->IsFadingInOrPlaying());
    sm->StopSting(blip);
    // 40 frames are about 0.67 seconds, past the end of the fade.
    Frames(40);  // its half-second fade
    EXPECT_FALSE(sting->Source()->isPlaying());
    // Stings obey the music switch, not the effects switch.
    sm->SetMusicEnabled(false);
    sm->PlaySting(blip);
    Frames(1);
    EXPECT_FALSE(sting->Source()->isPlaying());
}

TEST_F(SoundTest, ASoundEffectRestartsAOneShotButLeavesAPlayingLoopAlone) {
    MakeManager();
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "one shot");
        auto* effect = MakeEffect<SoundEffect>(second, loop);
        AudioSource* source = SourceOf(effect);
        ASSERT_TRUE(source->isPlaying());
        // Half a second into a one-second clip, so even the one shot is still playing when it is
        // told to play again.
        Frames(30);
        const int at = source->timeSamples();
        ASSERT_GT(at, 0);
        // No frame runs between this call and the checks, so a restarted one shot stands at
        // exactly 0, while a loop keeps at least the position it had.
        effect->PlaySound();
        if (loop)
            EXPECT_GE(source->timeSamples(), at);
        else
            EXPECT_EQ(source->timeSamples(), 0);
    }
}

TEST_F(SoundTest, EffectsStopWhenTheSwitchGoesOffAndLoopsComeBackWhenItComesOn) {
    SoundManager* sm = MakeManager();
    auto* loop = MakeEffect<SoundEffect>(second, true);
    // A single clip in the list leaves nothing to chance in what is picked.
    auto* random = MakeEffect<RandomSoundEffect>(nullptr, false, [&](RandomSoundEffect& r) { r.clips = {engine::AudioClipRef(second)}; });
    Frames(1);
    ASSERT_TRUE(SourceOf(loop)->isPlaying());
    ASSERT_TRUE(SourceOf(random)->isPlaying());
    // The checks follow without a frame in between: the sources stop, and the loop comes back,
    // within the call that changes the switch.
    sm->SetSFXEnabled(false);
    EXPECT_FALSE(SourceOf(loop)->isPlaying());
    EXPECT_FALSE(SourceOf(random)->isPlaying());
    sm->SetSFXEnabled(true);
    EXPECT_TRUE(SourceOf(loop)->isPlaying());
    EXPECT_FALSE(SourceOf(random)->isPlaying());
}

TEST_F(SoundTest, ARandomEffectEnabledWithEffectsOffDoesNotTryAgainUntilReenabled) {
    SoundManager* sm = MakeManager();
    sm->SetSFXEnabled(false);
    auto* random = MakeEffect<RandomSoundEffect>(nullptr, false, [&](RandomSoundEffect& r) { r.clips = {engine::AudioClipRef(blip)}; });
    // The attempt that follows enabling is spent here, while effects are off. Switching them on
    // does not bring another, but disabling and enabling the object does.
    Frames(1);
    sm->SetSFXEnabled(true);
    Frames(5);
    EXPECT_FALSE(SourceOf(random)->isPlaying());
    random->gameObject().SetActive(false);
    random->gameObject().SetActive(true);
    Frames(1);
    EXPECT_TRUE(SourceOf(random)->isPlaying());
}

TEST_F(SoundTest, ASpawnedEffectSoundsOnlyAheadOfTheView) {
    MakeManager();
    auto* camObject = GameObject::Create("Main Camera");
    camObject->SetActive(false);
    // Marked as the main camera while its object is still inactive, so the mark stands when it is
    // enabled.
    camObject->AddComponent<engine::Camera>()->isMainCamera = true;
    camObject->SetActive(true);
    camObject->transform().SetPosition(engine::Vector3(10.f, 0.f, -10.f));
    struct Case {
        float x;
        bool plays;
    };
    // The camera is at x = 10. A coin at 5 is behind it and one at exactly 10 does not count as
    // ahead, so 15 alone sounds.
    for (const Case& c : {Case{5.f, false}, Case{10.f, false}, Case{15.f, true}}) {
        SCOPED_TRACE(c.x);
        auto* go = GameObject::Create("Coin");
        go->SetActive(false);
        go->transform().SetPosition(engine::Vector3(c.x, 0.f, 0.f));
        auto* source = go->AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->SetClip(blip);
        go->AddComponent<SpawnSoundEffect>();
        go->SetActive(true);
        // Checked with no frame in between, because the choice is made when the object is enabled.
        EXPECT_EQ(source->isPlaying(), c.plays);
    }
}

TEST_F(SoundTest, AVoiceLineIsNotCutIntoUnlessForced) {
    MakeManager();
    auto* voice = MakeEffect<VOSource>(nullptr, false);
    AudioSource* source = SourceOf(voice);
    voice->PlayVO(second);
    ASSERT_EQ(source->clip.Get(), second);
    // Without the force argument the line in progress keeps the source, and the random choice
    // below obeys the same rule.
    voice->PlayVO(blip);
    EXPECT_EQ(source->clip.Get(), second);
    voice->PlayRandomVO({engine::AudioClipRef(blip)});
    EXPECT_EQ(source->clip.Get(), second);
    voice->PlayVO(blip, true);
    EXPECT_EQ(source->clip.Get(), blip);
    EXPECT_FALSE(source->loop);
    // Forcing does not help a null clip: the call is ignored and the earlier line stays on the
    // source.
    voice->PlayVO(nullptr, true);
    EXPECT_EQ(source->clip.Get(), blip);
}

TEST_F(SoundTest, ChatterWaitsForTheVoiceLineButTheTimerIsDrawnAgainAllTheSame) {
    MakeManager();
    auto* voice = MakeEffect<VOSource>(nullptr, false, [&](VOSource& v) {
        v.chatterSounds = {engine::AudioClipRef(blip)};
        // With both limits equal, the drawn wait is exactly half a second.
        v.minTimeBetweenChatter = v.maxTimeBetweenChatter = 0.5f;
    });
    AudioSource* source = SourceOf(voice);
    Frames(1);
    voice->PlayVO(Tone("long line", 80000), true);  // ten seconds
    // 40 frames are about 0.67 seconds, so the half-second wait runs out once while the ten-second
    // line is still playing. The line is kept, and a timer above zero shows that a new wait was
    // drawn.
    Frames(40);
    EXPECT_EQ(source->clip.Get()->name(), "long line");
    EXPECT_GT(voice->ChatterTimer(), 0.f);
}

TEST_F(SoundTest, AVoiceStaysSilentWithoutASoundManager) {
    // No manager is made here, and SetUp has emptied the world, so even a forced line has to stay
    // silent.
    auto* voice = MakeEffect<VOSource>(nullptr, false);
    voice->PlayVO(second, true);
    EXPECT_FALSE(SourceOf(voice)->isPlaying());
}

TEST_F(SoundTest, APreloadedSourceIsSilentUntilPlayed) {
    // The volume is set before the component is enabled. It takes 0.8 as the level to give back on
    // Play and holds the source at 0 until then.
    auto* preloaded = MakeEffect<PreloadedAudioSource>(second, false, [](PreloadedAudioSource& p) {
        p.gameObject().GetComponent<AudioSource>()->volume = 0.8f;
    });
    AudioSource* source = SourceOf(preloaded);
    EXPECT_EQ(source->volume, 0.f);
    preloaded->Play();
    EXPECT_FLOAT_EQ(source->volume, 0.8f);
    EXPECT_TRUE(source->isPlaying());
}

}  // namespace
