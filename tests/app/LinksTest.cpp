// A whole run of the real game scene, wired as the game wires itself: every link the run calls into
// a higher layer is filled, except those whose feature is not built yet, listed here. Building one
// means filling it in src/app/Wiring.cpp and taking it off this list; a run that reaches one more
// unbuilt feature adds it here.
#include "app/AutoPlayer.h"
#include "app/Wiring.h"
#include "AppFixture.h"
#include "platform/LogCapture.h"

#include <cstdio>
#include <regex>
#include <set>
#include <string>

namespace {

const std::set<std::string> kNotBuiltYet = {
    "items.haveFreeMap",
    "publisher.blockingPopupShowing",
    "publisher.christmasScore",
    "publisher.hideBuffOffer",
    "publisher.hideMultipleRewards",
    "publisher.showFlyChest",
    "screens.titleFadeIn",
    "screens.titleFinishedTransition",
    "screens.tutorialsShowingOrDue",
};

using LinksTest = apptest::GameTest;

TEST_F(LinksTest, ARunReachesNoUnfilledLinkButThoseNotBuiltYet) {
    platform_test::LogCapture log;
    std::string error;
    ASSERT_TRUE(app::StartGame(GameOptions(), error)) << error;
    app::AutoPlayer::Settings settings;
    settings.runs = 1;
    std::FILE* out = std::tmpfile();
    app::AutoPlayer player(settings, out);
    PlayUntilDone(player, 45 * 60 * 10);
    std::fclose(out);
    ASSERT_TRUE(player.Done());

    const std::regex unfilled("Nothing provides (\\S+) yet.*");
    std::set<std::string> reached;
    for (const auto& line : log.lines) {
        std::smatch m;
        if (line.type == engine::LogType::Warning && std::regex_match(line.text, m, unfilled)) reached.insert(m[1]);
    }
    for (const std::string& name : reached)
        EXPECT_TRUE(kNotBuiltYet.count(name)) << name << " is called but nothing fills it in src/app/Wiring.cpp";
}

}  // namespace
