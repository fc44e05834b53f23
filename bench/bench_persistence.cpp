// Saving a large profile, and taking in ten devices' profiles at load.
#include "engine/Log.h"
#include "engine/World.h"
#include "persistence/BinaryStream.h"
#include "persistence/CloudFileManager.h"
#include "persistence/GameState.h"
#include "persistence/Profile.h"
#include "platform/File.h"
#include "platform/Folders.h"
#include "platform/PlayerPrefs.h"

#include "Smoke.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A folder of its own under SKI_BENCH_DIR (default: the system's temporary folder).
struct BenchFolder {
    std::string path;
    BenchFolder() {
        const char* base = std::getenv("SKI_BENCH_DIR");
        std::string pattern = (std::filesystem::path(base ? base : std::filesystem::temp_directory_path().string()) /
                               "ski-bench-XXXXXX")
                                  .string();
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern;
        // Plain log lines (one per file read) would measure the terminal.
        engine::Debug::SetEchoLevel(engine::LogType::Warning);
        platform::Folders::Configure(path);
        platform::PlayerPrefs::ResetForTesting();
        CloudFileManager::ResetForTesting();
        GameState::ResetForTesting();
    }
    ~BenchFolder() {
        GameState::ResetForTesting();
        CloudFileManager::ResetForTesting();
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// A device identifier as the game makes them: 40 upper-case hexadecimal digits.
std::string Udid(int n) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string id(40, '0');
    id[0] = 'D';
    for (int i = 39, v = n; v > 0 && i >= 0; --i, v /= 16) id[size_t(i)] = kHex[v % 16];
    return id;
}

// 500 keys: 300 integers, 100 floats and 100 texts, with a few statistics and boards.
std::shared_ptr<Profile> ProfileWith500Keys(const std::string& udid, int salt) {
    auto p = std::make_shared<Profile>(udid);
    p->SetCoins(1000 + salt);
    for (int i = 0; i < 300; ++i) p->SetInt("Item_number_" + std::to_string(i), i * salt);
    for (int i = 0; i < 100; ++i) p->SetFloat("Achievement_distance_" + std::to_string(i), float(i) * 1.5f + float(salt));
    for (int i = 0; i < 100; ++i) p->SetString("text_key_" + std::to_string(i), "value of text " + std::to_string(i + salt));
    for (int i = 0; i < 10; ++i) p->IncrementStat("stat_" + std::to_string(i), "variant", i + salt);
    for (int i = 0; i < 5; ++i) p->AddHighScore("high_scores", "Player", float(100 * i + salt), 3);
    return p;
}

void BM_SaveProfile500Keys(benchmark::State& state) {
    BenchFolder folder;
    auto profile = ProfileWith500Keys(Udid(0), 1);
    for (auto _ : state) {
        profile->m_modifications = 1;
        if (!profile->Save(true)) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveProfile500Keys)->Unit(benchmark::kMillisecond);

// A save at a save point of a run: the record is encoded on the frame and handed to the save writer,
// which writes it meanwhile (waited for outside the timing). Goal: at most 0.1 ms of the frame. A fixed
// count: each durable write is waited for untimed, so the harness, seeing only the short timed part,
// would pick thousands of them.
void BM_SaveOnTheFrame500Keys(benchmark::State& state) {
    BenchFolder folder;
    auto profile = ProfileWith500Keys(Udid(0), 1);
    for (auto _ : state) {
        profile->m_modifications = 1;
        Profile::SaveInBackground(profile, true);
        state.PauseTiming();
        CloudFileManager::WaitForWrites();
        if (profile->IsModified()) state.SkipWithError("save failed");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveOnTheFrame500Keys)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(50));

// The record alone, without the files: encoding and scramble.
void BM_EncodeProfile500Keys(benchmark::State& state) {
    auto profile = ProfileWith500Keys(Udid(0), 1);
    for (auto _ : state) {
        ByteWriter stream;
        profile->WriteToStreamAndEncrypt(stream);
        benchmark::DoNotOptimize(stream.Buffer().data());
    }
}
BENCHMARK(BM_EncodeProfile500Keys)->Unit(benchmark::kMillisecond);

void BM_LoadAndMergeTenDevices(benchmark::State& state) {
    BenchFolder folder;
    std::vector<std::string> paths;
    for (int n = 1; n <= 10; ++n) {
        auto other = ProfileWith500Keys(Udid(n), n);
        ByteWriter stream;
        other->WriteToStreamAndEncrypt(stream);
        paths.push_back(platform::File::Combine(platform::Folders::PersistentDataPath(), Udid(n) + Profile::Extension));
        platform::File::WriteAllBytes(paths.back(), stream.Buffer());
    }
    for (auto _ : state) {
        state.PauseTiming();
        GameState::ResetForTesting();
        GameState::SetPersistentProfile(ProfileWith500Keys(Udid(0), 0));
        state.ResumeTiming();
        for (const std::string& path : paths) GameState::ProcessProfile(path);
        if (GameState::OtherProfileCount() != 10) state.SkipWithError("profiles not taken in");
    }
}
BENCHMARK(BM_LoadAndMergeTenDevices)->Unit(benchmark::kMillisecond);

}  // namespace
