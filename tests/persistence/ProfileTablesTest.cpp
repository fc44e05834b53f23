// The profile's tables, statistics and boards, and what counts as a change.
#include "PersistenceTest.h"

#include <climits>
#include <cmath>
#include <functional>

using namespace persistence_test;

namespace {

class ProfileTablesTest : public PersistenceTest {};

TEST_F(ProfileTablesTest, ModificationCounting) {
    struct Case {
        const char* name;
        // May be null when the case starts from a new profile.
        std::function<void(Profile&)> setup;
        std::function<void(Profile&)> change;
        int counted;
    };
    // Ints, floats and texts count only when the value differs, while SetCoins counts even with
    // the same amount. An empty text for a missing key counts as well: GetString answers "" both
    // before and after, but the key now exists. DeleteKey counts once for each table that held the
    // key, and DeleteAll counts once even on an empty profile.
    const Case cases[] = {
        {"new int", nullptr, [](Profile& p) { p.SetInt("k", 1); }, 1},
        {"same int", [](Profile& p) { p.SetInt("k", 1); }, [](Profile& p) { p.SetInt("k", 1); }, 0},
        {"other int", [](Profile& p) { p.SetInt("k", 1); }, [](Profile& p) { p.SetInt("k", 2); }, 1},
        {"same float", [](Profile& p) { p.SetFloat("k", 0.5f); }, [](Profile& p) { p.SetFloat("k", 0.5f); }, 0},
        {"same text", [](Profile& p) { p.SetString("k", "a"); }, [](Profile& p) { p.SetString("k", "a"); }, 0},
        {"empty text for a missing key", nullptr, [](Profile& p) { p.SetString("k", ""); }, 1},
        {"coins unchanged", nullptr, [](Profile& p) { p.SetCoins(p.Coins()); }, 1},
        {"key in two tables",
         [](Profile& p) {
             p.SetInt("k", 1);
             p.SetString("k", "a");
         },
         [](Profile& p) { p.DeleteKey("k"); },
         2},
        {"missing key", nullptr, [](Profile& p) { p.DeleteKey("k"); }, 0},
        {"delete all", nullptr, [](Profile& p) { p.DeleteAll(); }, 1},
        {"link twice", nullptr,
         [](Profile& p) {
             // The second call finds the link already there and changes nothing, so the two calls
             // count as one.
             p.LinkToOtherProfile("X");
             p.LinkToOtherProfile("X");
         },
         1},
        {"stat", nullptr, [](Profile& p) { p.IncrementStat("s", "", 1); }, 1},
        {"reset stats", [](Profile& p) { p.IncrementStat("s", "", 1); },
         [](Profile& p) {
             // Resets change the stats but are not counted, so on their own they do not mark the
             // profile as modified.
             p.ResetStatSessionTotals();
             p.ResetAllStats();
         },
         0},
        {"high score", nullptr, [](Profile& p) { p.AddHighScore("b", "n", 1.f, 1); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Profile p("D");
        if (c.setup) c.setup(p);
        // Cleared after the setup, whose own calls have counted too. What remains is the effect of
        // the change alone.
        p.m_modifications = 0;
        c.change(p);
        EXPECT_EQ(p.m_modifications, c.counted);
    }
}

TEST_F(ProfileTablesTest, DeleteAllKeepsBoardsLinksAndInstall) {
    Profile p("D");
    p.SetCoins(5);
    p.SetInt("i", 1);
    p.SetFloat("f", 1);
    p.SetString("s", "x");
    p.IncrementStat("st", "", 1);
    p.AddHighScore("b", "n", 1.f, 1);
    p.LinkToOtherProfile("X");
    // Read before DeleteAll, so that the comparison at the end is with the date this profile
    // really had.
    const DateTime installed = p.FirstInstallDate();
    p.DeleteAll();
    EXPECT_EQ(p.Coins(), 0);
    EXPECT_FALSE(p.HasKey("i") || p.HasKey("f") || p.HasKey("s"));
    EXPECT_TRUE(p.StatGroups().empty());
    // Scores, links and install data outlive the wipe. Only coins, the three key tables and the
    // stats are emptied.
    EXPECT_NE(p.GetHighScoreEntries("b"), nullptr);
    EXPECT_TRUE(p.IsLinkedToOtherProfile("X"));
    EXPECT_EQ(p.FirstInstallDate(), installed);
}

TEST_F(ProfileTablesTest, TablesAreIndependent) {
    Profile p("D");
    p.SetInt("k", 3);
    p.SetFloat("k", 1.5f);
    p.SetString("k", "t");
    // One name can hold an int, a float and a text at the same time. Setting one of them neither
    // replaces nor converts the others.
    EXPECT_EQ(p.GetInt("k"), 3);
    EXPECT_EQ(p.GetFloat("k"), 1.5f);
    EXPECT_EQ(p.GetString("k"), "t");
    EXPECT_EQ(p.GetInt("missing", 42), 42);
    EXPECT_EQ(p.GetFloat("missing"), 0.f);
    EXPECT_EQ(p.GetString("missing"), "");
}

TEST_F(ProfileTablesTest, NewProfileStartsAtTheCurrentVersionAndNoEarlierThanItsReleaseDate) {
    // With the clock before the earliest allowed date, the constructor uses that date in its
    // place. With a clock past it, as in 2020, it takes the current time unchanged.
    DateTime::SetNowForTesting(DateTime(2011, 3, 3));
    EXPECT_EQ(Profile("D").FirstInstallDate(), Profile::MinNewInstallDate);
    DateTime::SetNowForTesting(DateTime(2020, 3, 3));
    EXPECT_EQ(Profile("D").FirstInstallDate(), DateTime(2020, 3, 3));
    EXPECT_EQ(Profile("D").FirstVersion(), Profile::CurrentVersion);
    EXPECT_EQ(Profile().UDID(), "badf000d");
}

TEST_F(ProfileTablesTest, CopyIsAReadViewWithoutCoins) {
    Profile p("D");
    p.SetCoins(50);
    p.SetInt("k", 1);
    auto entry = p.AddHighScore("b", "n", 1.f, 1);
    p.SetIsLive(true);
    // The copy takes over the tables but not the coins, the count of changes, the live flag or the
    // date. Board entries are shared by pointer, so a change made to one through the copy also
    // shows in the original.
    Profile copy(p);
    EXPECT_EQ(copy.Coins(), 0);
    EXPECT_FALSE(copy.IsModified());
    EXPECT_FALSE(copy.IsLive());
    EXPECT_EQ(copy.Date(), DateTime::MinValue);
    EXPECT_EQ(copy.GetInt("k"), 1);
    EXPECT_EQ(copy.GetHighScoreEntries("b")->front(), entry);  // the same entry object
}

// ---------------------------------------------------------------- statistics

TEST_F(ProfileTablesTest, StatArithmetic) {
    Profile p("D");
    p.IncrementStat("s", "", 1);
    p.IncrementStat("s", "", 1);
    // An increment without a variant is booked on the group and on its "" variant, yet the group
    // counts it only once: 2 and not 4. The instance maximum is the largest single amount, here 1.
    EXPECT_EQ(p.GetStatTotal("s", ""), 2);
    EXPECT_EQ(p.StatGroups().at("s").variants.at("").total, 2);
    EXPECT_EQ(p.GetStatInstanceMax("s", ""), 1);

    // Amounts for variants add up in the group: 3 + 4 = 7 for total and session maximum. The
    // instance maximum stays at 4, the larger of the two single steps.
    p.IncrementStat("v", "A", 3);
    p.IncrementStat("v", "B", 4);
    EXPECT_EQ(p.GetStatTotal("v", ""), 7);
    EXPECT_EQ(p.GetStatTotal("v", "A"), 3);
    EXPECT_EQ(p.GetStatTotal("v", "B"), 4);
    EXPECT_EQ(p.GetStatInstanceMax("v", ""), 4);
    EXPECT_EQ(p.GetStatSessionMax("v", ""), 7);
    // Asking for an unknown variant gives null and does not create it. The getter for totals turns
    // a missing stat into 0.
    EXPECT_EQ(p.GetStat("v", "C"), nullptr);
    EXPECT_EQ(p.GetStatTotal("missing", ""), 0);
}

TEST_F(ProfileTablesTest, StatsHoldAtTheIntLimits) {
    struct Case {
        int32_t total, sessionTotal, amount;
        int32_t wantTotal, wantSession;
    };
    // Total and session total stop at the limits independently. In the first row the total is held
    // at INT32_MAX while the session simply reaches 10. In the third, -5 + INT32_MAX fits, so
    // nothing is held. Without the stop, the signed sum would overflow, which is undefined in C++.
    const Case cases[] = {
        {INT32_MAX - 5, 0, 10, INT32_MAX, 10},
        {INT32_MAX, INT32_MAX - 1, 2, INT32_MAX, INT32_MAX},
        {-5, 0, INT32_MAX, INT32_MAX - 5, INT32_MAX},
        {INT32_MIN + 1, INT32_MIN + 1, -5, INT32_MIN, INT32_MIN},
        {10, 10, -3, 7, 7},
    };
    for (const Case& c : cases) {
        // Works on a bare stat, since a start value next to the limit can be set directly here.
        Profile::Stat s;
        s.total = c.total;
        s.sessionTotal = c.sessionTotal;
        Profile::IncrementStat(s, c.amount);
        EXPECT_EQ(s.total, c.wantTotal);
        EXPECT_EQ(s.sessionTotal, c.wantSession);
    }
}

TEST_F(ProfileTablesTest, SessionMaxGrowsOnlyPastItsBest) {
    for (int best : {5, 9}) {
        Profile p("D");
        p.IncrementStat("s", "", best);
        // Ends the session: the running total returns to 0, but the best session is kept. The next
        // two steps make 7, which beats a best of 5 and leaves a best of 9 as it is.
        p.ResetStatSessionTotals();
        p.IncrementStat("s", "", 3);
        p.IncrementStat("s", "", 4);
        EXPECT_EQ(p.GetStatSessionMax("s", ""), std::max(best, 7));
        EXPECT_EQ(p.GetStat("s", "")->sessionTotal, 7);
    }
}

// ---------------------------------------------------------------- boards

std::vector<std::string> Names(const std::vector<Profile::Entry>& entries) {
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e->name);
    return names;
}

TEST_F(ProfileTablesTest, BoardOrder) {
    Profile p("D");
    p.AddHighScore("b", "Anna", 500.f, 1);
    p.AddHighScore("b", "Bob", 500.f, 1);
    p.AddHighScore("b", "Cleo", 700.f, 1);
    // The higher score leads although it was added last. Of the two at 500, Bob stands ahead of
    // Anna, who was added before him.
    EXPECT_EQ(Names(*p.GetHighScoreEntries("b")), (std::vector<std::string>{"Cleo", "Bob", "Anna"}));

    Profile ranks("D");
    ranks.AddHighScore("b", "Ann", 10.f, 2);
    ranks.AddHighScore("b", "Ann", 10.f, 5);
    EXPECT_EQ(ranks.GetHighScoreEntries("b")->front()->rank, 5);
}

TEST_F(ProfileTablesTest, BoardsKeepTheBestFiveWithoutDuplicates) {
    Profile p("D");
    // Fills the board with n1 at 100 up to n5 at 500, so the score to beat is 100.
    for (int i = 1; i <= 5; ++i) p.AddHighScore("b", "n" + std::to_string(i), float(100 * i), 1);
    // Matching the lowest score of a full board is not enough; it has to be exceeded. A board that
    // does not exist yet accepts any score, even 0.
    EXPECT_FALSE(p.IsHighScore("b", 100.f));
    EXPECT_TRUE(p.IsHighScore("b", 100.5f));
    EXPECT_TRUE(p.IsHighScore("absent", 0.f));
    p.AddHighScore("b", "new", 100.5f, 1);
    // A reference and not a copy: the later inserts are checked through it, so it has to show the
    // board as it stands after each of them.
    const auto& entries = *p.GetHighScoreEntries("b");
    EXPECT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries.back()->name, "new");

    // Name, score and rank equal those of an entry already on the board, so it must not appear a
    // second time.
    p.AddHighScore("b", "n5", 500.f, 1);
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e->name == "n5"; }), 1);

    // An entry trimmed away at once is still answered.
    auto low = p.AddHighScore("b", "low", 1.f, 1);
    EXPECT_EQ(low->name, "low");
    EXPECT_EQ(std::count(entries.begin(), entries.end(), low), 0);
}

TEST_F(ProfileTablesTest, ScoresThatAreNotNumbersSortLast) {
    Profile p("D");
    // Every third score is NaN, starting with 0, which includes 39. The best real score is
    // therefore 38. NaN compares false with everything, so a plain less-than would give the sort
    // no valid order and could leave such entries anywhere.
    for (int i = 0; i < 40; ++i) p.AddHighScore("b", "n" + std::to_string(i), i % 3 ? float(i) : NAN, 1);
    const auto& entries = *p.GetHighScoreEntries("b");
    ASSERT_EQ(entries.size(), 5u);
    for (const auto& e : entries) EXPECT_FALSE(std::isnan(e->score));
    EXPECT_EQ(entries.front()->score, 38.f);
}

}  // namespace
