#include "app/FrontEnd.h"

#include "app/AutoPlayer.h"
#include "app/Wiring.h"
#include "core/BlackCharManager.h"
#include "core/LogManager.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/Graphics.h"
#include "persistence/SaveStatus.h"
#include "platform/DateTime.h"
#include "platform/Folders.h"

#include <fmt/format.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace app {
namespace {
FrameObserver g_observer;
// Set by SIGTERM or SIGINT: the loop ends after its frame and the game saves as it quits.
volatile std::sig_atomic_t g_stopSignal = 0;
void OnStopSignal(int signal) { g_stopSignal = signal; }

// A headless run's calendar starts at one fixed instant and runs with its frames: season windows, days
// and install dates come out the same on whatever day and however fast a seeded run is played.
platform::DateTime FrameCalendar() { return platform::DateTime(2026, 1, 15, 12, 0).AddSeconds(engine::Time::realtimeSinceStartup()); }
struct UseFrameCalendar {
    UseFrameCalendar() { platform::DateTime::SetClock(&FrameCalendar); }
    ~UseFrameCalendar() { platform::DateTime::SetClock(nullptr); }
};

std::string SaveFailureNote() {
    const int failed = SaveStatus::FailureCount();
    if (failed == 0) return {};
    return fmt::format(", {} save{} failed (progress was not saved): {}", failed, failed == 1 ? "" : "s", SaveStatus::LastFailure());
}
}

void SetHeadlessObserver(FrameObserver observer) { g_observer = std::move(observer); }

void NotifyFrameObserver(int frame) {
    if (g_observer) g_observer(frame);
}

void DrawEachFrame() {
    engine::World::Get().AddFrameHook(engine::FramePhase::Render, [] { engine::Graphics::Get().RenderFrame(); });
}

bool StartGame(const Options& options, std::string& error, int* exitCode) {
    // The log keeper starts first, so the first problem report holds everything since start-up.
    LogManager::Initialise();
    // Where the saves go is settled, and held against a second game, before anything reads them.
    if (!platform::Folders::Configure(options.dataDir) || !platform::Folders::LockPersistentData(error)) {
        if (error.empty()) error = "Refused " + platform::Folders::RefusedRoot() + "; name a full path of a folder of its own.";
        if (exitCode) *exitCode = kDataFolderUnusable;
        return false;
    }
    engine::Debug::Log("Saves go to " + platform::Folders::PersistentDataPath() + ", backup copies to " +
                       platform::Folders::TemporaryCachePath());
    WireGame();
    engine::Random::InitState(options.seed);
    auto& world = engine::World::Get();
    if (const char* data = std::getenv("SKI_GAME_DATA"); data && *data) world.SetDataPath(data);
    std::string scene;
    if (options.scene) {
        scene = *options.scene;
    } else if (auto first = world.SceneNameAt(0)) {
        scene = *first;
    } else {
        error = world.DataPath() + "/scenes/index.json: no scene list";
        return false;
    }
    if (!world.LoadSceneNow(scene, &error)) return false;
    BlackCharManager::InitAsyncObject();
    DrawEachFrame();
    return true;
}

int RunHeadless(const Options& options) {
    const UseFrameCalendar calendar;
    std::string error;
    int failure = 2;
    if (!StartGame(options, error, &failure)) {
        std::fprintf(stderr, "ski: %s\n", error.c_str());
        return failure;
    }
    if (options.autoplay) InstallAutoPlayer(options);
    auto& world = engine::World::Get();
    const int limit = options.frames.value_or(options.autoplay ? -1 : 600);
    const auto wallStart = std::chrono::steady_clock::now();
    int frame = 0;
    g_stopSignal = 0;  // a signal of an earlier run in this process is not this run's
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGINT, OnStopSignal);
    while ((limit < 0 || frame < limit) && !engine::Application::QuitRequested() && !g_stopSignal &&
           !world.SceneLoadFailure()) {
        // Real time is simulated too: a headless run with a seed repeats exactly.
        int fps = engine::Time::targetFrameRate() > 0 ? engine::Time::targetFrameRate() : 60;
        world.Step(1.f / float(fps));
        ++frame;
        NotifyFrameObserver(frame);
    }
    if (options.autoplay && options.runs && frame < limit && engine::Application::QuitRequested() && !AutoPlayerGaveUp())
        std::printf("ski: the automatic player played its %d run%s; stopping at frame %d of %d\n", *options.runs,
                    *options.runs == 1 ? "" : "s", frame, limit);
    if (world.SceneLoadFailure()) {
        // Logged as it failed: the start ends there, with no summary of a game that never began.
        world.ApplicationQuit();
        engine::World::Shutdown();
        return 2;
    }
    const bool shot = !options.screenshot || WriteScreenshot(*options.screenshot);
    world.ApplicationQuit();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // Real time is simulated in a headless run; the wall time is what the run took.
    std::printf("ski: %d frames, scene '%s', game time %.2f s, real time %.2f s, wall time %.2f s, %zu objects%s\n",
                frame, world.ActiveSceneName().c_str(), engine::Time::time(), engine::Time::realtimeSinceStartup(), wall,
                engine::Object::LiveCount(), SaveFailureNote().c_str());
    engine::World::Shutdown();
    // Progress that did not reach the disk is a failed session, whatever else went well.
    if (SaveStatus::FailureCount() > 0) return 5;
    if (options.autoplay && AutoPlayerGaveUp()) return 4;
    return shot ? 0 : 3;
}

}  // namespace app
