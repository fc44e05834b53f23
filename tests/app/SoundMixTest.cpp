// What a player hears in the real game scene: music that lasts for minutes without going round every
// few seconds, the run's wind and rumble under the music, a sound for every coin picked up, and music
// on the results instead of silence.
#include "AppFixture.h"

#include "core/MusicLayer.h"
#include "core/PlayerForm.h"
#include "core/SkiGameManager.h"
#include "core/SoundManager.h"
#include "player/Collectable.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

#include <cmath>
#include <string>

namespace {

using State = SkiGameManager::State;

// Loudness over the whole clip, in dB below full scale.
double RmsDb(const engine::AudioClip& clip, float volume = 1.f) {
    double sum = 0;
    for (int16_t s : clip.data()) sum += double(s) * s;
    const double rms = std::sqrt(sum / double(std::max<size_t>(1, clip.data().size()))) / 32768.0 * volume;
    return 20.0 * std::log10(rms + 1e-12);
}

// How alike two stretches of a clip are (1: the same sound), over `seconds` from `a` and from `b`.
double Likeness(const engine::AudioClip& clip, double a, double b, double seconds) {
    const auto& d = clip.data();
    const size_t n = size_t(seconds * clip.frequency()), ia = size_t(a * clip.frequency()), ib = size_t(b * clip.frequency());
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n && ib + i < d.size(); ++i) {
        ab += double(d[ia + i]) * d[ib + i];
        aa += double(d[ia + i]) * d[ia + i];
        bb += double(d[ib + i]) * d[ib + i];
    }
    return ab / std::sqrt(aa * bb + 1e-12);
}

using SoundMixTest = apptest::GameTest;

TEST_F(SoundMixTest, MusicLastsForMinutesAndTheRunsLoopsSitUnderIt) {
    std::string error;
    ASSERT_TRUE(app::StartGame(GameOptions(), error)) << error;
    const SoundManager* sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    const std::string slopes[] = {"", "_forest", "_glacier", "_lantern", "_pumpkin", "_holly"};
    int titleLength = 0;
    for (const std::string& slope : slopes) {
        for (const std::string kind : {"music_title", "music_game"}) {
            SCOPED_TRACE(kind + slope);
            const auto clip = engine::AudioClip::Get(kind + slope);
            ASSERT_TRUE(clip);
            EXPECT_GE(clip->length(), 55.f) << "a piece to listen to, not a short loop";
            // Its form moves on: the second half is not the first again.
            EXPECT_LT(Likeness(*clip, 0.0, clip->length() / 2.0, 8.0), 0.6);
            // The music sits at a level the effects are set against.
            EXPECT_NEAR(RmsDb(*clip, sound->musicVolume), -18.0, 2.0);
            if (kind == "music_title") {
                if (titleLength == 0) titleLength = clip->samples();
                EXPECT_EQ(clip->samples(), titleLength) << "title pieces keep time with each other";
            }
        }
    }
    // At full volume the wind of the snow and the avalanche's rumble stay under the music.
    const double music = RmsDb(*engine::AudioClip::Get("music_game"), sound->musicVolume);
    EXPECT_LE(RmsDb(*engine::AudioClip::Get("sfx_slide_loop")), music - 10.0);
    EXPECT_LE(RmsDb(*engine::AudioClip::Get("sfx_avalanche_loop")), music - 6.0);
    // A coin is heard over the music.
    EXPECT_GE(RmsDb(*engine::AudioClip::Get("sfx_coin")), music);
}

TEST_F(SoundMixTest, ACoinSoundsWhenPickedUpAndTheResultsHaveTheirMusic) {
    std::string error;
    ASSERT_TRUE(app::StartGame(GameOptions(), error)) << error;
    SkiGameManager* gm = SkiGameManager::Instance();
    ASSERT_TRUE(StepUntil([&] { return gm->state() == State::Title; }));
    gm->StartSkiing();
    ASSERT_TRUE(StepUntil([&] { return gm->state() == State::Playing; }));

    // A coin laid in front of the skier.
    engine::GameObject* coinTemplate = engine::World::Get().LoadTemplate("pickups/Coin");
    ASSERT_NE(coinTemplate, nullptr);
    const engine::Vector3 at = PlayerForm::Current()->transform().position();
    engine::GameObject* coin = engine::Instantiate(*coinTemplate, at, engine::Quaternion(1.f, 0.f, 0.f, 0.f));
    ASSERT_NE(coin, nullptr);
    bool heard = false;
    ASSERT_TRUE(StepUntil([&] {
        for (auto* source : engine::FindObjectsOfType<engine::AudioSource>())
            if (source->isPlaying() && source->clip && source->clip->name() == "sfx_coin") heard = true;
        return heard;
    }, 45 * 2));

    gm->toFinish();
    ASSERT_TRUE(StepUntil([&] {
        if (gm->state() == State::NameEntry && gm->StateTimer() > 1.5f) gm->FinishNameEntry();
        return gm->state() == State::ShowingLeaderboard;
    }));
    ASSERT_TRUE(StepUntil([&] {
        const MusicLayer* layer = SoundManager::Instance()->GetCurrentMusicLayer();
        const auto clip = layer ? layer->GetClip() : nullptr;
        return clip && clip->name() == "music_results" && layer->IsFadingInOrPlaying();
    }, 45 * 6)) << "the results are not silent";
}

}  // namespace
