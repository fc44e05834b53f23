/*
 * Holds a player's coins, key/value tables, statistics and score boards, and turns them into a
 * scrambled binary record and back. Setters change the tables and count modifications; Save and
 * SaveInBackground encode the record, hand it to the cloud file manager and clear that count. Load
 * unscrambles the bytes, checks the identifier and lets ReadProfile decode the rest, so
 * WriteToStream and ReadProfile must keep the same field order. The tail values are shared by the
 * process: they live in the device profile, or in a loose copy while none is set.
 */
#include "persistence/Profile.h"

#include "engine/Log.h"
#include "persistence/BinaryStream.h"
#include "persistence/CloudFileManager.h"
#include "persistence/ProfileLinks.h"
#include "persistence/SaveStatus.h"
#include "persistence/ScoreOrder.h"
#include "persistence/UUIDUtils.h"
#include "platform/File.h"
#include "platform/Folders.h"
#include "platform/Text.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

using platform::DateTime;

namespace {

constexpr const char* kDefaultUdid = "badf000d";
// The scramble walks the identifier from this character by this step.
constexpr size_t kScrambleStart = 7;
constexpr size_t kScrambleStep = 3;

// Smallest encoded sizes, which bound every count read from a record.
constexpr size_t kIntEntryBytes = 1 + 4;
constexpr size_t kFloatEntryBytes = 1 + 4;
// A key, a text and an int64 date: 10 bytes at least, when both strings are empty.
constexpr size_t kTextEntryBytes = 1 + 1 + 8;
// The name, the three int32 fields of the primary stat and the variant count: 17 bytes for a group
// without variants.
constexpr size_t kStatGroupBytes = 1 + 12 + 4;
constexpr size_t kStatVariantBytes = 1 + 12;
constexpr size_t kBoardBytes = 1 + 4;
// Name, score, rank and the submitted flag, in the order WriteToStream puts them.
constexpr size_t kBoardEntryBytes = 1 + 4 + 4 + 1;
constexpr size_t kIdentifierBytes = 1;

// Not owned. The destructor clears it, so it does not outlive the profile it points to.
Profile* g_deviceProfile = nullptr;
Profile::Tail g_looseTail;  // the process's tail values while no device profile is set

// Callers add in int64 first, so the sum cannot overflow before it is clamped: 2147483600 + 100
// becomes 2147483647.
int32_t Saturate(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }


// The running session total is left out, so only the best session survives a save. ReadStat must
// read the same three fields in the same order.
void WriteStat(ByteWriter& w, const Profile::Stat& s) {
    w.WriteInt32(s.total);
    w.WriteInt32(s.sessionMax);
    w.WriteInt32(s.instanceMax);
}

// Records list their keys in order, so each one usually goes at the end; a repeated key keeps
// the value read last.
template <class T>
void StoreInOrder(Profile::Table<T>& table, std::string key, T value) {
    const size_t before = table.size();
    // try_emplace leaves the value alone when the key is there already.
    auto it = table.try_emplace(table.end(), std::move(key), std::move(value));
    // An unchanged size means nothing was inserted, so the value has not been moved from and can
    // still replace the stored one.
    if (table.size() == before) it->second = std::move(value);
}

Profile::Stat ReadStat(ByteReader& r) {
    Profile::Stat s;
    s.total = r.ReadInt32();
    s.sessionMax = r.ReadInt32();
    s.instanceMax = r.ReadInt32();
    return s;
}

}  // namespace

const DateTime Profile::MinNewInstallDate(2012, 10, 25);
const DateTime Profile::OldInstallDate(2012, 4, 26);

// ---------------------------------------------------------------- entries and boards


void Profile::Leaderboard::SortAndTrim() {
    // Entries that compare equal keep the order they were added in, which the duplicate pass below
    // relies on.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a->CompareTo(b.get()) < 0; });
    // Erases the earlier of two equal neighbours and stays at the same index, so a run of equal
    // entries shrinks to the one added last. Writing i + 1 < size, not i < size - 1, keeps an
    // empty board from wrapping around.
    for (size_t i = 0; i + 1 < entries.size();) {
        if (entries[i]->CompareTo(entries[i + 1].get()) == 0)
            entries.erase(entries.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
    if (entries.size() > size_t(MaxEntries)) entries.resize(MaxEntries);
}

// ---------------------------------------------------------------- construction

Profile::Profile() : m_udid(kDefaultUdid), m_tail(ProcessTail()) {}

// Starts a profile as a new install. A device clock set before MinNewInstallDate gives that date
// instead. Load builds its profile here too, after which ReadProfile replaces the version and the
// date.
Profile::Profile(std::string udid)
    : m_udid(std::move(udid)),
      m_firstVersion(CurrentVersion),
      m_firstInstallDate(std::max(DateTime::UtcNow(), MinNewInstallDate)),
      m_tail(ProcessTail()) {}

Profile::Profile(const Profile& other)
    : m_udid(other.m_udid),
      m_intValues(other.m_intValues),
      m_floatValues(other.m_floatValues),
      m_stringValues(other.m_stringValues),
      m_statGroups(other.m_statGroups),
      m_leaderboards(other.m_leaderboards),
      m_otherProfileUDIDs(other.m_otherProfileUDIDs),
      m_firstVersion(other.m_firstVersion),
      m_firstInstallDate(other.m_firstInstallDate),
      m_tail(other.m_tail) {}

Profile::~Profile() {
    // The tail is kept aside before the device profile goes, so the process-wide values outlive it
    // and ProcessTail never follows a dead pointer.
    if (g_deviceProfile == this) {
        g_looseTail = m_tail;
        g_deviceProfile = nullptr;
    }
}

// ---------------------------------------------------------------- process-wide tail

Profile::Tail& Profile::ProcessTail() { return g_deviceProfile ? g_deviceProfile->m_tail : g_looseTail; }

// From here on the new profile's own tail supplies the process-wide values; they are not carried
// over from the old one. The outgoing tail goes to the loose copy, which is read again once the
// device profile is null.
void Profile::SetDeviceProfile(Profile* profile) {
    if (g_deviceProfile == profile) return;
    if (g_deviceProfile) g_looseTail = g_deviceProfile->m_tail;
    g_deviceProfile = profile;
}

// Drops the pointer without saving its tail, unlike SetDeviceProfile, so no value from before
// survives in the loose copy.
void Profile::ResetTailForTesting() {
    g_deviceProfile = nullptr;
    g_looseTail = Tail{};
}

int32_t Profile::TWOCount() { return ProcessTail().twoCount; }
// The tail setters do not raise the modification count, so they do not by themselves mark the
// profile as modified.
void Profile::SetTWOCount(int32_t value) { ProcessTail().twoCount = value; }
int32_t Profile::Count_look() { return ProcessTail().countLook; }
void Profile::SetCount_look(int32_t value) { ProcessTail().countLook = value; }
// The reference points into the current tail. It must not be kept across a change of device
// profile or the destruction of that profile.
const std::optional<std::string>& Profile::ShowAdDate() { return ProcessTail().showAdDate; }
void Profile::SetShowAdDate(std::string value) { ProcessTail().showAdDate = std::move(value); }

// ---------------------------------------------------------------- key/value tables

void Profile::SetCoins(int32_t coins) {
    // Counts as a modification even when the amount is the same, unlike the table setters below.
    m_coins = coins;
    ++m_modifications;
}

namespace {

// False when the key already held the value, so that an unchanged value is no modification.
template <class T>
bool Store(Profile::Table<T>& table, std::string_view key, T value) {
    auto it = table.find(key);
    if (it == table.end()) {
        table.emplace(std::string(key), value);
        return true;
    }
    // A NaN never equals itself, so storing one over another counts as a modification each time.
    if (it->second == value) return false;
    it->second = value;
    return true;
}

// The fallback is returned but not stored, so asking for a missing key leaves the table as it was.
template <class T>
T Lookup(const Profile::Table<T>& table, std::string_view key, T fallback) {
    auto it = table.find(key);
    return it != table.end() ? it->second : fallback;
}

}  // namespace

void Profile::SetInt(std::string_view key, int32_t value) {
    if (Store(m_intValues, key, value)) ++m_modifications;
}

int32_t Profile::GetInt(std::string_view key, int32_t defaultValue) const {
    return Lookup(m_intValues, key, defaultValue);
}

void Profile::SetFloat(std::string_view key, float value) {
    if (Store(m_floatValues, key, value)) ++m_modifications;
}

float Profile::GetFloat(std::string_view key) const { return Lookup(m_floatValues, key, 0.f); }

// Setting the same text again keeps its old date as well, so the date tells when the text last
// changed, not when it was last set.
void Profile::SetString(std::string_view key, std::string_view value) {
    auto it = m_stringValues.find(key);
    if (it != m_stringValues.end() && it->second.str == value) return;
    // The new text is copied before the old one is replaced, so the value may be a view into the
    // stored string.
    TimestampedString text{std::string(value), DateTime::UtcNow().ToFileTimeUtc()};
    if (it != m_stringValues.end())
        it->second = std::move(text);
    else
        m_stringValues.emplace(std::string(key), std::move(text));
    ++m_modifications;
}

std::string Profile::GetString(std::string_view key) const {
    auto it = m_stringValues.find(key);
    return it != m_stringValues.end() ? it->second.str : std::string();
}

bool Profile::HasKey(std::string_view key) const {
    return m_intValues.contains(key) || m_floatValues.contains(key) || m_stringValues.contains(key);
}

// The three tables are independent, so one key may sit in several of them. Each removal counts as
// its own modification, and a key found nowhere counts none.
void Profile::DeleteKey(std::string_view key) {
    if (auto it = m_intValues.find(key); it != m_intValues.end()) m_intValues.erase(it), ++m_modifications;
    if (auto it = m_floatValues.find(key); it != m_floatValues.end()) m_floatValues.erase(it), ++m_modifications;
    if (auto it = m_stringValues.find(key); it != m_stringValues.end()) m_stringValues.erase(it), ++m_modifications;
}

// Score boards, linked identifiers and the install details are not touched. The modification is
// counted even if the profile was already empty.
void Profile::DeleteAll() {
    m_coins = 0;
    m_intValues.clear();
    m_floatValues.clear();
    m_stringValues.clear();
    m_statGroups.clear();
    ++m_modifications;
}

// Keeps the list free of duplicates; linking the same identifier again is no modification.
void Profile::LinkToOtherProfile(std::string_view udid) {
    if (IsLinkedToOtherProfile(udid)) return;
    m_otherProfileUDIDs.emplace_back(udid);
    ++m_modifications;
}

bool Profile::IsLinkedToOtherProfile(std::string_view udid) const {
    return std::find(m_otherProfileUDIDs.begin(), m_otherProfileUDIDs.end(), udid) != m_otherProfileUDIDs.end();
}

std::string Profile::ToShortString() const {
    std::string s = m_udid;
    s += m_isLive ? " [live @ " + m_cloudDate.ToShortString() + "]\n" : "\n";
    s += "Coins: " + std::to_string(m_coins) + "\n";
    s += "Installed: " + m_firstInstallDate.ToShortString() + " (" + std::to_string(m_firstVersion) + ")\n";
    if (const std::string shared = SharedUUID(); !shared.empty()) s += "SharedID: " + shared + "\n";
    s += "Model: " + GetString("device_model") + "\n";
    return s;
}

// ---------------------------------------------------------------- statistics

void Profile::IncrementStat(std::string_view key, std::string_view variant, int32_t amount) {
    // Each call counts twice, once in the group's primary stat and once in the variant's, so the
    // primary holds the sum over the variants. An empty variant name gets an entry of its own,
    // though GetStat answers an empty name with the primary.
    auto group = m_statGroups.find(key);
    if (group != m_statGroups.end()) {
        IncrementStat(group->second.primary, amount);
    } else {
        group = m_statGroups.emplace(std::string(key), StatGroup{}).first;
        group->second.primary = Stat(amount);
    }
    auto& variants = group->second.variants;
    if (auto v = variants.find(variant); v != variants.end())
        IncrementStat(v->second, amount);
    else
        variants.emplace(std::string(variant), Stat(amount));
    ++m_modifications;
}

// Example: with total 10, session total 4, session maximum 6 and instance maximum 3, an amount of
// 4 gives total 14, session total 8, session maximum 8 and instance maximum 4.
void Profile::IncrementStat(Stat& stat, int32_t amount) {
    // Held at the int32 limits rather than wrapping.
    stat.total = Saturate(int64_t(stat.total) + amount);
    stat.sessionTotal = Saturate(int64_t(stat.sessionTotal) + amount);
    if (stat.sessionTotal > stat.sessionMax) stat.sessionMax = stat.sessionTotal;
    if (amount > stat.instanceMax) stat.instanceMax = amount;
}

// The pointer leads into the profile's own table, so it must not be used after DeleteAll. The
// three getters below turn a missing stat into 0.
const Profile::Stat* Profile::GetStat(std::string_view key, std::string_view variant) const {
    auto group = m_statGroups.find(key);
    if (group == m_statGroups.end()) return nullptr;
    if (variant.empty()) return &group->second.primary;
    auto v = group->second.variants.find(variant);
    return v != group->second.variants.end() ? &v->second : nullptr;
}

int32_t Profile::GetStatTotal(std::string_view key, std::string_view variant) const {
    const Stat* s = GetStat(key, variant);
    return s ? s->total : 0;
}

int32_t Profile::GetStatSessionMax(std::string_view key, std::string_view variant) const {
    const Stat* s = GetStat(key, variant);
    return s ? s->sessionMax : 0;
}

int32_t Profile::GetStatInstanceMax(std::string_view key, std::string_view variant) const {
    const Stat* s = GetStat(key, variant);
    return s ? s->instanceMax : 0;
}

// Begins a new session: totals and maxima stay, so the next session has to pass the old maximum to
// raise it. No modification is counted, since session totals are not in the record.
void Profile::ResetStatSessionTotals() {
    for (auto& [name, group] : m_statGroups) {
        group.primary.sessionTotal = 0;
        for (auto& [variant, stat] : group.variants) stat.sessionTotal = 0;
    }
}

// ---------------------------------------------------------------- high scores

bool Profile::IsHighScore(std::string_view id, float score) const {
    auto board = m_leaderboards.find(id);
    // A board that does not exist yet or still has room takes any score, even 0.
    if (board == m_leaderboards.end() || board->second.entries.size() < size_t(Leaderboard::MaxEntries)) return true;
    for (const Entry& e : board->second.entries)
        if (score > e->score) return true;
    // On a full board a score must beat at least one entry outright: where the lowest is 10,
    // another 10 is refused and 11 gets in.
    return false;
}

// The entry may be trimmed off again at once if it ranks too low; the modification is counted
// either way. The entry must not be null, as the sort and the writer dereference it.
void Profile::AddHighScore(std::string_view id, Entry entry) {
    auto board = m_leaderboards.find(id);
    if (board == m_leaderboards.end()) board = m_leaderboards.emplace(std::string(id), Leaderboard{}).first;
    board->second.entries.push_back(std::move(entry));
    board->second.SortAndTrim();
    ++m_modifications;
}

Profile::Entry Profile::AddHighScore(std::string_view id, std::string name, float score, int32_t rank) {
    // Names come from the player and the preferences file: cut and cleaned here, where they enter
    // the boards, so a long one cannot grow every entry and the record past what a load reads.
    auto entry = std::make_shared<LeaderboardEntry>(platform::Text::CleanLine(name, LeaderboardEntry::kMaxNameLength), score,
                                                    rank, false);
    // The board and the caller share one entry object, so a later change to the returned entry
    // shows on the board. It is returned even when the board did not keep it.
    AddHighScore(id, entry);
    return entry;
}

// Returns nullptr for an unknown board. Adding a score reorders and may erase entries, so
// positions in the list should not be kept across AddHighScore.
const std::vector<Profile::Entry>* Profile::GetHighScoreEntries(std::string_view id) const {
    auto board = m_leaderboards.find(id);
    return board != m_leaderboards.end() ? &board->second.entries : nullptr;
}

// ---------------------------------------------------------------- the record

void Profile::Obfuscate(std::string_view udid, std::span<uint8_t> data) {
    // XORs each byte with one character of the identifier, so a second run with the same
    // identifier gives the original back. An identifier of 8 characters is walked at 7, then 0, 3,
    // 6, 0, 3, 6 and so on; one of 7 or fewer starts at 0. An empty one leaves the data as it is.
    if (udid.empty()) return;
    size_t at = kScrambleStart < udid.size() ? kScrambleStart : 0;
    for (uint8_t& b : data) {
        b ^= uint8_t(udid[at]);
        at += kScrambleStep;
        if (at >= udid.size()) at = 0;
    }
}

void Profile::WriteToStreamAndEncrypt(ByteWriter& stream) const {
    WriteToStream(stream);
    // Scrambles the whole buffer, including the unused zeros behind the record, so they turn back
    // into zeros when the file is decrypted.
    Encrypt(m_udid, stream.Buffer());
}

int64_t Profile::WriteToStream(ByteWriter& w) const {
    // Written as bare characters without a length, because Load already knows the identifier it
    // expects and reads just that many bytes.
    w.WriteBytes(m_udid);
    w.WriteInt32(m_coins);
    w.WriteInt32(int32_t(m_intValues.size()));
    for (const auto& [key, value] : m_intValues) {
        w.WriteString(key);
        w.WriteInt32(value);
    }
    w.WriteInt32(int32_t(m_floatValues.size()));
    for (const auto& [key, value] : m_floatValues) {
        w.WriteString(key);
        w.WriteFloat(value);
    }
    w.WriteInt32(int32_t(m_stringValues.size()));
    for (const auto& [key, text] : m_stringValues) {
        w.WriteString(key);
        w.WriteString(text.str);
        w.WriteInt64(text.date);
    }

    try {
        // From here on come the sections ReadProfile treats as optional. A new field belongs at
        // the very end, or records already on disk would be read out of step.
        w.WriteInt32(int32_t(m_statGroups.size()));
        for (const auto& [name, group] : m_statGroups) {
            w.WriteString(name);
            WriteStat(w, group.primary);
            w.WriteInt32(int32_t(group.variants.size()));
            for (const auto& [variant, stat] : group.variants) {
                w.WriteString(variant);
                WriteStat(w, stat);
            }
        }
        w.WriteInt32(int32_t(m_leaderboards.size()));
        for (const auto& [id, board] : m_leaderboards) {
            w.WriteString(id);
            w.WriteInt32(int32_t(board.entries.size()));
            for (const Entry& e : board.entries) {
                w.WriteString(e->name);
                w.WriteFloat(e->score);
                w.WriteInt32(e->rank);
                w.WriteBool(e->isSubmitted);
            }
        }
        w.WriteInt32(int32_t(m_otherProfileUDIDs.size()));
        for (const std::string& id : m_otherProfileUDIDs) w.WriteString(id);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Failed to write extended profile data: ") + e.what());
        return w.Length();
    }

    try {
        w.WriteInt32(m_firstVersion);
        w.WriteInt64(m_firstInstallDate.ToFileTimeUtc());
    } catch (const std::exception& e) {
        engine::Debug::LogError("Failed to write install info: " + m_firstInstallDate.ToShortString() + ", " + e.what());
        return w.Length();
    }

    // The reserved values are carried through unread, which keeps the fields behind them at their
    // places in the record.
    w.WriteInt32(m_tail.reserved1);
    w.WriteInt32(m_tail.reserved2);
    w.WriteInt32(m_tail.countLook);
    // An unset date is written as an empty text, so after a load it is set but empty.
    w.WriteString(m_tail.showAdDate.value_or(std::string()));
    w.WriteInt32(m_tail.twoCount);
    return w.Length();
}

namespace {
// A record the next load would refuse is never written: the file there stays as it was.
void RefuseOversized(const ByteWriter& stream) {
    // Measures the whole buffer rather than the record's length, since the whole buffer is what
    // goes into the file.
    if (stream.Buffer().size() > CloudFileManager::kMaxFileBytes)
        throw StreamError(fmt::format("the record of {} bytes is larger than a profile file may be ({} bytes)",
                                      stream.Buffer().size(), CloudFileManager::kMaxFileBytes));
}
}  // namespace

bool Profile::Save(bool saveToCloud) {
    ByteWriter stream;
    try {
        WriteToStreamAndEncrypt(stream);
        RefuseOversized(stream);
    } catch (const std::exception& e) {
        engine::Debug::LogError("Error saving profile (" + m_udid + "): " + e.what());
        SaveStatus::Failed("profile " + m_udid, e.what());
        return false;
    }
    // Works on a copy, so a failed write leaves the profile's own cloud date unchanged.
    DateTime date = m_cloudDate;
    bool savedToCloud = false;
    if (!CloudFileManager::WriteAllBytes(m_udid + Extension, stream.Buffer(), saveToCloud, date, savedToCloud)) {
        // Still modified: the next save point tries again.
        engine::Debug::LogError("Error saving profile (" + m_udid + "): " + CloudFileManager::LastError());
        SaveStatus::Failed("profile " + m_udid, CloudFileManager::LastError());
        return false;
    }
    m_cloudDate = date;
    m_modifications = 0;
    m_isLive = saveToCloud;
    SaveStatus::Saved("profile " + m_udid);
    return true;
}

// The record is encoded before this returns, so later changes to the profile do not reach the
// bytes being written. The callback holds the shared pointer, which keeps the profile alive until
// the write has finished.
void Profile::SaveInBackground(const std::shared_ptr<Profile>& profile, bool saveToCloud) {
    ByteWriter stream;
    try {
        profile->WriteToStreamAndEncrypt(stream);
        RefuseOversized(stream);
    } catch (const std::exception& e) {
        engine::Debug::LogError("Error saving profile (" + profile->m_udid + "): " + e.what());
        SaveStatus::Failed("profile " + profile->m_udid, e.what());
        return;
    }
    // The count is cleared now, not in the callback, so changes made during the write are counted
    // apart. With 5 changes saved and 2 more made meanwhile, success leaves 2 and failure puts it
    // back to 7.
    const int32_t saved = profile->m_modifications;
    profile->m_modifications = 0;
    CloudFileManager::WriteAllBytesInBackground(
        profile->m_udid + Extension, {stream.Buffer().begin(), stream.Buffer().end()},
        [profile, saved, saveToCloud](bool written) {
            if (written) {
                profile->m_isLive = saveToCloud;
                SaveStatus::Saved("profile " + profile->m_udid);
                return;
            }
            // Still modified: the next save point tries again.
            profile->m_modifications += saved;
            engine::Debug::LogError("Error saving profile (" + profile->m_udid + "): " + CloudFileManager::LastError());
            SaveStatus::Failed("profile " + profile->m_udid, CloudFileManager::LastError());
        });
}

// Returns nullptr both for a file that could not be read and for one that does not decode. The
// whole flag turns true only when the record decoded without any damage, so a profile can come
// back with it false.
std::shared_ptr<Profile> Profile::Load(const std::string& udid, bool preferLocal, bool* whole) {
    if (whole) *whole = false;
    DateTime cloudDate;
    bool isCloudFile = false;
    auto bytes = CloudFileManager::ReadAllBytes(udid + Extension, preferLocal, cloudDate, isCloudFile);
    if (!bytes) return nullptr;
    std::string error;
    auto profile = Load(udid, *bytes, cloudDate, isCloudFile, &error, whole);
    // An identifier mismatch sets no error text: Load below has logged it already, and the null
    // profile falls through to the return.
    if (!error.empty()) {
        const std::string text = "Error loading profile (" + udid + "): " + error;
        platform::File::WriteAllText(platform::File::Combine(platform::Folders::PersistentDataPath(), "debugLog.txt"), text);
        engine::Debug::LogError(text);
        return nullptr;
    }
    return profile;
}

// Decrypts the caller's bytes in place, so the same buffer cannot be passed in a second time.
std::shared_ptr<Profile> Profile::Load(const std::string& udid, std::span<uint8_t> bytes, DateTime cloudDate, bool isLive,
                                       std::string* error, bool* whole) {
    if (error) error->clear();
    if (whole) *whole = false;
    // Shorter than its identifier: nothing here names another device.
    if (bytes.size() < udid.size()) {
        if (error) *error = fmt::format("The record of {} bytes is too short to hold its identifier.", bytes.size());
        return nullptr;
    }
    Decrypt(udid, bytes);
    ByteReader reader(bytes);
    // The identifier is also the scramble key, so a record made for another device comes out as
    // different characters here and is refused before any field is read.
    const std::string stored = reader.ReadUpTo(udid.size());
    if (stored != udid) {
        engine::Debug::LogError("UDID mismatch: " + udid + ", " + stored);
        return nullptr;
    }
    auto profile = std::make_shared<Profile>(udid);
    try {
        const bool readWhole = ReadProfile(*profile, reader);
        if (whole) *whole = readWhole;
    } catch (const std::exception& e) {
        // Only damage in the required part, or an exception outside the optional sections' own
        // handlers, gets here; the half-filled profile is dropped.
        if (error) *error = e.what();
        return nullptr;
    }
    profile->m_cloudDate = cloudDate;
    profile->m_isLive = isLive;
    return profile;
}

// Fills the profile and returns whether the record was complete and plausible. Damage in the coins
// or the key/value tables throws, while damage in an optional section is logged and leaves what
// was read so far.
bool Profile::ReadProfile(Profile& p, ByteReader& r) {
    // Stand for a record that ends before its install details, replacing the new-install values
    // the constructor set.
    p.m_firstVersion = 0;
    p.m_firstInstallDate = OldInstallDate;

    bool whole = true;
    auto broken = [&](const char* failure, const std::string& message) {
        engine::Debug::LogError(failure + message);
        whole = false;
    };
    // A value no save of the game writes: the record is read on as it stands, but it is not whole,
    // so it is never trusted over another copy (a flipped bit in a length reads on out of step).
    bool outOfRange = false;  // told once: a record read out of step meets many
    auto expect = [&](bool inRange, const char* what) {
        if (inRange) return;
        whole = false;
        // The exchange hands back the old flag while setting it, so only the first bad value is
        // logged; each one still clears whole above.
        if (!std::exchange(outOfRange, true)) engine::Debug::LogError(std::string("Profile record holds a value out of range: ") + what);
    };
    auto key = [&] {
        std::string text = r.ReadString();
        expect(platform::Text::IsUtf8(text), "a key that is not UTF-8");
        return text;
    };
    auto fileTime = [&](int64_t t) {
        return t >= DateTime::MinValue.ToFileTimeUtc() && t <= DateTime::MaxValue.ToFileTimeUtc();
    };

    // Required: a record that breaks off in here does not decode.
    p.m_coins = r.ReadInt32();
    // The entry size lets the count be held against the bytes left: 50 bytes cannot hold more than
    // 10 entries of 5 bytes.
    for (int32_t n = r.ReadCount(kIntEntryBytes); n > 0; --n) {
        // Read in a statement of its own, because C++ does not fix the order in which call
        // arguments are evaluated and the key comes before its value in the record.
        std::string name = key();
        StoreInOrder(p.m_intValues, std::move(name), r.ReadInt32());
    }
    for (int32_t n = r.ReadCount(kFloatEntryBytes); n > 0; --n) {
        std::string name = key();
        StoreInOrder(p.m_floatValues, std::move(name), r.ReadFloat());
    }
    for (int32_t n = r.ReadCount(kTextEntryBytes); n > 0; --n) {
        std::string name = key();
        TimestampedString text;
        text.str = r.ReadString();
        text.date = r.ReadInt64();
        expect(platform::Text::IsUtf8(text.str), "a text that is not UTF-8");
        expect(fileTime(text.date), "a text's date");
        StoreInOrder(p.m_stringValues, std::move(name), std::move(text));
    }

    // Optional sections: a record may end before any of them (an older, shorter record), but
    // one that starts and breaks off is damage. Each is logged, and the next is read from there.
    // Whether the section starts here; a count cut short ends the record as broken.
    auto starts = [&](const char* failure) {
        // Each section opens with a 4-byte field. No bytes left is a proper end of an older
        // record; 1 to 3 bytes mean it was cut off.
        if (r.Remaining() >= 4) return true;
        if (r.Remaining() > 0) broken(failure, fmt::format("the record ends {} bytes into the count.", r.Remaining()));
        return false;
    };

    if (!starts("Failed to load stats: ")) return whole;
    try {
        for (int32_t n = r.ReadCount(kStatGroupBytes); n > 0; --n) {
            std::string name = key();
            StatGroup group;
            group.primary = ReadStat(r);
            for (int32_t v = r.ReadCount(kStatVariantBytes); v > 0; --v) {
                std::string variant = key();
                group.variants[std::move(variant)] = ReadStat(r);
            }
            // Stored only once all its variants are read, so a group that breaks off midway is
            // left out while the groups before it stay.
            p.m_statGroups[std::move(name)] = std::move(group);
        }
    } catch (const std::exception& e) {
        broken("Failed to load stats: ", e.what());
    }

    if (!starts("Failed to load leaderboards: ")) return whole;
    try {
        for (int32_t n = r.ReadCount(kBoardBytes); n > 0; --n) {
            std::string id = key();
            Leaderboard board;
            const int32_t entries = r.ReadCount(kBoardEntryBytes);
            // Surplus entries are still read, because skipping them would put the reader out of
            // step for everything behind this board.
            expect(entries <= Leaderboard::MaxEntries, "a board of more entries than a board keeps");
            for (int32_t e = entries; e > 0; --e) {
                auto entry = std::make_shared<LeaderboardEntry>();
                entry->name = r.ReadString();
                entry->score = r.ReadFloat();
                entry->rank = r.ReadInt32();
                const uint8_t submitted = r.ReadByte();
                entry->isSubmitted = submitted != 0;
                expect(std::isfinite(entry->score), "a score that is not a number");
                expect(submitted <= 1, "a flag that is neither 0 nor 1");
                board.entries.push_back(std::move(entry));
            }
            p.m_leaderboards[std::move(id)] = std::move(board);
        }
    } catch (const std::exception& e) {
        broken("Failed to load leaderboards: ", e.what());
    }

    if (!starts("Failed to extended profile data: ")) return whole;
    try {
        for (int32_t n = r.ReadCount(kIdentifierBytes); n > 0; --n) {
            p.m_otherProfileUDIDs.push_back(r.ReadString());
            // An identifier that fails the check stays in the list; it only costs the record its
            // whole mark.
            expect(UUIDUtils::IsValid(p.m_otherProfileUDIDs.back()), "a linked device identifier");
        }
    } catch (const std::exception& e) {
        broken("Failed to extended profile data: ", e.what());
    }

    if (!starts("Failed to load install info: ")) return whole;
    p.m_firstVersion = r.ReadInt32();
    expect(p.m_firstVersion >= 0 && p.m_firstVersion <= CurrentVersion, "the first version");
    // A record may end right after the version and still be whole; the date then stays
    // OldInstallDate.
    if (r.Remaining() == 0) return whole;
    if (r.Remaining() < 8) {
        broken("Failed to load install info: ", fmt::format("the record ends {} bytes into the install date.", r.Remaining()));
        return whole;
    }
    const int64_t installed = r.ReadInt64();
    expect(fileTime(installed), "the install date");
    p.m_firstInstallDate = DateTime::FromFileTimeUtc(installed);

    // The tail: each field only while it fits; the rest keep their values.
    Tail& t = p.m_tail;
    // Unlike the sections above, a tail that stops early is not logged as damage. Fields not
    // reached keep the process's values, which the constructor copied in.
    if (r.Remaining() < 4) return whole;
    t.reserved1 = r.ReadInt32();
    if (r.Remaining() < 4) return whole;
    t.reserved2 = r.ReadInt32();
    if (r.Remaining() < 4) return whole;
    t.countLook = r.ReadInt32();
    if (r.Remaining() < 1) return whole;
    try {
        t.showAdDate = r.ReadString();
    } catch (const StreamError&) {
        return whole;
    }
    if (r.Remaining() < 4) return whole;
    const int32_t twoCount = r.ReadInt32();
    // The number is read on every channel to keep the reader in step, but only channel 13 takes it
    // over; elsewhere the value from the process tail stays.
    if (ProfileLinks::Get().buildChannel() == 13) t.twoCount = twoCount;
    // The file is the write buffer: behind the record there are only the zeros it was allocated with.
    while (r.Remaining() > 0)
        if (r.ReadByte() != 0) {
            // One non-zero byte is enough to take the whole mark away, so the search stops there.
            expect(false, "bytes behind the end of the record");
            break;
        }
    return whole;
}
