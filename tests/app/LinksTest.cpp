// The list of what is not built yet: exactly the links that the game's wiring leaves unfilled, across
// every links struct. Building one means filling it in src/app/Wiring.cpp and taking it off this
// list; declaring a link for a feature not built yet adds it here. A whole run of the real game scene
// then reaches no unfilled link but these.
#include "app/AutoPlayer.h"
#include "app/Wiring.h"
#include "AppFixture.h"
#include "core/ManagerLinks.h"
#include "items/ItemLinks.h"
#include "persistence/ProfileLinks.h"
#include "platform/LogCapture.h"
#include "scoring/Achievement.h"
#include "scoring/AchievementManager.h"

#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

const std::set<std::string> kNotBuiltYet = {};

using LinksTest = apptest::GameTest;

std::vector<const engine::LinkBase*> EveryLink() {
    std::vector<const engine::LinkBase*> all;
    for (const auto& links : {ManagerLinks::Get().All(), ProfileLinks::Get().All(), ItemLinks::Get().All(),
                              ChallengeItemLinks::Get().All(), AchievementManager::ScreenLinks().All()})
        all.insert(all.end(), links.begin(), links.end());
    return all;
}

TEST_F(LinksTest, TheLinksLeftUnfilledAreExactlyTheListOfWhatIsNotBuiltYet) {
    app::WireGame();
    std::set<std::string> names, unfilled;
    for (const engine::LinkBase* link : EveryLink()) {
        EXPECT_TRUE(names.insert(link->Name()).second) << "two links are named " << link->Name();
        if (!link->Filled()) unfilled.insert(link->Name());
    }
    EXPECT_GT(names.size(), kNotBuiltYet.size());
    for (const std::string& name : unfilled)
        EXPECT_TRUE(kNotBuiltYet.count(name)) << name << " is unfilled: fill it in src/app/Wiring.cpp or list it here";
    for (const std::string& name : kNotBuiltYet)
        EXPECT_TRUE(unfilled.count(name)) << name << " is filled now: take it off the list";
}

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
