// The layered music over time, on the world's clock: fade curves at chosen times, cross-fades,
// keep-time changes on the loop boundary, stings over the music, ducking, the playlist and the track.
#include "core/MusicLayer.h"
#include "core/MusicMixer.h"
#include "core/SoundWorldFixture.h"

#include <cmath>
#include <optional>
#include <vector>

namespace {

using engine::AudioSource;
using engine::GameObject;
using State = MusicLayer::State;

constexpr int kRate = 8000;
constexpr int kLength = 16000;  // two seconds

class MusicTest : public SoundWorldTest {
protected:
    std::shared_ptr<engine::AudioClip> title = Loop("title");
    std::shared_ptr<engine::AudioClip> run = Loop("run");
    std::shared_ptr<engine::AudioClip> sting = Loop("sting", 4000);

    static std::shared_ptr<engine::AudioClip> Loop(const char* name, int frames = kLength) { return Tone(name, frames); }
    static void Step(float seconds) { engine::World::Get().Step(seconds); }
    static void Run(float seconds, float dt = 0.05f) {
        for (float t = 0.f; t < seconds - 1e-4f; t += dt) Step(dt);
    }
    MusicLayer* Current() const { return sound->GetCurrentMusicLayer(); }
    static float VolumeOf(const MusicLayer* layer) { return layer->Source()->volume; }
    // A layer playing `clip` at full music volume.
    void Playing(const std::shared_ptr<engine::AudioClip>& clip) {
        sound->PlayMusic(clip);
        Run(1.5f);
        ASSERT_EQ(Current()->GetClip(), clip);
        ASSERT_EQ(Current()->state(), State::Playing);
    }
};

TEST_F(MusicTest, FadesFollowALogCurveOnRealTime) {
    struct Case {
        float at, covered;  // seconds into a 1 s fade, share of the change made
    };
    const Case cases[] = {{0.25f, std::log10(3.25f)}, {0.5f, std::log10(5.5f)}, {0.75f, std::log10(7.75f)},
                          {1.01f, 1.f}};
    for (bool fadeIn : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (fadeIn ? "in " : "out ") << c.at);
            engine::World::Get().Step(0.f);
            auto* go = GameObject::Create("Layer");
            auto* layer = go->AddComponent<MusicLayer>();
            layer->Preload(title, true, 0.8f);
            EXPECT_TRUE(layer->IsWaitingToPlay());
            EXPECT_FLOAT_EQ(VolumeOf(layer), 0.f);
            layer->Play(1.f, 0);
            if (!fadeIn) {
                Step(1.1f);
                layer->Stop(1.f);
            }
            engine::Time::SetTimeScale(0.f);  // fades run on real time, paused or not
            Step(c.at);
            engine::Time::SetTimeScale(1.f);
            const float expected = fadeIn ? 0.8f * c.covered : 0.8f * (1.f - c.covered);
            EXPECT_NEAR(VolumeOf(layer), expected, 1e-4f);
            if (c.at > 1.f) {
                EXPECT_EQ(layer->state(), fadeIn ? State::Playing : State::None);
            }
            engine::Destroy(go);
        }
    }
}

TEST_F(MusicTest, TitleAndRunMusicCrossFade) {
    sound->PlayMusic(title);
    Step(0.f);  // nothing played before: a plain fade-in from the start
    MusicLayer* first = Current();
    EXPECT_EQ(first->GetClip(), title);
    EXPECT_TRUE(first->IsFadingIn());
    EXPECT_LT(first->Source()->timeSamples(), 1900 + 10);
    Run(1.05f);
    EXPECT_NEAR(VolumeOf(first), sound->musicVolume, 1e-5f);

    sound->PlayMusic(run);
    Step(0.f);
    MusicLayer* second = Current();
    ASSERT_NE(second, first);
    EXPECT_EQ(second->GetClip(), run);
    EXPECT_EQ(first->state(), State::FadingOutToStop);
    Step(1.f);  // half-way through the 2 s cross-fade
    EXPECT_NEAR(VolumeOf(second), sound->musicVolume * std::log10(5.5f), 1e-4f);
    EXPECT_NEAR(VolumeOf(first), sound->musicVolume * (1.f - std::log10(5.5f)), 1e-4f);
    Step(1.05f);
    EXPECT_EQ(second->state(), State::Playing);
    EXPECT_EQ(first->state(), State::None);
    EXPECT_FALSE(first->Source()->isPlaying());

    // The same clip again only restores its volume.
    sound->SetMusicVolumeScale(0.5f);
    EXPECT_NEAR(VolumeOf(second), sound->musicVolume * 0.5f, 1e-5f);
    sound->SetMusicVolumeScale(1.f);
    sound->PlayMusic(run);
    Step(0.f);
    EXPECT_EQ(Current(), second);
    EXPECT_EQ(second->state(), State::Playing);
}

TEST_F(MusicTest, AKeepTimeChangeWaitsForTheLoopAndStartsAtTheMatchingSample) {
    Playing(title);
    AudioSource* source = Current()->Source();
    source->SetTimeSamples(kLength - 2000);
    sound->PlayMusic(run, true);
    Step(0.f);
    EXPECT_EQ(Current()->GetClip(), title);  // more than 1,000 samples from the end: held
    EXPECT_TRUE(sound->NextMusicLayer()->IsWaitingToPlay());

    source->SetTimeSamples(kLength - 800);
    sound->UpdateMusicLayers();  // the manager's frame work, before the new layer's own first frame
    MusicLayer* in = Current();
    ASSERT_EQ(in->GetClip(), run);
    EXPECT_EQ(in->Source()->timeSamples(), 1100);  // L - 800 + 1,900, wrapped
    EXPECT_EQ(in->NumberOfPlays(), 0);
    Step(0.f);
    EXPECT_EQ(in->NumberOfPlays(), 1);
    EXPECT_EQ(in->state(), State::FadingIn);
    EXPECT_EQ(sound->LastMusicLayer()->state(), State::FadingOutToStop);
}

TEST_F(MusicTest, AKeepTimeChangeHoldsUntilAClipStartedInItsSecondHalfLoops) {
    Playing(title);
    sound->PlayMusic(run, true);
    Run(0.5f);
    MusicLayer* a = Current();
    a->Play(0.f, kLength / 2 + 100);  // restarted in its second half: no play counted yet
    sound->PlayMusic(run, true);
    Run(0.5f);
    EXPECT_EQ(a->NumberOfPlays(), 0);
    EXPECT_EQ(Current(), a);
    Run(0.6f);  // wraps at 1.0 s from its start point
    EXPECT_EQ(a->NumberOfPlays(), 1);
    Run(2.f);  // then waits for the end of that play
    EXPECT_EQ(Current()->GetClip(), run);
}

TEST_F(MusicTest, AStingMutesTheMusicWhichStaysSilentUntilTheNextPlay) {
    Playing(title);
    MusicLayer* music = Current();
    sound->PlaySting(sting);
    Step(0.f);
    EXPECT_EQ(music->state(), State::Muted);
    EXPECT_FLOAT_EQ(VolumeOf(music), 0.f);
    EXPECT_TRUE(music->Source()->isPlaying());  // it plays on, unheard
    Step(0.01f);
    EXPECT_EQ(sound->StingLayer()->state(), State::Playing);
    EXPECT_FLOAT_EQ(VolumeOf(sound->StingLayer()), sound->stingVolume);

    // A new request while the sting sounds waits for the sting to end.
    Run(1.f);
    EXPECT_EQ(sound->StingLayer()->state(), State::None);
    EXPECT_EQ(music->state(), State::Muted);
    EXPECT_FLOAT_EQ(VolumeOf(music), 0.f);
    sound->PlayMusic(title);
    Step(0.f);
    EXPECT_NE(Current(), music);
    EXPECT_TRUE(Current()->IsFadingIn());

    // Switching the music off cuts a sting short.
    sound->PlaySting(sting, true);
    Run(0.1f);
    sound->SetMusicEnabled(false);
    Run(1.1f);
    EXPECT_FALSE(sound->StingLayer()->Source()->isPlaying());
}

TEST_F(MusicTest, DuckingLowersTheMusicHeardAndPlayingItAgainRestoresIt) {
    Playing(title);
    MusicLayer* music = Current();
    sound->DuckMusic(0.4f);
    Run(1.1f);
    EXPECT_NEAR(VolumeOf(music), sound->musicVolume * 0.4f, 1e-5f);
    EXPECT_EQ(music->state(), State::Playing);
    Run(0.5f);
    EXPECT_NEAR(VolumeOf(music), sound->musicVolume * 0.4f, 1e-5f);  // stays ducked, not restarted
    EXPECT_NEAR(music->Source()->timeSamples(), (1900 + 3.05 * kRate) - kLength, 100);  // not restarted
    sound->PlayMusic(title);
    EXPECT_NEAR(VolumeOf(music), sound->musicVolume, 1e-5f);
}

TEST_F(MusicTest, APlaylistPlaysEachClipItsNumberOfTimesOnTheLoopBoundary) {
    auto* mixer = GameObject::Create("Mixer")->AddComponent<MusicMixer>();
    mixer->RequestMusic({engine::AudioClipRef(title), engine::AudioClipRef(title), engine::AudioClipRef(run)});
    ASSERT_EQ(mixer->Queue().size(), 2u);
    EXPECT_EQ(mixer->Queue().back().repeats, 1);  // cycled: title (1 repeat) went to the back
    // The clips heard over 12 s, and when each came in.
    std::vector<std::pair<std::string, double>> changes;
    for (int frame = 0; frame < 600; ++frame) {
        Step(0.02f);
        const auto clip = Current()->GetClip();
        if (clip && (changes.empty() || changes.back().first != clip->name()))
            changes.emplace_back(clip->name(), engine::Time::realtimeSinceStartup());
    }
    ASSERT_EQ(changes.size(), 5u);
    const std::vector<std::string> order{"title", "run", "title", "run", "title"};
    // Each play is 2 s, less the 1,900 samples a keep-time change starts ahead.
    const std::vector<double> plays{2, 1, 2, 1};
    for (size_t i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i].first, order[i]);
        if (i > 0 && i + 1 < changes.size()) {
            EXPECT_NEAR(changes[i + 1].second - changes[i].second, plays[i] * 2.0 - 1900.0 / kRate, 0.05) << i;
        }
    }
}

TEST_F(MusicTest, ATrackPicksItsLayerByIndexOrProgress) {
    auto* track = GameObject::Create("Track")->AddComponent<MusicTrack>();
    track->PlayLayer(0);  // no layers: nothing happens
    Step(0.f);
    EXPECT_FALSE(Current()->GetClip());
    auto calm = Loop("calm"), busy = Loop("busy");
    track->layerClips = {engine::AudioClipRef(calm), engine::AudioClipRef(busy), engine::AudioClipRef(run)};
    struct Case {
        std::function<void()> pick;
        std::shared_ptr<engine::AudioClip> clip;
    };
    const std::vector<Case> cases{{[&] { track->PlayLayer(-3); }, calm},
                                  {[&] { track->PlayLayerForProgress(0.99f); }, busy},
                                  {[&] { track->PlayLayerForProgress(1.f); }, run},
                                  {[&] { track->PlayLayer(7); }, run},
                                  {[&] { track->PlayLayerForProgress(std::nanf("")); }, calm},
                                  {[&] { track->PlayFinalLayer(); }, run}};
    for (const Case& c : cases) {
        c.pick();
        Run(2.2f);  // in time: within one loop of the playing clip
        EXPECT_EQ(Current()->GetClip(), c.clip);
    }
}

}  // namespace
