// Stunt points reach the run score through the combo: stunts raise it up to the rank level's cap,
// damage breaks it unless a forgiven break is left, and a finished run takes no more points.
#include "scoring/ScoringFixture.h"

#include "platform/LogCapture.h"

#include <algorithm>

using namespace scoringtest;

namespace {

// A stunt that scores what the test tells it to.
class ScriptedStunt : public Stunt {
public:
    void Score(float points, const std::string& name, int increase) { AddScore(points, name, increase); }

protected:
    void OnEnable() override {}
    void OnDisable() override {}
};

ScriptedStunt* Scripted(const StuntManager& m) { return dynamic_cast<ScriptedStunt*>(m.StuntInstances().front().Get()); }

TEST_F(StuntTest, TheComboRisesToTheCapAndMultipliesThePoints) {
    struct Case {
        int cap;
        std::vector<std::pair<float, int>> stunts;  // points, combo increase
        float score;
        std::vector<int> combos;
    };
    const Case cases[] = {
        // Each stunt scores at the combo it raised; at the cap the combo stays, with no event.
        {4, {{50, 1}, {50, 1}, {50, 1}, {50, 1}, {50, 1}}, 50 + 100 + 150 + 200 + 200, {1, 2, 3, 4}},
        {4, {{100, 2}}, 200, {2}},
        {4, {{10, 3}, {10, 2}}, 30 + 40, {3, 4}},
        // A cap of 0 keeps the combo at 0: stunts score nothing.
        {0, {{100, 1}, {100, 2}}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cap);
        TearDown();
        SetUp();
        AddStunt<ScriptedStunt>();
        MakeStuntManager(c.cap);
        const float before = Score();
        for (auto [points, increase] : c.stunts) Scripted(*stunts)->Score(points, "Trick", increase);
        EXPECT_FLOAT_EQ(Score() - before, c.score);
        EXPECT_EQ(comboEvents, c.combos);
        EXPECT_EQ(stunts->Combo(), c.combos.empty() ? 0 : c.combos.back());
    }
}

TEST_F(StuntTest, DamageBreaksTheComboUnlessABreakIsForgiven) {
    AddStunt<ScriptedStunt>();
    MakeStuntManager(4);
    int displayBreaks = 0;
    ManagerLinks::Get().screens.breakCombo = [&] { ++displayBreaks; };
    MakeForm();

    // No combo: nothing happens, and no forgiven break is used.
    StuntManager::shin = 3;
    Player::OnPlayerTakeDamage(form, form);
    EXPECT_EQ(StuntManager::shin, 3);
    EXPECT_EQ(displayBreaks, 0);

    for (int i = 0; i < 4; ++i) Scripted(*stunts)->Score(10, "Trick", 1);
    comboEvents.clear();
    platform_test::LogCapture log;
    for (int expected : {2, 1, 0}) {
        Player::OnPlayerTakeDamage(form, form);
        EXPECT_EQ(StuntManager::shin, expected);
        EXPECT_EQ(stunts->Combo(), 4);
    }
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(),
                            [](const auto& l) { return l.text == "shin---------------++++++++0"; }));
    EXPECT_TRUE(comboEvents.empty());
    Player::OnPlayerTakeDamage(form, form);
    EXPECT_EQ(stunts->Combo(), 0);
    EXPECT_EQ(comboEvents, std::vector<int>{0});
    EXPECT_EQ(displayBreaks, 4);
}

TEST_F(StuntTest, ResetClearsTheComboQuietlyAndTakesTheCapOfTheLevel) {
    AddStunt<ScriptedStunt>();
    MakeStuntManager(2);
    EXPECT_EQ(stunts->MaxCombo(), 2);
    Scripted(*stunts)->Score(10, "Trick", 1);
    comboEvents.clear();
    levels->scoreMultipliers.push_back({1, 6, {}, {}});
    levels->Load();
    stunts->Reset();
    EXPECT_EQ(stunts->Combo(), 0);
    EXPECT_EQ(stunts->MaxCombo(), 6);
    EXPECT_TRUE(comboEvents.empty());
    // Without a multiplier for the rank the cap stays as it was.
    levels->scoreMultipliers.clear();
    stunts->Reset();
    EXPECT_EQ(stunts->MaxCombo(), 6);
}

TEST_F(StuntTest, AFinishedRunTakesNoMorePoints) {
    AddStunt<ScriptedStunt>();
    MakeStuntManager(4);
    StartPlaying();
    gm->toFinish();
    const float before = Score();
    Scripted(*stunts)->Score(100, "Trick", 1);
    EXPECT_FLOAT_EQ(Score(), before);
    EXPECT_EQ(stunts->Combo(), 0);
    EXPECT_TRUE(comboEvents.empty());
}

TEST_F(StuntTest, ComboShieldsAreArmedByItemName) {
    AddStunt<ScriptedStunt>();
    MakeStuntManager(4);
    stunts->comboShieldItems = {"Powerup_ComboShield", "Suit_Guardian"};
    stunts->forgivenComboBreaks = 2;
    stunts->ArmComboShields([](const std::string& name) { return name == "Suit_Guardian"; });
    EXPECT_EQ(StuntManager::shin, 2);
    stunts->ArmComboShields([](const std::string&) { return false; });
    EXPECT_EQ(StuntManager::shin, 0);
}

TEST(LevelManagerTest, RankLevelAndMultiplierFromCompletedChallenges) {
    struct Case {
        std::vector<int> needs;
        int completed;
        int level, points, maxCombo;
    };
    const Case cases[] = {
        {{3, 3, 4}, 0, 1, 0, 2},
        {{3, 3, 4, 5}, 8, 3, 2, 4},
        {{3, 3, 4}, 6, 3, 0, 4},
        // The last level never completes: the rest piles up as its points.
        {{3, 3, 4}, 20, 3, 14, 4},
        {{3, 3, 4, 5, 5}, 15, 5, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.completed);
        engine::World::Reset();
        auto* levels = engine::GameObject::Create("Levels")->AddComponent<LevelManager>();
        for (int need : c.needs) levels->levelDescriptors.push_back({need, {}, {}, {}, {}});
        // The last one reached in array order wins.
        levels->scoreMultipliers = {{1, 2, {}, {}}, {3, 4, {}, {}}, {5, 8, {}, {}}};
        levels->Load(c.completed);
        EXPECT_EQ(levels->CurrentLevel(), c.level);
        EXPECT_EQ(levels->CurrentLevelPoints(), c.points);
        ASSERT_NE(levels->CurrentScoreMultiplier(), nullptr);
        EXPECT_EQ(levels->CurrentScoreMultiplier()->maxCombo, c.maxCombo);
    }
    engine::World::Reset();
}

// Level data without a level or without a cap for level 1 would leave the rank and the combo cap
// undefined; multipliers out of order would pick another cap than the highest level reached.
TEST(LevelManagerTest, LevelDataThatWouldLeaveTheCapUndefinedIsRefused) {
    struct Case {
        const char* name;
        int levels;
        std::vector<std::pair<int, int>> multipliers;  // required level, cap
        std::vector<std::string> refused;
    };
    const Case cases[] = {
        {"sound", 3, {{1, 4}, {3, 6}}, {}},
        {"no level", 0, {{1, 4}}, {"levelDescriptors"}},
        {"no cap for level 1", 2, {{2, 4}}, {"scoreMultipliers"}},
        {"out of order", 2, {{1, 4}, {5, 8}, {3, 6}}, {"scoreMultipliers"}},
        {"negative cap", 2, {{1, -1}}, {"scoreMultipliers"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelManager levels;
        levels.levelDescriptors.resize(size_t(c.levels));
        for (auto [level, cap] : c.multipliers) levels.scoreMultipliers.push_back({level, cap, {}, {}});
        engine::FieldErrors errors;
        levels.Validate(errors);
        std::vector<std::string> fields;
        for (const auto& e : errors.Entries()) fields.push_back(e.field);
        EXPECT_EQ(fields, c.refused);
    }
}

}  // namespace
