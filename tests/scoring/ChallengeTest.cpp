// Challenges: which three become active from the equipped items' lists and the general list, how
// each progress kind measures, stores and describes itself, how the leaf challenges step from their
// events, and that progress and collected challenges survive a save and a new launch.
#include "scoring/ScoringFixture.h"

#include "scoring/Achievement.h"
#include "scoring/AchievementManager.h"
#include "scoring/Achievements.h"

#include "persistence/GameState.h"
#include "player/Attachment.h"
#include "player/Hazard.h"
#include "player/LevelHazards.h"
#include "scoring/Stunts.h"
#include "player/PlayerSkierMounted.h"
#include "player/Skier.h"

#include "core/LocaleManager.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace scoringtest;
using engine::GameObject;
using engine::Vector3;

namespace {

// A rank level that needs this many completed challenges.
LevelManager::LevelDescriptor Level(int pointsToComplete, std::string name = {}) {
    LevelManager::LevelDescriptor level;
    level.pointsToComplete = pointsToComplete;
    level.name = std::move(name);
    return level;
}

// An item of the catalog as the challenges see it: its own list of challenge templates.
class FakeItem : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Behaviour>> achievements;
};

// Replaces the links to the shop's items and to the screens with fakes that read sets and record
// into banners, so a test steers the choice of challenges by editing plain data. Templates are
// built first, then MakeManager takes them, then PopulateActiveAchievements makes the copies a
// test looks at through Copy and Active.
class ChallengeTest : public StuntTest {
public:
    using StuntTest::gm;
    using StuntTest::RunUntil;
    using StuntTest::StartPlaying;
    // Inactive parent of the templates and items: what hangs under it is not active in the
    // hierarchy, so only the copies the manager makes respond to events.
    GameObject* challengeTemplates = nullptr;
    AchievementManager* manager = nullptr;
    // Read by the links at each call, so changing current here takes effect without rebuilding the
    // manager.
    std::vector<ChallengeItemLinks::ItemSetView> sets;
    std::vector<std::string> banners;

    void SetUp() override {
        StuntTest::SetUp();
        // The links are global. They are kept before anything below overwrites them, so that
        // TearDown can put them back.
        m_items = ChallengeItemLinks::Get();
        m_screens = AchievementManager::ScreenLinks();
        challengeTemplates = GameObject::Create("ChallengeTemplates");
        challengeTemplates->SetActive(false);
        // The assignment resets the global links to their defaults and yields the global itself,
        // so items is a reference to it and the lines below fill in the real links, not a copy.
        auto& items = ChallengeItemLinks::Get() = ChallengeItemLinks();
        items.itemSets = [this] { return sets; };
        // A behaviour that is no FakeItem gives null, meaning it has no list, which differs from
        // an item whose list is empty.
        items.achievements = [](engine::Behaviour& b) -> const ChallengeItemLinks::ItemList* {
            auto* item = dynamic_cast<FakeItem*>(&b);
            return item ? &item->achievements : nullptr;
        };
        items.isCurrent = [this](engine::Behaviour& b) {
            for (const auto& s : sets)
                if (s.current == &b) return true;
            return false;
        };
        items.flags = [](engine::Behaviour&) { return AchievementFlags::None; };
        auto& screens = AchievementManager::ScreenLinks() = AchievementManager::Screens();
        screens.showBanner = [this](Achievement& a) { banners.push_back(a.Name()); };
        // A function that does nothing, so hiding the list can be called though there is no
        // screen.
        screens.hideList = [] {};
        MakeStuntManager(4);
    }
    void TearDown() override {
        // The fake links capture this fixture, so they must be gone before it is; a link left
        // behind would point into a destroyed object.
        ChallengeItemLinks::Get() = m_items;
        AchievementManager::ScreenLinks() = m_screens;
        StuntTest::TearDown();
    }

private:
    ChallengeItemLinks m_items;  // as the wiring left them
    AchievementManager::Screens m_screens;

public:

    // Builds a template whose object name doubles as its key in GameState, which is why the tests
    // read progress with GetInt("hazards") and the like. The tune function runs last, so it can
    // override the description as well as the goal.
    template <class T>
    T* Template(const std::string& name, const std::function<void(T&)>& tune = {}, GameObject* parent = nullptr) {
        auto* go = GameObject::Create(name, &(parent ? parent : challengeTemplates)->transform());
        T* a = go->AddComponent<T>();
        a->description = "CH_" + name;
        if (tune) tune(*a);
        return a;
    }
    FakeItem* Item(const std::string& name) {
        auto* go = GameObject::Create(name, &challengeTemplates->transform());
        return go->AddComponent<FakeItem>();
    }
    // The object stays off while the component is added and its list filled, so whatever the
    // manager does on becoming active already sees the whole general list. Challenges belonging to
    // an item are not passed here; they are reached through sets.
    AchievementManager* MakeManager(std::vector<Achievement*> general) {
        auto* go = GameObject::Create("Challenges");
        go->SetActive(false);
        manager = go->AddComponent<AchievementManager>();
        for (Achievement* a : general) manager->achievements.emplace_back(a);
        go->SetActive(true);
        return manager;
    }
    // The chosen challenges by name in their order, with " (off)" after a copy that holds a place
    // but is not enabled. Comparing this one list checks choice, order and state together.
    std::vector<std::string> Active() const {
        std::vector<std::string> out;
        for (const auto& a : manager->ActiveAchievements())
            out.push_back(a->Name() + (a->enabled() ? "" : " (off)"));
        return out;
    }
    // at() throws for an index beyond the active set, and the cast gives null when the copy is of
    // another kind than T.
    template <class T = Achievement>
    T* Copy(size_t i) const {
        return dynamic_cast<T*>(manager->ActiveAchievements().at(i).Get());
    }
    // The game state lives with the game manager; each case starts from keys of its own removed.
    static void ClearKeys(const std::vector<std::string>& names) {
        // A challenge stores under two keys, its progress and whether it has been viewed; both
        // must go, or one case would leak into the next.
        for (const std::string& n : names) {
            GameState::DeleteKey(n);
            GameState::DeleteKey(n + "_viewed");
        }
    }
    void SetLevel(int completed) {
        // The level list is replaced before Load, since the rank is worked out from the list and
        // the number of completed challenges.
        levels->levelDescriptors.assign(5, LevelManager::LevelDescriptor{});
        levels->Load(completed);
    }
};

// ---------------------------------------------------------------- choosing the active set

struct ChoiceCase {
    const char* name;
    int completedForLevel;                // completed challenges behind the rank level
    std::vector<std::string> completeNow;  // stored as complete before filling
    bool equipItem;                       // the item with two challenges is equipped
    std::vector<std::string> expected;
};

// Three places are filled, first from the equipped item's list, then from the general list, and
// only then from items not equipped. With g1 and item_a complete the result is item_b, g2, g4: g3
// is passed over because its level is not reached. Once g1, g2, g4 and g5 are complete, g3 does
// get a place, but disabled, and item_a and item_b take the other two.
TEST_F(ChallengeTest, TheActiveSetComesFromTheEquippedItemsThenTheGeneralList) {
    const std::vector<ChoiceCase> cases = {
        {"the equipped item's first challenge leads the general list", 0, {}, true, {"item_a", "g1", "g2"}},
        {"without the item, the general list in order", 0, {}, false, {"g1", "g2", "g4"}},
        {"complete templates are skipped", 0, {"g1", "item_a"}, true, {"item_b", "g2", "g4"}},
        {"a level lock waits its turn, then fills disabled", 0, {"g1", "g2", "g4", "g5"}, false,
         {"g3 (off)", "item_a", "item_b"}},
        {"at the required level it is taken enabled", 6, {"g1", "g2"}, false, {"g3", "g4", "g5"}},
        {"every template complete leaves the set empty", 0, {"g1", "g2", "g3", "g4", "g5", "item_a", "item_b"}, true,
         {}},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearKeys({"g1", "g2", "g3", "g4", "g5", "item_a", "item_b"});
        // A stored 1 is enough to complete these templates because none of them raises
        // requiredCount.
        for (const std::string& n : c.completeNow) GameState::SetInt(n, 1);
        SetLevel(c.completedForLevel);
        FakeItem* item = Item("Item");
        item->achievements = {Template<Achievement_Count>("item_a"), Template<Achievement_Count>("item_b")};
        // The one template with a level requirement, so it alone changes between the low and the
        // high rank.
        auto* g3 = Template<Achievement_Count>("g3", [](auto& a) { a.requiredLevel = 3; });
        MakeManager({Template<Achievement_Count>("g1"), Template<Achievement_Count>("g2"), g3,
                     Template<Achievement_Count>("g4"), Template<Achievement_Count>("g5")});
        // The item is in the set in each case; only current says whether it is equipped. That is
        // how its challenges can still fill places left over when it is not.
        sets = {{c.equipItem ? item : nullptr, {item}}};
        manager->PopulateActiveAchievements();
        EXPECT_EQ(Active(), c.expected);
        manager->ClearActiveAchievements();
        engine::Destroy(&manager->gameObject());
        // The index climbs while children are being destroyed, so each child is reached only if
        // Destroy leaves the child list as it is until the Frame below. Were children detached at
        // once, every second one would be skipped.
        for (size_t i = 0; i < challengeTemplates->transform().childCount(); ++i)
            engine::Destroy(&challengeTemplates->transform().GetChild(i).gameObject());
        Frame();
    }
}

// Whether a copy is enabled is settled when the copy is made. Filling a set that is already full
// leaves the copies alone, so needs_item stays off even after its item is equipped; clearing and
// filling again makes a new copy that sees the item.
TEST_F(ChallengeTest, FillingKeepsCopiesAndEquippingRecreatesThemEnabled) {
    FakeItem* item = Item("Item");
    auto* needsItem = Template<Achievement_Count>("needs_item", [&](auto& a) { a.requiredItem = item; });
    MakeManager({Template<Achievement_Count>("g1"), needsItem, Template<Achievement_Count>("g1")});
    sets = {{nullptr, {item}}};
    manager->PopulateActiveAchievements();
    // Two templates of one name are one challenge.
    EXPECT_EQ(Active(), (std::vector<std::string>{"g1", "needs_item (off)"}));
    sets[0].current = item;
    manager->PopulateActiveAchievements();
    EXPECT_EQ(Active(), (std::vector<std::string>{"g1", "needs_item (off)"}));
    manager->ClearActiveAchievements();
    manager->PopulateActiveAchievements();
    EXPECT_EQ(Active(), (std::vector<std::string>{"g1", "needs_item"}));
}

// ---------------------------------------------------------------- progress kinds

TEST_F(ChallengeTest, ACountStepThatOvershootsCompletesAtTheGoalAndShowsOneBanner) {
    // The goal is 2 and one hit on the rock below counts 3, so the first hit overshoots. The
    // stored value must be 2, not 3, and the second hit must neither add to it nor show another
    // banner.
    MakeManager({Template<Achievement_HitHazard>("hazards", [](auto& a) { a.requiredCount = 2; })});
    manager->PopulateActiveAchievements();
    StartPlaying();  // no banner shows over the title
    MakeForm();
    auto* rock = GameObject::Create("Rock")->AddComponent<Hazard>();
    rock->count = 3;
    Player::OnPlayerHitHazard(form, rock);
    Player::OnPlayerHitHazard(form, rock);
    EXPECT_EQ(GameState::GetInt("hazards"), 2);
    EXPECT_EQ(GameState::GetInt("hazards_viewed"), 1);
    EXPECT_EQ(banners, (std::vector<std::string>{"hazards"}));
    // A completed copy switches its object off but keeps its place in the active set, where the
    // manager still counts it until it is collected.
    EXPECT_FALSE(Copy(0)->gameObject().activeSelf());
    EXPECT_EQ(manager->CompletedActiveAchievementCount(), 1);
}

// No wording is loaded, so a text comes back as its key in brackets and shows directly which key
// was picked. Shown gives the same choice with the figure beside it.
TEST_F(ChallengeTest, ProgressTextsPickTheirKeyByKindAndState) {
    MakeManager({Template<Achievement_Count>("count", [](auto& a) { a.requiredCount = 5; }),
                 Template<Achievement_Time>("time", [](auto& a) { a.requiredTime = 10.f; }),
                 Template<Achievement_Height>("height", [](auto& a) { a.requiredHeight = 10.f; })});
    // Stored before the set is filled, these are the best results of earlier runs: 3 of 5, 4 of 10
    // seconds and 2.5 of 10 metres.
    GameState::SetInt("count", 3);
    GameState::SetFloat("time", 4.f);
    GameState::SetFloat("height", 2.5f);
    manager->PopulateActiveAchievements();
    // Between runs a non-persistent count and time show their best, a height its best.
    EXPECT_EQ(Copy(0)->ToString(), "[ACHIEVEMENT_COUNT_BEST]");
    EXPECT_EQ(Copy(1)->ToString(), "[ACHIEVEMENT_TIME_BEST]");
    EXPECT_EQ(Copy(2)->ToString(), "[ACHIEVEMENT_HEIGHT_BEST]");
    // The figure each line shows with its text.
    EXPECT_EQ(Copy(0)->Shown(), (Achievement::ShownText{"ACHIEVEMENT_COUNT_BEST", 3}));
    // The last value is true for times only, the kind whose text takes a plural ending.
    EXPECT_EQ(Copy(1)->Shown(), (Achievement::ShownText{"ACHIEVEMENT_TIME_BEST", 4, true}));
    // The stored 2.5 is shown as the whole number 2.
    EXPECT_EQ(Copy(2)->Shown(), (Achievement::ShownText{"ACHIEVEMENT_HEIGHT_BEST", 2}));
    StartPlaying();
    // Under way: a time shows the plain text until it moves, a count its best until it counts.
    EXPECT_EQ(Copy(0)->ToString(), "[ACHIEVEMENT_COUNT_BEST]");
    EXPECT_EQ(Copy(1)->ToString(), "[CH_time]");
    // What is left is reckoned from this run and not from the best: 5 - 1 gives 4 to go, though
    // the stored best of 3 would have given 2. The time likewise gives 10 - 2 = 8.
    Copy<Achievement_Count>(0)->IncrementCount(1);
    Copy<Achievement_Time>(1)->Increment(2.f);
    EXPECT_EQ(Copy(0)->ToString(), "[ACHIEVEMENT_COUNT_TO_GO]");
    EXPECT_EQ(Copy(1)->ToString(), "[ACHIEVEMENT_TIME_TO_GO]");
    EXPECT_EQ(Copy(0)->Shown(), (Achievement::ShownText{"ACHIEVEMENT_COUNT_TO_GO", 4}));
    EXPECT_EQ(Copy(1)->Shown(), (Achievement::ShownText{"ACHIEVEMENT_TIME_TO_GO", 8, true}));
    // 1 + 5 passes the goal of 5, which completes the challenge.
    Copy<Achievement_Count>(0)->IncrementCount(5);
    EXPECT_EQ(Copy(0)->ToString(), "[CH_count]");  // complete: the description alone
    EXPECT_EQ(Copy(0)->Shown(), Achievement::ShownText{});
}

// A progress line is the language's text filled with the description, the figure and, where the
// text has one, a plural ending; a text that does not fit its arguments shows as it is.
TEST_F(ChallengeTest, ProgressLinesFillTheLanguagesTexts) {
    const fs::path dir = fs::temp_directory_path() /
                         ("ski-challenge-texts-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(dir / "LOC");
    // The raw string needs its own delimiter, since the texts contain a closing bracket followed
    // by a quote, as in "(best: {1})", which would end a plain R"( string early. The height text
    // asks for {2} on purpose, an argument its kind does not supply.
    std::ofstream(dir / "LOC" / "English.json") << R"json({"components": [{"type": "Locale", "languageCode": "English", "keys": [
        {"key": "CH_count", "val": "Jump logs"}, {"key": "CH_time", "val": "Stay up"},
        {"key": "ACHIEVEMENT_COUNT_BEST", "val": "{0} (best: {1})"},
        {"key": "ACHIEVEMENT_TIME_BEST", "val": "{0} (best: {1} second{2})"},
        {"key": "ACHIEVEMENT_HEIGHT_BEST", "val": "{0} ({2} m)"}]}]})json";
    const std::string data = engine::World::Get().DataPath();
    // The data path points at the temporary folder only while the locale manager is created. The
    // language must be read by then, as the path is put back and the folder removed straight
    // afterwards.
    engine::World::Get().SetDataPath(dir.string());
    GameObject::Create("LocaleManager")->AddComponent<LocaleManager>();
    engine::World::Get().SetDataPath(data);
    fs::remove_all(dir);

    MakeManager({Template<Achievement_Count>("count", [](auto& a) { a.requiredCount = 5; }),
                 Template<Achievement_Time>("time", [](auto& a) { a.requiredTime = 10.f; }),
                 Template<Achievement_Height>("height", [](auto& a) { a.requiredHeight = 10.f; })});
    GameState::SetInt("count", 3);
    GameState::SetFloat("height", 2.5f);
    manager->PopulateActiveAchievements();
    struct Case {
        float bestTime;
        const char* count;
        const char* time;
    };
    for (Case c : {Case{4.f, "Jump logs (best: 3)", "Stay up (best: 4 seconds)"},
                   Case{1.f, "Jump logs (best: 3)", "Stay up (best: 1 second)"}}) {
        // Stored after the copies were made, so the line is right only if the best time is read
        // afresh at each call. A best of 4 gives "seconds", a best of 1 gives "second".
        GameState::SetFloat("time", c.bestTime);
        EXPECT_EQ(Copy(0)->ToString(), c.count);
        EXPECT_EQ(Copy(1)->ToString(), c.time);
        EXPECT_EQ(Copy(2)->ToString(), "{0} ({2} m)") << "a height has no plural ending to fill {2}";
    }
    // Written over a line that held something longer, as the challenge list does.
    std::string line(100, 'x');
    // The old text is longer than the new one, so an x left at the end would show that the line
    // was overwritten without being cut to length.
    Copy(1)->WriteText(line);
    EXPECT_EQ(line, "Stay up (best: 1 second)");
}

// Two values are kept apart: the time of the current run and the best one stored. The first run
// reaches 12, the reload sets the run's time back to 0, and the second run's 3 shows as its time
// while the stored best stays 12.
TEST_F(ChallengeTest, AShortRunDoesNotLowerTheBestTimeStored) {
    MakeManager({Template<Achievement_Time>("time", [](auto& a) { a.requiredTime = 30.f; })});
    manager->PopulateActiveAchievements();
    Copy<Achievement_Time>(0)->Increment(12.f);
    manager->ReloadActiveAchievements();  // the next run
    Copy<Achievement_Time>(0)->Increment(3.f);
    EXPECT_FLOAT_EQ(GameState::GetFloat("time"), 12.f);
    EXPECT_FLOAT_EQ(Copy<Achievement_Time>(0)->Time(), 3.f);
}

struct DistanceCase {
    const char* name;
    Achievement_Distance::PersistentMode mode;
    std::vector<float> xs;  // the form's x per step; NAN: a step without a form
    // What is expected after the steps: the current stretch, the best one, and the stretch once
    // OnLoad has run again as for a new run.
    float stretch, best, afterReload;
};

// The steps 0, 5, 10 measure 10; after the gap, 20 is a new starting point and 23 adds 3. With
// Mode::None the break leaves a stretch of 3 and a best of 10. The other modes add up to 10 + 3 =
// 13, and the 10 units crossed without a form are never counted.
TEST_F(ChallengeTest, DistanceStretchesBreakByMode) {
    using Mode = Achievement_Distance::PersistentMode;
    const float gap = NAN;
    const std::vector<DistanceCase> cases = {
        {"one stretch: a break starts it again", Mode::None, {0, 5, 10, gap, 20, 23}, 3, 10, 0},
        {"within a run: breaks keep it", Mode::WithinLevel, {0, 5, 10, gap, 20, 23}, 13, 0, 0},
        {"across runs: it resumes", Mode::AcrossLevels, {0, 5, 10, gap, 20, 23}, 13, 0, 13},
    };
    MakeForm();
    for (const DistanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's index turns into a letter, giving distance_a, distance_b and distance_c, so
        // each case stores under a key of its own. The subtraction works only because c refers to
        // the element inside cases.
        auto* d = Template<Achievement_Distance>(std::string("distance_") + char('a' + (&c - cases.data())),
                                                [&](auto& a) {
                                                    a.persistentMode = c.mode;
                                                    // Far above the 13 that the steps can reach, so no
                                                    // case completes midway.
                                                    a.requiredDistance = 100.f;
                                                });
        // There is no manager here: the template itself is loaded and measured, step by step.
        d->OnLoad();
        for (float x : c.xs) {
            // NaN compares unequal even to itself, so the gap cannot be found with ==.
            if (std::isnan(x)) {
                d->Measure(nullptr);
                continue;
            }
            form->transform().SetPosition(Vector3(x, 0.f, 0.f));
            d->Measure(form);
        }
        EXPECT_FLOAT_EQ(d->Distance(), c.stretch);
        EXPECT_FLOAT_EQ(d->BestDistance(), c.best);
        // The larger of the two is what gets stored: max(3, 10) = 10 in the first case, max(13, 0)
        // = 13 in the others.
        EXPECT_FLOAT_EQ(GameState::GetFloat(d->Name()), std::max(c.stretch, c.best));
        d->OnLoad();
        EXPECT_FLOAT_EQ(d->Distance(), c.afterReload);
    }
}

// ---------------------------------------------------------------- leaf challenges

struct LeafCase {
    const char* name;
    std::function<Achievement_Count*(ChallengeTest&)> make;
    std::function<void(ChallengeTest&)> events;
    int count;  // per-run count afterwards
};

// A mount that only carries its category for the event. It is switched off before the component is
// added, so it does not act as a player of its own.
PlayerSkierMounted* Mount(const std::string& category) {
    auto* go = GameObject::Create("Mount");
    go->SetActive(false);
    auto* m = go->AddComponent<PlayerSkierMounted>();
    m->mountCategory = category;
    return m;
}

// Each goal lies above the count its case can reach, so no copy completes and stops counting
// before the check.
TEST_F(ChallengeTest, LeafChallengesStepFromTheirEvents) {
    const std::vector<LeafCase> cases = {
        {"a double backflip counts both flips",
         [](ChallengeTest& t) { return t.Template<Achievement_Backflip>("flip", [](auto& a) { a.requiredCount = 9; }); },
         [](ChallengeTest&) { Stunt_Backflip::OnBackflipLanded(2, "skier"); },
         2},
        {"a flip on the wrong mount does not count",
         [](ChallengeTest& t) {
             return t.Template<Achievement_Backflip>("flip", [](auto& a) {
                 a.requiredCount = 9;
                 a.requiredMountCategory = "penguin";
             });
         },
         [](ChallengeTest&) { Stunt_Backflip::OnBackflipLanded(1, "skier"); },
         0},
        {"a yeti chain broken by a penguin",
         [](ChallengeTest& t) {
             return t.Template<Achievement_Mount>("chain", [](auto& a) {
                 a.requiredCount = 3;
                 a.chain = true;
                 a.requiredMountCategory = "yeti";
             });
         },
         [](ChallengeTest& t) {
             Player::OnPlayerMount(t.form, Mount("yeti"));
             Player::OnPlayerMount(t.form, Mount("yeti"));
             // The two yetis bring the chain to 2; the penguin takes it back to 0.
             Player::OnPlayerMount(t.form, Mount("penguin"));
         },
         0},
        {"first-only counts nothing after a first miss",
         [](ChallengeTest& t) {
             return t.Template<Achievement_Mount>("first", [](auto& a) {
                 a.requiredCount = 3;
                 a.firstOnly = true;
                 a.requiredMountCategory = "yeti";
             });
         },
         [](ChallengeTest& t) {
             // The first mount decides: it is not a yeti, so the yeti that follows no longer
             // counts.
             Player::OnPlayerMount(t.form, Mount("penguin"));
             Player::OnPlayerMount(t.form, Mount("yeti"));
         },
         0},
        {"a transfer follows its sequence and restarts on a wrong mount",
         [](ChallengeTest& t) {
             return t.Template<Achievement_Transfer>("transfer", [](auto& a) {
                 a.requiredCount = 3;
                 a.mountCategories = {"penguin", "yeti", "eagle"};
             });
         },
         [](ChallengeTest& t) {
             // Penguin and yeti are the first two steps and an eagle is due, so the next penguin
             // breaks the sequence. A penguin is also its first step, which is why the count ends
             // at 1 and not at 0.
             Player::OnPlayerMount(t.form, Mount("penguin"));
             Player::OnPlayerMount(t.form, Mount("yeti"));
             Player::OnPlayerMount(t.form, Mount("penguin"));
             Player::OnPlayerMount(t.form, Mount("penguin"));
         },
         1},
        {"a hurdle of the wanted category",
         [](ChallengeTest& t) {
             return t.Template<Achievement_Hurdle>("logs", [](auto& a) {
                 a.requiredCount = 5;
                 a.requiredHurdleCategory = "log";
             });
         },
         [](ChallengeTest& t) {
             auto* log = GameObject::Create("Log")->AddComponent<Hurdle>();
             log->category = "log";
             auto* rock = GameObject::Create("Rock")->AddComponent<Hurdle>();
             rock->category = "rock";
             Hurdle::OnJump(t.form, log, false);
             Hurdle::OnJump(t.form, rock, false);
             Hurdle::OnJump(t.form, log, false);
         },
         2},
        {"the 500 m sign counts only while riding",
         [](ChallengeTest& t) {
             return t.Template<Achievement_PassDistanceSign>("sign", [](auto& a) {
                 a.requiredCount = 5;
                 a.requiredMaxDistance = 500.f;
             });
         },
         [](ChallengeTest& t) {
             auto* sign = GameObject::Create("Sign")->AddComponent<Hurdle>();
             sign->hurdledistance = 500;
             Hurdle::OnJump(t.form, sign, false);  // on skis
             // The same 500 sign, passed on skis without effect, counts once the form is a
             // penguin. The 1000 sign lies beyond requiredMaxDistance, so the total stays 1.
             t.form->category = "penguin";
             Hurdle::OnJump(t.form, sign, false);
             sign->hurdledistance = 1000;
             Hurdle::OnJump(t.form, sign, false);
         },
         1},
        {"a second chance with no distance limit",
         [](ChallengeTest& t) {
             return t.Template<Achievement_SecondChance>("second", [](auto& a) { a.requiredCount = 5; });
         },
         [](ChallengeTest& t) { t.gm->OnSecondChance(t.form); },
         1},
    };
    for (const LeafCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases share the name flip, so the progress stored by the first must be gone before
        // the second begins.
        ClearKeys({"flip", "chain", "first", "transfer", "logs", "sign", "second"});
        if (form) engine::Destroy(&form->gameObject());
        MakeForm();
        Achievement_Count* t = c.make(*this);
        MakeManager({t});
        manager->PopulateActiveAchievements();
        auto* copy = Copy<Achievement_Count>(0);
        // A disabled copy would not count either, and the cases that expect 0 would then pass
        // without testing anything.
        ASSERT_TRUE(copy->enabled());
        c.events(*this);
        EXPECT_EQ(copy->Count(), c.count);
        // The copies go first, while their manager still exists, then the manager and the
        // template. The Frame at the end lets the destruction finish before the next case builds
        // its objects.
        manager->ClearActiveAchievements();
        engine::Destroy(&manager->gameObject());
        engine::Destroy(&t->gameObject());
        Frame();
    }
}

// Filling the set in the middle of a run gives the challenge its place but leaves it disabled. The
// restart keeps it in the set and enables it by the time the next run is playing.
TEST_F(ChallengeTest, ASecondChanceCopyMadeDuringARunListensFromTheNextRun) {
    MakeManager({Template<Achievement_SecondChance>("second")});
    StartPlaying();
    manager->PopulateActiveAchievements();
    EXPECT_EQ(Active(), (std::vector<std::string>{"second (off)"}));
    gm->Restart(SkiGameManager::RestartMode::QuickSki);
    // If play is not reached again the check below would say nothing, so the test stops here.
    ASSERT_TRUE(RunUntil(gmtest::State::Playing, 30.f));
    EXPECT_EQ(Active(), (std::vector<std::string>{"second"}));
}

// ---------------------------------------------------------------- persistence and the rank

TEST_F(ChallengeTest, ProgressAndCollectedStarsSurviveASaveAndANewLaunch) {
    // Called once per launch. The same names give the same storage keys, which is what links the
    // second set of templates to the progress saved by the first.
    auto make = [this] {
        return MakeManager({Template<Achievement_Count>("persist", [](auto& a) {
                                a.requiredCount = 5;
                                a.persistent = true;
                            }),
                            Template<Achievement_Count>("done"), Template<Achievement_Count>("later")});
    };
    make();
    manager->PopulateActiveAchievements();
    Copy<Achievement_Count>(0)->IncrementCount(2);
    // One step completes this challenge, as its goal is left at the default.
    Copy<Achievement_Count>(1)->IncrementCount(1);
    // Collecting takes the completed challenge out of the active set and makes it count towards
    // the rank.
    manager->RemoveCompletedAchievement(*Copy(1));
    GameState::Save();

    // A new launch: a fresh world reads the saved profile back.
    engine::World::Reset();
    // The values in memory are dropped before Load, so what the checks find can only have come
    // from the saved profile.
    GameState::ResetForTesting();
    GameState::Load();
    // The fixture's pointers still refer to objects of the old world, so the template parent and
    // the levels are made anew before make uses them.
    challengeTemplates = GameObject::Create("ChallengeTemplates");
    challengeTemplates->SetActive(false);
    auto* levelObject = GameObject::Create("Levels");
    levels = levelObject->AddComponent<LevelManager>();
    // The first level needs one completed challenge and the next needs three, so the one collected
    // gives level 2.
    levels->levelDescriptors = {Level(1), Level(3)};
    levels->scoreMultipliers = {LevelManager::ScoreMultiplier{1, 4, {}, {}}};
    make();
    // The collected challenges are counted before the levels load, since the rank rests on that
    // number.
    manager->CountCompletedAchievements();
    levels->Load();
    manager->PopulateActiveAchievements();
    EXPECT_EQ(manager->CompletedAchievementCount(), 1);
    EXPECT_EQ(levels->CurrentLevel(), 2);
    // The challenge called done is stored as complete and passed over, so later moves up behind
    // persist, which carries on from its 2.
    EXPECT_EQ(Active(), (std::vector<std::string>{"persist", "later"}));
    EXPECT_EQ(Copy<Achievement_Count>(0)->Count(), 2);
    EXPECT_TRUE(Copy(0)->IsNew() == false);
}

}  // namespace
