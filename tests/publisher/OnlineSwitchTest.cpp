// The online configuration: how the bridge reads parameters and switches, where the configuration
// comes from, and what the game manager makes of the advert switches before its first frame.
#include "core/SkiGameManagerFixture.h"

#include "core/OnlineNumbers.h"
#include "platform/File.h"
#include "publisher/KarvexSDKManager.h"

#include "engine/Application.h"

#include <cstdlib>
#include <optional>

using namespace gmtest;

namespace {

// Parameters and channel belong to the bridge, not to the world, so they are cleared here before
// the base class tears down the rest.
class OnlineSwitchTest : public GameManagerTest {
protected:
    void TearDown() override {
        KarvexSDKManager::ResetForTesting();
        GameManagerTest::TearDown();
    }
};

// Puts one table of keys through all five getters, so that their different ideas of missing, empty
// and unreadable stand side by side.
TEST_F(OnlineSwitchTest, ReadRules) {
    KarvexSDKManager::SetOnlineParams({{"On", "on"}, {"Upper", "ON"}, {"One", "1"}, {"Empty", ""}, {"Five", "5"},
                                       {"Zero", "0"}, {"Minus", "-1"}, {"Word", "abc"}, {"a_b", "on"}});
    struct Case {
        const char* key;
        bool switchOff, switchOn;  // GetSwitchByKey, GetSwitchByKeyDefaultOn
        int number;                // GetOnlineIntByKey with default 2
        const char* text;          // GetOnlineStringByKey with default "d"
        const char* value;         // GetWsitchByKeyValue
    };
    // Missing and empty are not the same. GetSwitchByKeyDefaultOn is on for a missing key but off
    // for an empty one, while the number and text getters use their default for both. Only the
    // exact word "on" switches on. 0 and -1 are numbers like any other and do not fall back to 2.
    const Case cases[] = {
        {"On", true, true, 2, "on", "on"},
        {"Upper", false, false, 2, "ON", "ON"},
        {"One", false, false, 1, "1", "1"},
        {"Empty", false, false, 2, "d", ""},
        {"Missing", false, true, 2, "d", ""},
        {"Five", false, false, 5, "5", "5"},
        {"Zero", false, false, 0, "0", "0"},
        {"Minus", false, false, -1, "-1", "-1"},
        {"Word", false, false, 2, "abc", "abc"},
        {"a.b", false, true, 2, "d", ""},  // keys are exact: "." is not read as "_"
        {"a_b", true, true, 2, "on", "on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(KarvexSDKManager::GetSwitchByKey(c.key), c.switchOff);
        EXPECT_EQ(KarvexSDKManager::GetSwitchByKeyDefaultOn(c.key), c.switchOn);
        EXPECT_EQ(KarvexSDKManager::GetOnlineIntByKey(c.key, 2), c.number);
        EXPECT_EQ(KarvexSDKManager::GetOnlineStringByKey(c.key, "d"), c.text);
        EXPECT_EQ(KarvexSDKManager::GetWsitchByKeyValue(c.key), c.value);
    }
}

// A file is taken as a whole or not at all. The malformed one names a channel before it breaks
// off, yet neither the channel nor a parameter of it is kept.
TEST_F(OnlineSwitchTest, TheConfigurationFile) {
    const std::string file = platform::File::Combine(root.path(), "online_params.json");
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file
        bool read;
        const char* channel;
        const char* cooldown;
    };
    // Nested far past any real configuration: refused before it is parsed, the defaults kept.
    const std::string deep = "{\"params\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    // The refused files stand before the readable ones, so their empty channel and the "2" given
    // by the caller can only be defaults. The last case names no channel and expects an empty one,
    // so a successful load also replaces the "CT" of the case before it.
    const Case cases[] = {
        {"missing", nullptr, false, "", "2"},
        {"nested 100,000 deep", deep.c_str(), false, "", "2"},
        {"malformed", "{\"channel\": \"CT\", \"params\": {", false, "", "2"},
        {"not an object", "[1, 2]", false, "", "2"},
        {"texts", "{\"channel\": \"CT\", \"params\": {\"SHOWADEND_COOLDOWN\": \"4\"}}", true, "CT", "4"},
        {"a number without quotes", "{\"params\": {\"SHOWADEND_COOLDOWN\": 3}}", true, "", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file of the previous case, so that the case without a file really finds
        // none.
        platform::File::Delete(file);
        if (c.text) {
            ASSERT_TRUE(platform::File::WriteAllText(file, c.text));
        }
        EXPECT_EQ(KarvexSDKManager::LoadOnlineConfig(file), c.read);
        EXPECT_EQ(KarvexSDKManager::getChannelName(), c.channel);
        // The quoted 4 and the bare 3 both come back as text, so the getters need not care how the
        // file wrote a number.
        EXPECT_EQ(KarvexSDKManager::GetUMOnlineParams("SHOWADEND_COOLDOWN", "2"), c.cooldown);
    }
    // The game's own file is read when a parameter is first asked for, and it parses.
    KarvexSDKManager::ResetForTesting();
    // This part runs only when SKI_DATA names a data folder; without it the test ends after the
    // table above.
    if (const char* data = std::getenv("SKI_DATA")) {
        EXPECT_TRUE(KarvexSDKManager::LoadOnlineConfig(platform::File::Combine(data, "publisher/online_params.json")));
        // A second data folder with its own channel and key shows that the file is looked up under
        // the world's data path and not at a fixed place.
        const std::string other = platform::File::Combine(root.path(), "data");
        ASSERT_TRUE(platform::File::CreateDirectory(platform::File::Combine(other, "publisher")));
        ASSERT_TRUE(platform::File::WriteAllText(platform::File::Combine(other, "publisher/online_params.json"),
                                                 "{\"channel\": \"CU\", \"params\": {\"k\": \"v\"}}"));
        const std::string saved = engine::World::Get().DataPath();
        engine::World::Get().SetDataPath(other);
        // The reset forgets the configuration loaded above, so the next question is a first one
        // again and makes the bridge read the file by itself.
        KarvexSDKManager::ResetForTesting();
        EXPECT_EQ(KarvexSDKManager::GetWsitchByKeyValue("k"), "v");
        EXPECT_EQ(KarvexSDKManager::getChannelName(), "CU");
        // The data path belongs to the shared world, so the saved one is put back after use.
        engine::World::Get().SetDataPath(saved);
    }
}

// The switches and values the game manager reads before its first frame.
TEST_F(OnlineSwitchTest, TheAdvertSwitchTable) {
    // What the manager should have settled on. The table below fills these fields by position, so
    // their order must not change without it.
    struct Expect {
        bool pause, results, exit, sevenDay, online, look;
        float lockTime;
        int lookTime, lookReward, lookCount;
    };
    struct Case {
        const char* name;
        KarvexSDKManager::Params params;
        std::string channel;
        Expect expect;
        // Kept apart from the expected values because the two can differ: a closed channel turns
        // every advert off while the switches themselves still read on.
        bool allOn;  // the switches themselves (the fields ending in ALL) read on
    };
    const KarvexSDKManager::Params allOn = {{"SHOWAD_ALL", "on"},      {"SHOWADEND_ALL", "on"},   {"SHOWADEXIT_ALL", "on"},
                                            {"SHOWAD7DAY_ALL", "on"},  {"SHOWADONLINE_ALL", "on"}, {"SHOWADLOOK_ALL", "on"},
                                            {"SHOWADTIEM_ALL", "2.5"}, {"SHOWADTIEMLOOK_ALL", "30"}, {"SHOWADREWARDLOOK_ALL", "500"},
                                            {"SHOWADCOUNTLOOK_ALL", "5"}};
    // Builds a variant of the full set: a copy of allOn in which the given keys replace the old
    // values or are added.
    auto with = [&](KarvexSDKManager::Params extra) {
        KarvexSDKManager::Params p = allOn;
        for (auto& [k, v] : extra) p[k] = v;
        return p;
    };
    // Without parameters the pause and result adverts are on and the other four off. The "off"
    // case sends a look time of 30 but expects 60, so the look values count only while the look
    // switch is on. A bad number falls back alone: with "lots" as reward the time stays 30 and the
    // count 5. The channel code is matched against whole list entries, and an empty code does not
    // match the empty entry in "CU,,CT".
    const std::vector<Case> cases = {
        {"missing", {}, "", {true, true, false, false, false, false, 10.f, 60, 900, 10}, false},
        {"on", allOn, "", {true, true, true, true, true, true, 2.5f, 30, 500, 5}, true},
        {"off",
         {{"SHOWAD_ALL", "off"}, {"SHOWADEND_ALL", "off"}, {"SHOWADEXIT_ALL", "off"}, {"SHOWADLOOK_ALL", "off"},
          {"SHOWADTIEMLOOK_ALL", "30"}},
         "",
         {false, false, false, false, false, false, 10.f, 60, 900, 10},
         false},
        {"empty", {{"SHOWAD_ALL", ""}, {"SHOWADEND_ALL", ""}, {"SHOWADLOOK_ALL", "on"}, {"SHOWADTIEM_ALL", ""}, {"SHOWADTIEMLOOK_ALL", ""}},
         "", {false, false, false, false, false, true, 10.f, 60, 900, 10}, false},
        {"not exactly on", {{"SHOWADEXIT_ALL", "ON"}, {"SHOWAD7DAY_ALL", "1"}, {"SHOWADONLINE_ALL", "On"}}, "",
         {true, true, false, false, false, false, 10.f, 60, 900, 10}, false},
        {"values that are not numbers keep the defaults", with({{"SHOWADTIEM_ALL", "soon"}, {"SHOWADREWARDLOOK_ALL", "lots"}}), "",
         {true, true, true, true, true, true, 10.f, 30, 900, 5}, true},
        {"values out of range keep the defaults",
         with({{"SHOWADTIEM_ALL", "-1e30"}, {"SHOWADTIEMLOOK_ALL", "-1"}, {"SHOWADREWARDLOOK_ALL", "2147483647"},
               {"SHOWADCOUNTLOOK_ALL", "-2147483648"}}),
         "", {true, true, true, true, true, true, 10.f, 60, 900, 10}, true},
        {"an absurd advert lock keeps the default", with({{"SHOWADTIEM_ALL", "1e30"}}), "",
         {true, true, true, true, true, true, 10.f, 30, 500, 5}, true},
        {"a list holding the channel code closes its adverts", with({{"CLOSECHANNELADLIST", "CU,CMCC,CT"}}), "CMCC",
         {false, false, false, false, false, false, 2.5f, 30, 500, 5}, true},
        {"a list without the code", with({{"CLOSECHANNELADLIST", "CU,CT"}}), "CMCC",
         {true, true, true, true, true, true, 2.5f, 30, 500, 5}, true},
        {"no channel code matches no entry", with({{"CLOSECHANNELADLIST", "CU,,CT"}}), "",
         {true, true, true, true, true, true, 2.5f, 30, 500, 5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The parameters must be in place before MakeManager(), because the manager reads them as
        // it starts and not when a field is looked at.
        KarvexSDKManager::SetOnlineParams(c.params, c.channel);
        // A manager left from the case before has already read its settings, so it is destroyed
        // and a new one made for each case.
        if (gm) engine::DestroyImmediate(&gm->gameObject());
        MakeManager();
        const Expect& e = c.expect;
        EXPECT_EQ(gm->adverts.m_isShowAd, e.pause);
        EXPECT_EQ(gm->adverts.m_isShowAd_end, e.results);
        EXPECT_EQ(gm->adverts.m_isShowAd_Exit, e.exit);
        EXPECT_EQ(gm->adverts.isShowAd_7day, e.sevenDay);
        EXPECT_EQ(gm->adverts.isShowAd_online, e.online);
        EXPECT_EQ(gm->adverts.isShowAd_Look, e.look);
        EXPECT_FLOAT_EQ(gm->adverts.ShowAdTime, e.lockTime);
        EXPECT_EQ(gm->adverts.ShowAdTime_Look, e.lookTime);
        EXPECT_EQ(gm->adverts.ShowAdReward_Look, e.lookReward);
        EXPECT_EQ(gm->adverts.ShowAdCount_Look, e.lookCount);
        // One expression stands for five switches: a true expectation needs all of them on, a
        // false one is met as soon as one is off.
        EXPECT_EQ(gm->adverts.isShowAdAll && gm->adverts.isShowAd_endALL && gm->adverts.isShowAD_ExitALL && gm->adverts.isShowAd_7dayALL &&
                      gm->adverts.isShowAd_onlineALL,
                  c.allOn);
        EXPECT_FALSE(gm->IsCloseVideoAD);
        EXPECT_EQ(SkiGameManager::m_publishChannelname, c.channel);
    }
}

// Every whole number the game reads from the server, against the values that broke it: a negative
// interval divided by zero, the int limits overflowed the schedules. A value past its field's range
// keeps the default, as text does.
TEST_F(OnlineSwitchTest, EveryOnlineNumberKeepsItsDefaultOutsideItsRange) {
    // Runs every field of the table against every text, so a number added to OnlineNumbers::kAll
    // is tested without a change here.
    struct Value {
        const char* text;
        std::optional<long long> number;  // what it reads as, when a whole number
    };
    // Spaces around a number and a plus sign are accepted, so " 7 " reads as 7 and "+12" as 12. An
    // exponent is not, and twenty nines fit no 64-bit integer, so such texts have no number and
    // lead to the default.
    const Value values[] = {{"-1", -1},
                            {"0", 0},
                            {" 7 ", 7},
                            {"+12", 12},
                            {"-2147483648", -2147483648LL},
                            {"2147483647", 2147483647LL},
                            {"99999999999999999999", std::nullopt},
                            {"-99999999999999999999", std::nullopt},
                            {"text", std::nullopt},
                            {"1e9", std::nullopt},
                            {"", std::nullopt}};
    for (const OnlineNumber& field : OnlineNumbers::kAll) {
        for (const Value& v : values) {
            SCOPED_TRACE(std::string(field.key) + " = \"" + v.text + "\"");
            // The expected result comes from the field's own limits: a number from min to max,
            // both included, is taken as it is, and anything else gives the fallback. The number
            // is tested for presence before it is read.
            const bool inRange = v.number && *v.number >= field.min && *v.number <= field.max;
            EXPECT_EQ(OnlineNumbers::Read(field, v.text), inRange ? int(*v.number) : field.fallback);
        }
        // No field takes the int limits at the top, nor a negative count of time or coins.
        EXPECT_LT(field.max, 2147483647);
    }
    // Through the game manager, which reads the buff schedule before its first frame: -1 divided by
    // zero from the fourth run on.
    const KarvexSDKManager::Params extremes[] = {
        {{"FirstShowBUFF", "-2147483648"}, {"ShowBUFFInterval", "-1"}, {"FirstShowFreeMapBtn", "2147483647"}},
        {{"FirstShowBUFF", "10001"}, {"ShowBUFFInterval", "2147483647"}, {"FirstShowFreeMapBtn", "-1"}},
    };
    for (const auto& params : extremes) {
        KarvexSDKManager::SetOnlineParams(params, "");
        if (gm) engine::DestroyImmediate(&gm->gameObject());
        MakeManager();
        // Each of the two sets puts all three fields out of range, on different sides, and both
        // must end at the defaults 3, 2 and 3. The 10001 in the second set shows that the upper
        // limit lies below that, far under the limit of an int.
        EXPECT_EQ(gm->FirstShowBUFF, 3);
        EXPECT_EQ(gm->ShowBUFFInterval, 2);
        EXPECT_EQ(gm->FirstShowFreeMapBtn, 3);
    }
}

// Each code is given to a new manager, since the flags are settled while it starts.
TEST_F(OnlineSwitchTest, TheChannelCodeSetsTheCarrierFlags) {
    struct Case {
        const char* code;
        bool cmcc, telecom, cmmm, main;
    };
    // The flags are not simply one for each code: CU counts as main without a carrier flag of its
    // own, xuancai sets the telecom flag without being main, and an empty code sets nothing.
    const Case cases[] = {{"", false, false, false, false},     {"CMCC", true, false, false, true},
                          {"CT", false, true, false, true},     {"CU", false, false, false, true},
                          {"CMMM", false, false, true, true},   {"xuancai", false, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        KarvexSDKManager::SetOnlineParams({}, c.code);
        if (gm) engine::DestroyImmediate(&gm->gameObject());
        MakeManager();
        EXPECT_EQ(gm->isCMCC, c.cmcc);
        EXPECT_EQ(gm->isTelecom, c.telecom);
        EXPECT_EQ(gm->isCMMM, c.cmmm);
        EXPECT_EQ(SkiGameManager::ismain, c.main);
    }
    // The channel name is static and would outlive the manager, leaving the last code of the table
    // to later tests.
    SkiGameManager::m_publishChannelname.clear();
}

TEST_F(OnlineSwitchTest, TheBackKeyOnTheTitleLeavesTheGame) {
    MakeManager();
    // The key is pressed only once the title is reached; if that never happens the test stops here
    // instead of judging another state.
    ASSERT_TRUE(RunUntil(State::Title));
    gm->HandleBackPress();
    EXPECT_TRUE(engine::Application::QuitRequested());
    // The request to quit is held by the application, not by the manager, so it is withdrawn
    // before another test runs in the same process.
    engine::Application::ResetQuit();
}

}  // namespace
