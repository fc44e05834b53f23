// A seeded headless run repeats exactly: played twice in one process, once at full speed and once with
// its frames held up now and then (as on a loaded machine), it gives the same run line, the same
// skier's path, the same world and the same picture, frame by frame, on the same calendar.
#include "app/AutoPlayer.h"
#include "AppFixture.h"
#include "core/SkiGameManager.h"
#include "player/Player.h"

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/World.h"
#include "engine/render/ParticleEmitter.h"
#include "persistence/Profile.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using SeededRunTest = apptest::GameTest;

// Where every object of the scene stands and how many particles each emitter has, in one number.
uint64_t Places() {
    uint64_t hash = 14695981039346656037ull;
    const auto mix = [&](uint32_t bits) { hash = (hash ^ bits) * 1099511628211ull; };
    engine::World::Get().ForEachSceneComponent([&](engine::Component* c) {
        const engine::Vector3 at = c->transform().position();
        for (const float f : {at.x, at.y, at.z}) {
            uint32_t bits = 0;
            std::memcpy(&bits, &f, sizeof bits);
            mix(bits);
        }
        if (const auto* emitter = dynamic_cast<const engine::ParticleEmitter*>(c)) mix(uint32_t(emitter->particleCount()));
    });
    return hash;
}

struct Played {
    std::string line;
    std::vector<app::AutoPlayer::RunResult> results;
    // Every tenth frame: the game's state, where the skier is, and where everything in the world is.
    std::vector<int> states;
    std::vector<engine::Vector3> path;
    std::vector<uint64_t> places;
    platform::DateTime installed;
    std::vector<uint8_t> picture;  // the screen in the middle of the run
    int frames = 0;
};

TEST_F(SeededRunTest, AHeldUpRunPlaysAsAFastOne) {
    constexpr int kPictureFrame = 1000;
    const auto play = [&](const std::string& folder, bool heldUp) {
        Forget();
        Played p;
        app::Options options = GameOptions();
        options.dataDir = root.path() + "/" + folder;
        options.seed = 3;
        options.frames = 60 * 90;
        app::AutoPlayer::Settings settings;
        settings.runTimeLimit = 20.f;  // the run ends after 20 s of skiing if the avalanche is slower
        std::FILE* out = std::tmpfile();
        auto player = std::make_shared<app::AutoPlayer>(settings, out);
        app::SetHeadlessObserver([&, player](int frame) {
            player->OnFrame();
            if (frame == 1 && GameState::PersistentProfile()) p.installed = GameState::PersistentProfile()->FirstInstallDate();
            if (frame % 10 == 0) {
                const SkiGameManager* gm = SkiGameManager::Instance();
                const Player* skier = Player::Instance();
                p.states.push_back(gm ? int(gm->state()) : -1);
                p.path.push_back(skier ? skier->transform().position() : engine::Vector3(0.f));
                p.places.push_back(Places());
            }
            if (frame == kPictureFrame) {
                int w = 0, h = 0;
                EXPECT_TRUE(app::CaptureFrame(p.picture, w, h));
            }
            p.frames = frame;
            // Short stalls often, a long one now and then: longer than any frame the game takes in one go.
            if (heldUp && frame % 9 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (heldUp && frame % 700 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(400));
        });
        EXPECT_EQ(app::RunHeadless(options), 0);
        std::fclose(out);
        app::SetHeadlessObserver({});
        p.line = player->LastLine();
        p.results = player->Results();
        return p;
    };
    const Played fast = play("fast", false);
    const Played held = play("held", true);

    ASSERT_EQ(fast.results.size(), 1u) << "the run did not end within " << fast.frames << " frames";
    EXPECT_FALSE(fast.line.empty());
    EXPECT_EQ(held.line, fast.line);
    EXPECT_EQ(held.frames, fast.frames);
    EXPECT_EQ(held.states, fast.states);
    ASSERT_EQ(held.path.size(), fast.path.size());
    for (size_t i = 0; i < fast.path.size(); ++i)
        if (held.path[i] != fast.path[i]) {
            ADD_FAILURE() << "the skiers parted at frame " << (i + 1) * 10 << ": (" << fast.path[i].x << ", " << fast.path[i].y
                          << ") and (" << held.path[i].x << ", " << held.path[i].y << ")";
            break;
        }
    ASSERT_FALSE(fast.picture.empty());
    ASSERT_EQ(held.picture.size(), fast.picture.size());
    size_t unlike = 0;
    for (size_t i = 0; i < fast.picture.size(); ++i) unlike += held.picture[i] != fast.picture[i];
    EXPECT_EQ(unlike, 0u) << "bytes unlike in the pictures at frame " << kPictureFrame;
    ASSERT_EQ(held.places.size(), fast.places.size());
    for (size_t i = 0; i < fast.places.size(); ++i)
        if (held.places[i] != fast.places[i]) {
            ADD_FAILURE() << "the worlds parted at frame " << (i + 1) * 10;
            break;
        }
    // A profile made in either run was installed at the same instant of the run's own calendar.
    EXPECT_NE(fast.installed, platform::DateTime::MinValue);
    EXPECT_EQ(held.installed.Ticks(), fast.installed.Ticks())
        << held.installed.ToShortString() << " and " << fast.installed.ToShortString();
}

}  // namespace
