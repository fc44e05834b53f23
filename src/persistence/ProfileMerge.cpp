// Combining records without losing progress, and bringing older data into the profile.
#include "engine/Log.h"
#include "persistence/Leaderboard_old.h"
#include "persistence/ProfileLinks.h"
#include "persistence/Profile.h"
#include "platform/File.h"
#include "platform/Folders.h"
#include "platform/PlayerPrefs.h"

#include <algorithm>

using platform::File;
using platform::PlayerPrefs;

namespace {

// Takes each of other's values that this table lacks or that `takes` prefers; answers how many.
// Both tables are in key order, so one walk through them does it.
template <class T, class Takes>
int32_t MergeTable(Profile::Table<T>& mine, const Profile::Table<T>& other, Takes takes) {
    // Counts insertions and replacements alike, so the caller can add the result to its
    // modification count. With mine {a:1, c:5} and other {b:2, c:9} under the larger-number rule,
    // b is inserted, c becomes 9 and the answer is 2.
    int32_t taken = 0;
    auto at = mine.begin();
    for (const auto& [key, value] : other) {
        while (at != mine.end() && at->first < key) ++at;
        if (at == mine.end() || at->first != key) {
            // The walk has stopped at the first key not below the new one, which is the exact hint
            // for the insertion. Stepping past the new element puts the walk back on that same
            // key, ready for the next one from other.
            at = std::next(mine.emplace_hint(at, key, value));
        } else if (takes(at->second, value)) {
            at->second = value;
        } else {
            continue;
        }
        ++taken;
    }
    return taken;
}

}  // namespace

void Profile::Merge(const Profile& other) {
    // Without this, a board would be extended from its own vector while that vector grows, which
    // invalidates the iterators being read.
    if (&other == this) return;
    // The comparison is strict, so equal numbers are no modification. A key this profile lacks is
    // taken whatever its value, even a negative one.
    m_modifications += MergeTable(m_intValues, other.m_intValues, [](int32_t mine, int32_t theirs) { return mine < theirs; });
    // A value that is not a number never compares greater.
    m_modifications += MergeTable(m_floatValues, other.m_floatValues, [](float mine, float theirs) { return theirs > mine; });
    // Texts go by date alone, not by content; on equal dates this profile keeps its own.
    m_modifications += MergeTable(m_stringValues, other.m_stringValues,
                                  [](const TimestampedString& mine, const TimestampedString& theirs) { return mine.date < theirs.date; });
    // A group or variant missing here is created by the lookup and then merged like the others.
    for (const auto& [name, otherGroup] : other.m_statGroups) {
        StatGroup& group = m_statGroups[name];
        MergeStat(group.primary, otherGroup.primary);
        for (const auto& [variant, otherStat] : otherGroup.variants) MergeStat(group.variants[variant], otherStat);
    }
    for (const auto& [id, otherBoard] : other.m_leaderboards) {
        Leaderboard& board = m_leaderboards[id];
        // Only the pointers are copied: both profiles then hold the same entry objects, and a
        // change to one shows in both. The list may exceed the limit until SortAndTrim cuts it
        // back.
        board.entries.insert(board.entries.end(), otherBoard.entries.begin(), otherBoard.entries.end());
        board.SortAndTrim();
    }
    // Boards aside, every value taken is a change the next save must write.
    for (const std::string& udid : other.m_otherProfileUDIDs)
        if (udid != m_udid && !IsLinkedToOtherProfile(udid)) m_otherProfileUDIDs.push_back(udid), ++m_modifications;
    if (other.m_firstInstallDate < m_firstInstallDate) m_firstInstallDate = other.m_firstInstallDate, ++m_modifications;
    if (other.m_firstVersion < m_firstVersion) m_firstVersion = other.m_firstVersion, ++m_modifications;
}

// Each maximum is judged separately, so the result may combine one profile's session best with the
// other's instance best. Both raised at once count as two modifications.
void Profile::MergeStat(Stat& currentStat, const Stat& otherStat) {
    if (otherStat.sessionMax > currentStat.sessionMax) {
        currentStat.sessionMax = otherStat.sessionMax;
        ++m_modifications;
    }
    if (otherStat.instanceMax > currentStat.instanceMax) {
        currentStat.instanceMax = otherStat.instanceMax;
        ++m_modifications;
    }
}

// ---------------------------------------------------------------- old text boards

void Profile::MigrateLeaderboards() {
    // Two old files feed the one board "high_scores", so its best entries are picked from both.
    // The save comes last and covers all three files.
    MigrateLeaderboard("highscores", "high_scores");
    MigrateLeaderboard("high_scores", "high_scores");
    MigrateLeaderboard("high_scores_2", "high_scores_2");
    Save(true);
}

void Profile::MigrateLeaderboard(std::string_view oldId, std::string_view newId) {
    const std::string folder = platform::Folders::PersistentDataPath();
    const std::string path = File::Combine(folder, std::string(oldId) + ".txt");
    // The usual case after a successful run, which has renamed the file to ".bak".
    if (!File::Exists(path)) return;

    // Only reports, in the log and in a text file beside the data; it undoes nothing, and the
    // caller decides whether to stop.
    auto fail = [&](const std::string& message) {
        const std::string text = "Failed to migrate leaderboard (" + std::string(oldId) + "): " + message;
        engine::Debug::LogError(text);
        File::WriteAllText(File::Combine(folder, "debugLog2.txt"), text);
    };

    Leaderboard_old old;
    // Leaves before any board is touched and with the file still in place, so the next run tries
    // it again.
    if (!old.Load(std::string(oldId))) return fail("unable to read " + path);
    if (old.SkippedLines() > 0)
        engine::Debug::LogWarning("Skipped " + std::to_string(old.SkippedLines()) + " malformed lines of old leaderboard " + path);

    auto board = m_leaderboards.find(newId);
    // Lookup works with the view directly because the table's comparator is transparent; only a
    // new board needs a real string as its key.
    if (board == m_leaderboards.end()) board = m_leaderboards.emplace(std::string(newId), Leaderboard{}).first;
    for (const auto& e : old.Entries())
        board->second.entries.push_back(std::make_shared<LeaderboardEntry>(e.name, e.score, e.rank, true));
    board->second.SortAndTrim();
    ++m_modifications;

    // Renamed once taken in; a board that stays behind is taken in again next time, which the
    // removal of equal entries makes harmless.
    const std::string bak = File::Combine(folder, std::string(oldId) + ".bak");
    // An earlier backup is removed first to free the name. If that fails, the move is not tried
    // and the text file stays where it was.
    if (!File::Delete(bak) || !File::Move(path, bak)) fail(File::LastError());
}

// ---------------------------------------------------------------- the 1.1 migration

void Profile::MigrateStartingSkierAndSlope() {
    MigrateEquippedItem("starting_skier", "CurrentStartingSkier");
    MigrateEquippedItem("slope", "CurrentTrail");
    // These two items are marked whatever the device recorded; the ones below need a positive play
    // count.
    SetInt("StartingSkier_Sleeping_viewed", 1);
    SetInt("StartingSkier_Sleeping_used", 1);
    SetInt("Slope_01_viewed", 1);
    SetInt("Slope_01_used", 1);
    for (const char* skier : {"StartingSkier_Penguin", "StartingSkier_Yeti", "StartingSkier_Eagle",
                              "StartingSkier_Snowmobile", "StartingSkier_Wolf", "StartingSkier_Rocket"})
        MigrateStartingSkierOrSlope(skier);
    // The old key and the item name differ in case here, so the one-name form used above would not
    // do.
    MigrateStartingSkierOrSlope("slope_02", "Slope_02");
}

void Profile::MigrateEquippedItem(std::string_view itemSetName, std::string_view oldIndexKey) {
    // The old index goes once it is taken in; a later run leaves the equipped item alone.
    if (!PlayerPrefs::HasKey(oldIndexKey)) return;
    const auto set = ProfileLinks::Get().items.itemSetNames(itemSetName);
    // Returning here or below keeps the old index, so a later run can still take it in.
    if (!set) return;
    if (set->items.empty()) {
        engine::Debug::LogError("Item set has no items: " + std::string(itemSetName));
        return;
    }
    const int last = int(set->items.size()) - 1;
    // Holds a stored index to the list: with three items, 7 becomes 2 and -1 becomes 0. The empty
    // list is ruled out above, as clamp needs its upper bound not to be below the lower.
    const int index = std::clamp(PlayerPrefs::GetInt(oldIndexKey, 0), 0, last);
    PlayerPrefs::DeleteKey(oldIndexKey);
    PlayerPrefs::SetString(set->currentKey, set->items[size_t(index)]);
}

void Profile::MigrateStartingSkierOrSlope(std::string_view oldPlayedKey, std::string_view itemName) {
    // A device preference, even one of zero, hides the profile's own value. A count of 3 for
    // "StartingSkier_Yeti" sets "StartingSkier_Yeti_viewed" and "StartingSkier_Yeti_used" to 1.
    const int played = PlayerPrefs::HasKey(oldPlayedKey) ? PlayerPrefs::GetInt(oldPlayedKey) : GetInt(oldPlayedKey);
    if (played <= 0) return;
    SetInt(std::string(itemName) + "_viewed", 1);
    SetInt(std::string(itemName) + "_used", 1);
}

// ---------------------------------------------------------------- device preferences

void Profile::MigrateInt(std::string_view key) {
    // Without this check a missing preference would overwrite the profile's value with a default.
    // Deleting the key afterwards makes the move happen once, so later runs leave newer profile
    // values alone.
    if (!PlayerPrefs::HasKey(key)) return;
    SetInt(key, PlayerPrefs::GetInt(key));
    PlayerPrefs::DeleteKey(key);
}

void Profile::MigrateFloat(std::string_view key) {
    if (!PlayerPrefs::HasKey(key)) return;
    SetFloat(key, PlayerPrefs::GetFloat(key));
    PlayerPrefs::DeleteKey(key);
}

void Profile::MigrateString(std::string_view key) {
    if (!PlayerPrefs::HasKey(key)) return;
    SetString(key, PlayerPrefs::GetString(key));
    PlayerPrefs::DeleteKey(key);
}

void Profile::UnmigrateString(std::string_view key) {
    auto it = m_stringValues.find(key);
    // Copies back to the preferences and keeps the profile's text; a key the profile lacks leaves
    // the preference untouched.
    if (it != m_stringValues.end()) PlayerPrefs::SetString(key, it->second.str);
}

void Profile::MigrateViewedKey(const std::string& viewedKey) {
    if (!PlayerPrefs::HasKey(viewedKey)) return;
    // The preference's presence is what counts; its value is not read.
    SetInt(viewedKey, 2);
    PlayerPrefs::DeleteKey(viewedKey);
}
