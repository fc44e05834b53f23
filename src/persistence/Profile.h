#pragma once
// One device's saved record: coins, integer, float and dated text tables, statistics, high-score
// boards, linked devices and the first install. Saved scrambled as "<udid>.profile" through the
// file store.
#include "persistence/BoardEntry.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ByteReader;
class ByteWriter;

class Profile {
public:
    template <class T>
    using Table = std::map<std::string, T, std::less<>>;

    struct TimestampedString {
        std::string str;
        int64_t date = 0;  // file time of the last change
    };

    class Stat {
    public:
        int32_t total = 0;
        int32_t sessionMax = 0;
        int32_t instanceMax = 0;
        int32_t sessionTotal = 0;  // per run; not stored in the record

        Stat() = default;
        explicit Stat(int32_t amount) : total(amount), sessionMax(amount), instanceMax(amount), sessionTotal(amount) {}
    };

    class StatGroup {
    public:
        Stat primary;  // over all variants
        Table<Stat> variants;
    };

    using LeaderboardEntry = BoardEntry;
    // One entry may stand on several boards (a profile and its merged view) at once.
    using Entry = std::shared_ptr<LeaderboardEntry>;

    class Leaderboard {
    public:
        static constexpr int MaxEntries = 5;
        std::vector<Entry> entries;  // best first
        // Sorts, drops entries equal in score, name and rank, and keeps the best five.
        void SortAndTrim();
    };

    // The tail of the record: values the publisher and channel code keep per device.
    struct Tail {
        int32_t reserved1 = 0;
        int32_t reserved2 = 0;
        int32_t countLook = 0;
        std::optional<std::string> showAdDate;
        int32_t twoCount = 0;
    };

    static constexpr int32_t CurrentVersion = 1;
    static const platform::DateTime MinNewInstallDate;  // 2012-10-25
    static const platform::DateTime OldInstallDate;     // a record without install information
    static constexpr const char* Extension = ".profile";

    Profile();
    explicit Profile(std::string udid);
    // The merged read view's starting point: the tables, statistics, boards (sharing their
    // entries), links, version and install date; no coins, not modified, no date.
    explicit Profile(const Profile& other);
    Profile& operator=(const Profile&) = delete;
    virtual ~Profile();

    virtual std::string ToString() const { return m_udid; }
    std::string ToShortString() const;

    // ---- properties ----
    const std::string& UDID() const { return m_udid; }
    void SetUDID(std::string udid) { m_udid = std::move(udid); }
    std::string SharedUUID() const { return GetString("shared_uuid"); }
    void SetSharedUUID(std::string_view id) { SetString("shared_uuid", id); }
    platform::DateTime FirstInstallDate() const { return m_firstInstallDate; }
    void SetFirstInstallDate(platform::DateTime date) { m_firstInstallDate = date; }
    int32_t FirstVersion() const { return m_firstVersion; }
    bool IsModified() const { return m_modifications > 0; }
    bool IsLive() const { return m_isLive; }
    void SetIsLive(bool live) { m_isLive = live; }
    platform::DateTime Date() const { return m_cloudDate; }
    void SetDate(platform::DateTime date) { m_cloudDate = date; }
    int32_t Coins() const { return m_coins; }
    // Counts a modification even when the value does not change.
    void SetCoins(int32_t coins);

    const Table<int32_t>& IntValues() const { return m_intValues; }
    const Table<float>& FloatValues() const { return m_floatValues; }
    const Table<TimestampedString>& StringValues() const { return m_stringValues; }
    const Table<StatGroup>& StatGroups() const { return m_statGroups; }
    const Table<Leaderboard>& Leaderboards() const { return m_leaderboards; }
    const std::vector<std::string>& OtherProfileUDIDs() const { return m_otherProfileUDIDs; }
    const Tail& RecordTail() const { return m_tail; }

    // ---- the device's tail values, shared by the whole process ----
    static int32_t TWOCount();
    static void SetTWOCount(int32_t value);
    static int32_t Count_look();
    static void SetCount_look(int32_t value);
    static const std::optional<std::string>& ShowAdDate();
    static void SetShowAdDate(std::string value);
    // The profile whose tail they are (the game state's own profile), or nullptr for none yet.
    static void SetDeviceProfile(Profile* profile);
    // No device profile and the tail values of a fresh process.
    static void ResetTailForTesting();

    // ---- key/value tables ----
    void SetInt(std::string_view key, int32_t value);
    int32_t GetInt(std::string_view key) const { return GetInt(key, 0); }
    int32_t GetInt(std::string_view key, int32_t defaultValue) const;
    void SetFloat(std::string_view key, float value);
    float GetFloat(std::string_view key) const;
    void SetString(std::string_view key, std::string_view value);
    std::string GetString(std::string_view key) const;
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    void LinkToOtherProfile(std::string_view udid);
    bool IsLinkedToOtherProfile(std::string_view udid) const;

    // ---- statistics ----
    void IncrementStat(std::string_view key, std::string_view variant, int32_t amount);
    static void IncrementStat(Stat& stat, int32_t amount);
    const Stat* GetStat(std::string_view key, std::string_view variant) const;
    int32_t GetStatTotal(std::string_view key, std::string_view variant) const;
    int32_t GetStatSessionMax(std::string_view key, std::string_view variant) const;
    int32_t GetStatInstanceMax(std::string_view key, std::string_view variant) const;
    void ResetAllStats() { m_statGroups.clear(); }
    void ResetStatSessionTotals();

    // ---- high scores ----
    bool IsHighScore(std::string_view id, float score) const;
    void AddHighScore(std::string_view id, Entry entry);
    Entry AddHighScore(std::string_view id, std::string name, float score, int32_t rank);
    // The board's entries, or nullptr when the board does not exist.
    const std::vector<Entry>* GetHighScoreEntries(std::string_view id) const;

    // ---- merge and migrations ----
    // Takes the larger numbers, the newer texts, the best statistics, the union of the boards and
    // links, the earliest install. Coins, identifier, date and live flag stay.
    void Merge(const Profile& other);
    void MergeStat(Stat& currentStat, const Stat& otherStat);
    void MigrateLeaderboards();
    void MigrateLeaderboard(std::string_view oldId, std::string_view newId);
    void MigrateStartingSkierAndSlope();
    void MigrateStartingSkierOrSlope(std::string_view itemName) { MigrateStartingSkierOrSlope(itemName, itemName); }
    void MigrateStartingSkierOrSlope(std::string_view oldPlayedKey, std::string_view itemName);
    void MigrateInt(std::string_view key);
    void MigrateFloat(std::string_view key);
    void MigrateString(std::string_view key);
    void UnmigrateString(std::string_view key);
    // A challenge with ViewedKey() and MigrateToProfile(Profile&).
    template <class Achievement>
    void MigrateAchievement(Achievement& achievement) {
        MigrateViewedKey(achievement.ViewedKey());
        achievement.MigrateToProfile(*this);
    }

    // ---- the file ----
    // Writes "<udid>.profile" through the file store; false (profile still modified) on failure.
    bool Save(bool saveToCloud = true);
    // The same off the frame: the record is encoded now and written by the file store's save writer.
    // The profile counts as saved meanwhile; a write that fails makes it modified again (reported
    // when the store next finishes or waits for its writes).
    static void SaveInBackground(const std::shared_ptr<Profile>& profile, bool saveToCloud = true);
    void WriteToStreamAndEncrypt(ByteWriter& stream) const;
    int64_t WriteToStream(ByteWriter& stream) const;
    static void Encrypt(std::string_view udid, std::span<uint8_t> data) { Obfuscate(udid, data); }
    static void Decrypt(std::string_view udid, std::span<uint8_t> data) { Obfuscate(udid, data); }
    static void Obfuscate(std::string_view udid, std::span<uint8_t> data);
    // The identifier's profile from the file store, or nullptr (failure logged). `whole`: see below.
    static std::shared_ptr<Profile> Load(const std::string& udid, bool preferLocal, bool* whole = nullptr);
    // Decodes a record, unscrambling `bytes` in place. nullptr with `error` empty: the record is
    // another identifier's; nullptr with `error` set: it is too short or breaks off in its required
    // fields. `whole` tells whether every section read whole: a profile that did not is damaged,
    // holds only part of what was saved, and must never be written over a copy that reads whole.
    static std::shared_ptr<Profile> Load(const std::string& udid, std::span<uint8_t> bytes, platform::DateTime cloudDate,
                                         bool isLive, std::string* error = nullptr, bool* whole = nullptr);
    // Everything behind the identifier; false when an optional section broke off (logged). Throws
    // StreamError when the required fields break off.
    static bool ReadProfile(Profile& profile, ByteReader& reader);

    // Changes since the last save; code that changes what the count cannot see raises it.
    int32_t m_modifications = 0;

private:
    void MigrateViewedKey(const std::string& viewedKey);
    void MigrateEquippedItem(std::string_view itemSetName, std::string_view oldIndexKey);
    static Tail& ProcessTail();

    std::string m_udid;
    int32_t m_coins = 0;
    Table<int32_t> m_intValues;
    Table<float> m_floatValues;
    Table<TimestampedString> m_stringValues;
    Table<StatGroup> m_statGroups;
    Table<Leaderboard> m_leaderboards;
    std::vector<std::string> m_otherProfileUDIDs;
    int32_t m_firstVersion = 0;
    platform::DateTime m_firstInstallDate;
    bool m_isLive = false;
    platform::DateTime m_cloudDate;  // MinValue: none
    Tail m_tail;
};
