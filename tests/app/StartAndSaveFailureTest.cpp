// How a session ends when it cannot start or cannot save: a clear error and a non-zero exit,
// never a failure reported as success.
#include "app/Options.h"
#include "AppFixture.h"
#include "engine/ContentPaths.h"

#include "platform/File.h"
#include "platform/LogCapture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class StartAndSaveFailureTest : public apptest::GameTest {};

TEST_F(StartAndSaveFailureTest, GameSceneThatCannotLoadEndsTheStartNamingTheFileRead) {
    // The launcher of the real data, and a game scene that is damaged.
    namespace fs = std::filesystem;
    const fs::path data = root / "gamedata";
    fs::create_directories(data / "scenes");
    fs::copy_file(fs::path(engine::ContentPaths::For({}).data) / "scenes/launcher.json", data / "scenes/launcher.json");
    std::ofstream(data / "scenes/index.json") << R"(["launcher", "ski"])";
    std::ofstream(data / "scenes/ski.json") << R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})";
    setenv("SKI_GAME_DATA", data.c_str(), 1);

    app::Options options = GameOptions();
    options.scene = "launcher";
    options.frames = 45 * 60;  // a minute: the launcher asks for the game scene after two seconds
    platform_test::LogCapture log;
    testing::internal::CaptureStdout();
    const int code = app::RunHeadless(options);
    const std::string out = testing::internal::GetCapturedStdout();
    unsetenv("SKI_GAME_DATA");

    EXPECT_EQ(code, 2);
    EXPECT_EQ(out, "") << "no summary of a game that never began";
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0].rfind((data / "scenes/ski.json").string() + ": /A: Nope: unknown component type", 0), 0u)
        << log.Errors()[0];
}

TEST_F(StartAndSaveFailureTest, ASessionWhoseSavesFailExitsNonZeroAndSaysSo) {
    // A file given as the data folder: nothing can be saved under it.
    const std::string file = root / "not-a-folder";
    ASSERT_TRUE(platform::File::WriteAllText(file, "x"));
    app::Options options = GameOptions();
    options.dataDir = file;
    options.frames = 45 * 4;
    testing::internal::CaptureStdout();
    const int code = app::RunHeadless(options);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 5);
    EXPECT_NE(out.find("failed (progress was not saved)"), std::string::npos) << out;

    // The same session with a folder that works ends well.
    engine::World::Shutdown();
    Forget();
    options.dataDir = root / "fine";
    testing::internal::CaptureStdout();
    EXPECT_EQ(app::RunHeadless(options), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("failed"), std::string::npos);
}

TEST_F(StartAndSaveFailureTest, OptionsOutOfRangeAreRefusedWithAReadableRange) {
    struct Case {
        std::vector<std::string> args;
        bool accepted;
        const char* said;  // in the error text
    };
    const Case cases[] = {
        {{"--seed", "18446744073709551615"}, true, ""},
        {{"--seed", "0"}, true, ""},
        {{"--seed", "-1"}, false, "expected a whole number from 0 to 18446744073709551615, found -1"},
        {{"--seed", "18446744073709551616"}, false, "found 18446744073709551616"},
        {{"--seed", "7x"}, false, "found 7x"},
        {{"--runs", "0"}, false, "not in range 1 to 2147483647"},
        {{"--runs", "3"}, true, ""},
        {{"--frames", "-5"}, false, "not in range 0 to 2147483647"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words{"ski"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        app::Options options;
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const auto code = app::ParseOptions(int(argv.size()), argv.data(), options);
        const std::string said = testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout();
        EXPECT_EQ(!code.has_value(), c.accepted) << c.args[0] << " " << c.args[1];
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_LT(said.size(), 300u) << said;
    }
}

}  // namespace
