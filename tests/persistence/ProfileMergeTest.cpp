// Merging records, and the migrations of device preferences into the profile.
#include "PersistenceTest.h"

#include "engine/GameObject.h"
#include "engine/Registry.h"

#include <cmath>
#include <functional>

using namespace persistence_test;
using platform::PlayerPrefs;

namespace {

// Checks how one profile absorbs another and how device preferences move into a profile. Each
// merge test fills two profiles, calls Merge on the first and examines what it took, since every
// kind of value has its own rule: larger number, newer text, best statistics, best board entries,
// earlier install. Several tests zero m_modifications just before merging, because the setters
// that prepare a profile count as well. The migration tests start from PlayerPrefs, which the base
// class resets around each test along with the clock and the links.
class ProfileMergeTest : public PersistenceTest {};

TEST_F(ProfileMergeTest, NumbersTakeTheLarger) {
    struct Case {
        // An empty optional means that the key is never set on that side.
        std::optional<int> mine, theirs;
        int want;
    };
    // The last case shows that an absent key is not treated as 0, which would beat -2.
    for (const Case& c : {Case{5, 3, 5}, Case{5, 7, 7}, Case{std::nullopt, 4, 4}, Case{-2, std::nullopt, -2}}) {
        Profile me("A"), other("B");
        if (c.mine) me.SetInt("k", *c.mine), me.SetFloat("f", float(*c.mine));
        if (c.theirs) other.SetInt("k", *c.theirs), other.SetFloat("f", float(*c.theirs));
        me.Merge(other);
        EXPECT_EQ(me.GetInt("k"), c.want);
        EXPECT_EQ(me.GetFloat("f"), float(c.want));
    }
    Profile me("A"), other("B");
    me.SetFloat("f", 1.f);
    // Comparisons with NaN are false, so asking whether the other value is larger keeps 1. A
    // negated test, such as "not (mine >= theirs)", would let NaN in and spoil the value.
    other.SetFloat("f", NAN);
    me.Merge(other);
    EXPECT_EQ(me.GetFloat("f"), 1.f);
}

TEST_F(ProfileMergeTest, KeysOnEitherSideAreAllKept) {
    Profile me("A"), other("B");
    // The keys interleave so that the other side has some before, between and after these, and
    // shares "c".
    for (const char* k : {"a", "c", "e", "g"}) me.SetInt(k, 1);
    for (const char* k : {"0", "b", "c", "d", "z"}) other.SetInt(k, 2);
    me.m_modifications = 0;
    me.Merge(other);
    // Four keys are new and "c" rises from 1 to 2, which makes five.
    EXPECT_EQ(me.m_modifications, 5);
    // Copied into a vector to check the iteration order by key as well as the contents.
    std::vector<std::pair<std::string, int>> all(me.IntValues().begin(), me.IntValues().end());
    EXPECT_EQ(all, (std::vector<std::pair<std::string, int>>{
                       {"0", 2}, {"a", 1}, {"b", 2}, {"c", 2}, {"d", 2}, {"e", 1}, {"g", 1}, {"z", 2}}));
}

TEST_F(ProfileMergeTest, TextsTakeTheNewer) {
    struct Case {
        int64_t myDate, theirDate;
        const char* want;
    };
    // On equal dates the own text stays; only a strictly newer one replaces it.
    for (const Case& c : {Case{100, 100, "mine"}, Case{100, 200, ""}, Case{200, 100, "mine"}}) {
        Profile me("A"), other("B");
        // SetString stamps the text with the current time, so the clock has to be set before each
        // of the two calls.
        DateTime::SetNowForTesting(DateTime::FromFileTimeUtc(c.myDate));
        me.SetString("t", "mine");
        DateTime::SetNowForTesting(DateTime::FromFileTimeUtc(c.theirDate));
        other.SetString("t", "");
        me.Merge(other);
        EXPECT_EQ(me.GetString("t"), c.want);
    }
}

TEST_F(ProfileMergeTest, StatisticsTakeTheBestButKeepTheirOwnTotals) {
    Profile me("A"), other("B");
    me.IncrementStat("s", "v", 2);
    other.IncrementStat("s", "v", 5);
    // Two increments of 5 give the other side a session maximum of 10 but an instance maximum of
    // 5.
    other.IncrementStat("s", "v", 5);
    other.IncrementStat("t", "w", 1);
    me.Merge(other);
    const Profile::Stat* s = me.GetStat("s", "v");
    // Totals are not added up or replaced: the own 2 stays while both maxima come from the other
    // profile.
    EXPECT_EQ(s->total, 2);
    EXPECT_EQ(s->sessionMax, 10);
    EXPECT_EQ(s->instanceMax, 5);
    EXPECT_EQ(me.GetStat("s", "")->sessionMax, 10);
    // A statistic known only to the other side is created with its maxima but a total of 0.
    EXPECT_EQ(me.GetStatTotal("t", "w"), 0);
    EXPECT_EQ(me.GetStatInstanceMax("t", "w"), 1);
}

TEST_F(ProfileMergeTest, BoardsUniteToTheBestFive) {
    Profile me("A"), other("B");
    for (int i = 1; i <= 5; ++i) me.AddHighScore("b", "me", float(i), 1);
    Profile same(me);
    me.Merge(same);  // the same five entries
    // Merging a copy must not double the entries, or duplicates would push real scores off the
    // board.
    EXPECT_EQ(me.GetHighScoreEntries("b")->size(), 5u);

    for (int i : {10, 20, 30}) other.AddHighScore("b", "them", float(i), 1);
    other.AddHighScore("only", "them", 1.f, 1);
    me.Merge(other);
    std::vector<float> scores;
    for (const auto& e : *me.GetHighScoreEntries("b")) scores.push_back(e->score);
    // Eight candidates compete for five places, so 3, 2 and 1 drop out.
    EXPECT_EQ(scores, (std::vector<float>{30, 20, 10, 5, 4}));
    // Entries are held through pointers, so equality here means that both boards share one entry
    // rather than holding equal copies.
    EXPECT_EQ(me.GetHighScoreEntries("only")->front(), other.GetHighScoreEntries("only")->front());
}

TEST_F(ProfileMergeTest, LinksInstallAndVersion) {
    Profile me("A"), other("B");
    other.LinkToOtherProfile("A");
    other.LinkToOtherProfile("C");
    me.LinkToOtherProfile("C");
    other.SetFirstInstallDate(DateTime(2012, 11, 1));
    me.SetFirstInstallDate(DateTime(2015, 1, 1));
    me.Merge(other);
    // The link to "A" is dropped because it names the receiving profile, and "C" is not listed
    // twice.
    EXPECT_EQ(me.OtherProfileUDIDs(), (std::vector<std::string>{"C"}));
    EXPECT_EQ(me.FirstInstallDate(), DateTime(2012, 11, 1));

    // A record without install information carries version 0.
    std::vector<uint8_t> bare{'O', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Load expects scrambled bytes, so the plain record is scrambled in place first, with the same
    // identifier that Load is given.
    Profile::Encrypt("O", bare);
    auto versionless = Profile::Load("O", bare, DateTime::MinValue, false);
    ASSERT_TRUE(versionless);
    me.Merge(*versionless);
    // The smaller first version wins, even when it is 0.
    EXPECT_EQ(me.FirstVersion(), 0);
}

TEST_F(ProfileMergeTest, EveryValueTakenCountsOneModificationButBoards) {
    // A merge that takes only these must still be saved.
    struct Case {
        const char* name;
        std::function<void(Profile&)> fill;
        int32_t modifications;
    };
    // A board is merged without being counted, so a caller that looks at the count alone does not
    // notice new scores.
    const Case cases[] = {
        {"two linked devices", [](Profile& o) { o.LinkToOtherProfile("C"), o.LinkToOtherProfile("D"); }, 2},
        {"a link to this profile itself", [](Profile& o) { o.LinkToOtherProfile("A"); }, 0},
        {"an earlier install", [](Profile& o) { o.SetFirstInstallDate(DateTime(2013, 1, 1)); }, 1},
        {"a board", [](Profile& o) { o.AddHighScore("b", "n", 9.f, 1); }, 0},
        {"a later install", [](Profile& o) { o.SetFirstInstallDate(DateTime(2030, 1, 1)); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Profile me("A"), other("B");
        me.SetFirstInstallDate(DateTime(2020, 1, 1));
        // Both sides start with the same install date, so only what fill changes can be counted.
        other.SetFirstInstallDate(me.FirstInstallDate());
        c.fill(other);
        // Must come after the setup, as SetFirstInstallDate and other setters may already have
        // raised the count.
        me.m_modifications = 0;
        me.Merge(other);
        EXPECT_EQ(me.m_modifications, c.modifications);
    }

    // A smaller first version, from a record that carries none.
    std::vector<uint8_t> bare{'O', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Profile::Encrypt("O", bare);
    auto versionless = Profile::Load("O", bare, DateTime::MinValue, false);
    ASSERT_TRUE(versionless);
    Profile me("A");
    me.SetFirstInstallDate(Profile::OldInstallDate);
    me.m_modifications = 0;
    me.Merge(*versionless);
    EXPECT_EQ(me.m_modifications, 1);
    // One counted change is enough to mark the profile as needing a save.
    EXPECT_TRUE(me.IsModified());
}

TEST_F(ProfileMergeTest, MergingAnIdenticalProfileChangesNothing) {
    Profile me("A");
    me.SetInt("i", 3);
    me.SetFloat("f", 2.f);
    me.SetString("s", "x");
    me.IncrementStat("st", "v", 4);
    me.AddHighScore("b", "n", 9.f, 1);
    me.LinkToOtherProfile("C");
    // The copy is taken after all values are set, so it carries the same text date and the same
    // board entry. Equal values are not "taken", which keeps the count at zero.
    Profile same(me);
    me.m_modifications = 0;
    me.Merge(same);
    EXPECT_EQ(me.m_modifications, 0);
    // Boards never raise the count, so a duplicated entry would only show in the size.
    EXPECT_EQ(me.GetHighScoreEntries("b")->size(), 1u);
}

TEST_F(ProfileMergeTest, CoinsIdentifierAndDateStay) {
    Profile me("A"), other("B");
    me.SetCoins(1);
    other.SetCoins(100);
    other.SetDate(DateTime(2020, 1, 1));
    me.Merge(other);
    // Coins do not follow the larger-number rule of ordinary integers: 1 stays although the other
    // side has 100.
    EXPECT_EQ(me.Coins(), 1);
    EXPECT_EQ(me.UDID(), "A");
    EXPECT_EQ(me.Date(), DateTime::MinValue);
}

// ---------------------------------------------------------------- device preferences

TEST_F(ProfileMergeTest, PreferencesMoveIntoTheProfileAndBack) {
    PlayerPrefs::SetInt("i", 4);
    PlayerPrefs::SetFloat("f", 2.5f);
    PlayerPrefs::SetString("s", "text");
    Profile p("D");
    p.MigrateInt("i");
    p.MigrateFloat("f");
    p.MigrateString("s");
    // Migrating a missing preference must not create a key with a default value in the profile.
    p.MigrateInt("absent");
    EXPECT_EQ(p.GetInt("i"), 4);
    EXPECT_EQ(p.GetFloat("f"), 2.5f);
    EXPECT_EQ(p.GetString("s"), "text");
    EXPECT_FALSE(p.HasKey("absent"));
    // Each migration deletes its preference once the value has moved.
    EXPECT_FALSE(PlayerPrefs::HasKey("i") || PlayerPrefs::HasKey("f") || PlayerPrefs::HasKey("s"));

    p.UnmigrateString("s");
    p.UnmigrateString("absent");
    EXPECT_EQ(PlayerPrefs::GetString("s"), "text");
    EXPECT_FALSE(PlayerPrefs::HasKey("absent"));
}

// Has no base class: MigrateAchievement accepts it for its ViewedKey and MigrateToProfile members
// alone. The counter shows how often the second is called.
struct FakeAchievement {
    std::string ViewedKey() const { return "Jump_viewed"; }
    int migrated = 0;
    void MigrateToProfile(Profile&) { ++migrated; }
};

TEST_F(ProfileMergeTest, AchievementViewedKeyMovesAsDone) {
    PlayerPrefs::SetInt("Jump_viewed", 1);
    Profile p("D");
    FakeAchievement a;
    p.MigrateAchievement(a);
    // The value is not copied as it is: 1 in the preferences becomes 2 in the profile.
    EXPECT_EQ(p.GetInt("Jump_viewed"), 2);
    EXPECT_FALSE(PlayerPrefs::HasKey("Jump_viewed"));
    EXPECT_EQ(a.migrated, 1);
}

// ---------------------------------------------------------------- the 1.1 migration

std::optional<ItemSetNames> FakeCatalog(std::string_view name) {
    // Gives the preference key for the equipped item, then the item names in the order that the
    // old indexes refer to.
    if (name == "starting_skier") return ItemSetNames{"current_starting_skier", {"StartingSkier_Sleeping", "StartingSkier_Penguin", "StartingSkier_Yeti"}};
    if (name == "slope") return ItemSetNames{"current_slope", {"Slope_01", "Slope_02"}};
    return std::nullopt;
}

TEST_F(ProfileMergeTest, OldEquippedIndexesBecomeItemNames) {
    // Has to be in place before the migration, which gets the item names through this link.
    ProfileLinks::Get().items.itemSetNames = FakeCatalog;
    // Both indexes are out of range and get clamped: 99 to the last of three items, the Yeti, and
    // -4 to the first slope.
    PlayerPrefs::SetInt("CurrentStartingSkier", 99);
    PlayerPrefs::SetInt("CurrentTrail", -4);
    PlayerPrefs::SetInt("StartingSkier_Yeti", 1);
    Profile p("D");
    // One item is marked in the preferences and this one in the profile, in lower case; both are
    // recognised as owned.
    p.SetInt("slope_02", 1);
    p.MigrateStartingSkierAndSlope();

    EXPECT_EQ(PlayerPrefs::GetString("current_starting_skier"), "StartingSkier_Yeti");
    EXPECT_EQ(PlayerPrefs::GetString("current_slope"), "Slope_01");
    EXPECT_FALSE(PlayerPrefs::HasKey("CurrentStartingSkier") || PlayerPrefs::HasKey("CurrentTrail"));
    // The first item of each set gets its marks without an ownership key, as the Sleeping skier
    // shows, being neither owned nor equipped.
    for (const char* key : {"StartingSkier_Sleeping_viewed", "StartingSkier_Sleeping_used", "Slope_01_viewed",
                            "Slope_01_used", "StartingSkier_Yeti_viewed", "StartingSkier_Yeti_used", "Slope_02_viewed",
                            "Slope_02_used"})
        EXPECT_EQ(p.GetInt(key), 1) << key;
    // The Penguin is neither first in its set nor owned, so it gets no mark.
    EXPECT_FALSE(p.HasKey("StartingSkier_Penguin_used"));

    // Run again, the old indexes are gone: the equipped items stay as the player left them.
    PlayerPrefs::SetString("current_slope", "Slope_02");
    // If a missing index were read as 0, this second run would put the slope back to Slope_01.
    p.MigrateStartingSkierAndSlope();
    EXPECT_EQ(PlayerPrefs::GetString("current_slope"), "Slope_02");
    EXPECT_EQ(PlayerPrefs::GetString("current_starting_skier"), "StartingSkier_Yeti");
}

}  // namespace
