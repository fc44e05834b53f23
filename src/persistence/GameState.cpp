/*
 * Holds this device's profile, a merged view that adds the other devices' profiles, and the cycle
 * that loads and saves them, all in one process-wide state. At first the merged view is the same
 * object as the device's profile; the first other profile found turns it into a separate copy, and
 * from then on shared values are written to both and read from the copy. Coins stay apart: this
 * device's own count plus a running sum for the others. Cloud notices only mark a load as
 * requested, and Load or Synchronise carries it out. Before the first load, key/value operations
 * log an error and give back a default.
 */
#include "persistence/GameState.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "persistence/CloudFileManager.h"
#include "persistence/SaveStatus.h"
#include "persistence/ScoreOrder.h"
#include "persistence/UUIDUtils.h"
#include "platform/DeviceInfo.h"
#include "platform/File.h"
#include "platform/Folders.h"
#include "platform/PlayerPrefs.h"
#include "persistence/GameStateKeys.h"

#include <algorithm>
#include <climits>

using platform::DateTime;
using platform::File;

GameState::SimpleDelegate GameState::OnLoadRequested;
GameState::SimpleDelegate GameState::OnSynchronise;

namespace {

struct State {
    engine::Ref<GameState> instance;
    // Null until the first load; Loaded() tests this before an operation touches a profile.
    std::shared_ptr<Profile> persistent;
    // The same pointer as persistent until ProcessProfile merges another device's record. Code
    // that changes both must compare the two first.
    std::shared_ptr<Profile> temp;
    // Keyed by the identifier in the file's name. An entry is replaced when its file turns out to
    // be newer.
    GameState::ProfileMap others;
    GameState::ProfileMap invalid;
    // The sum of the coins of the profiles in others. It has to change together with that map, or
    // CoinCount counts a device twice or not at all.
    int32_t otherCoins = 0;
    // Starts true so that the first Load does its work without anyone asking for it.
    bool isLoadRequested = true;
    bool isFirstCreated = false;
    bool itemMigrationPending = false;
};

// A local static is built at first use, so callers do not depend on the order in which the globals
// of other files are set up.
State& S() {
    static State state;
    return state;
}

// The sum is formed in 64 bits and then clamped, so it cannot wrap: 2147483647 + 1 stays
// 2147483647.
int32_t AddSaturated(int32_t a, int32_t b) { return int32_t(std::clamp<int64_t>(int64_t(a) + b, INT32_MIN, INT32_MAX)); }

// The profiles a write goes to: this device's, then the merged view when it is a separate copy.
template <class F>
void ForBoth(F&& f) {
    State& s = S();
    f(*s.persistent);
    // Without the comparison a shared object would be changed twice: a stat raised by 5 would grow
    // by 10.
    if (s.temp && s.temp != s.persistent) f(*s.temp);
}

// Key/value operations before the first load have no profile to work on.
bool Loaded(std::string_view operation, std::string_view key = {}) {
    if (S().persistent) return true;
    engine::Debug::LogError("GameState." + std::string(operation) + " before the profile was loaded: " + std::string(key));
    return false;
}

// Falls back to the device's profile without a null check, so callers ask Loaded() first.
const Profile& ReadView() { return S().temp ? *S().temp : *S().persistent; }

// Migrations and the device identifier live in the device preferences.
void SavePreferences() {
    if (platform::PlayerPrefs::Save())
        SaveStatus::Saved("device preferences");
    else
        SaveStatus::Failed("device preferences", File::LastError());
}

// A copy of a file that cannot be read or decoded, or reads only in part, stays beside it under a
// name of its own, out of the profile listing.
void SetAside(const std::string& path) {
    if (const auto aside = File::SetAside(path, "bad"))
        engine::Debug::LogWarning("Damaged profile kept as: " + *aside);
    else
        engine::Debug::LogError("Failed to set aside damaged profile: " + path + ", " + File::LastError());
}

// A record decoded, with a record that breaks off logged as a load failure.
std::shared_ptr<Profile> Decode(const std::string& udid, std::span<uint8_t> bytes, DateTime date, bool live,
                                bool* whole = nullptr) {
    // An error and a profile can come back together when a record breaks off. Callers that need a
    // complete record must look at whole, not only at the pointer.
    std::string error;
    auto profile = Profile::Load(udid, bytes, date, live, &error, whole);
    if (!error.empty()) engine::Debug::LogError("Error loading profile (" + udid + "): " + error);
    return profile;
}

}  // namespace

// ---------------------------------------------------------------- the component

GameState* GameState::Instance() { return S().instance.Get(); }

void GameState::Awake() {
    // The component that woke last is the instance.
    S().instance = this;
    engine::DontDestroyOnLoad(&gameObject());
    CloudFileManager::OnFileUpdated.Add(this, &GameState::OnFileUpdated);
    CloudFileManager::OnFilePendingDownload.Add(this, &GameState::OnFilePendingDownload);
}

void GameState::OnDestroy() {
    CloudFileManager::OnFileUpdated.Remove(this, &GameState::OnFileUpdated);
    CloudFileManager::OnFilePendingDownload.Remove(this, &GameState::OnFilePendingDownload);
    // Cleared only while it still points here, so that destroying an older component does not
    // unregister a newer one.
    if (S().instance.Get() == this) S().instance.Reset();
}

void GameState::RequestLoad(bool sendEvent) {
    State& s = S();
    // While a load is already pending nothing more happens, and the event is not raised again even
    // when sendEvent is true.
    if (s.isLoadRequested) return;
    s.isLoadRequested = true;
    if (sendEvent && OnLoadRequested.HasSubscribers()) OnLoadRequested();
}

void GameState::OnFileUpdated(const std::string& fileName, DateTime cloudDate) {
    State& s = S();
    if (!s.persistent) return;
    const std::string name = File::GetFileNameWithoutExtension(fileName);
    if (name == s.persistent->UDID()) {
        // Only a cloud copy newer than the profile in memory is worth a load; equal dates count as
        // already known.
        if (cloudDate > s.persistent->Date()) RequestLoad(true);
    } else if (auto other = s.others.find(name); other != s.others.end()) {
        if (cloudDate > other->second->Date()) {
            RequestLoad(true);
            other->second->SetIsLive(false);
        }
    } else {
        // The name belongs to no profile held here, so a load is needed to pick it up. For a name
        // listed as invalid the request is made without the event.
        RequestLoad(!s.invalid.contains(name));
    }
}

void GameState::OnFilePendingDownload(const std::string& fileName) {
    State& s = S();
    // The key carries the whole file name as received. A value of 1 in this device's own profile
    // orders the deletion.
    const std::string key = "cmd_delete_" + fileName;
    if (!s.persistent || s.persistent->GetInt(key) != 1) return;
    engine::Debug::LogWarning("Delete command for: " + fileName);
    CloudFileManager::Delete(fileName, true);
    // Back to 0, so that the next notice for the same file does not delete it again.
    s.persistent->SetInt(key, 0);
}

// ---------------------------------------------------------------- properties

bool GameState::IsInstantiated() { return S().persistent != nullptr; }
bool GameState::IsLoadRequested() { return S().isLoadRequested; }
bool GameState::IsFirstCreated() { return S().isFirstCreated; }
const std::shared_ptr<Profile>& GameState::PersistentProfile() { return S().persistent; }
const std::shared_ptr<Profile>& GameState::TempProfile() { return S().temp; }
const GameState::ProfileMap& GameState::OtherProfiles() { return S().others; }
const GameState::ProfileMap& GameState::InvalidProfiles() { return S().invalid; }

void GameState::SetPersistentProfile(std::shared_ptr<Profile> profile) {
    State& s = S();
    // A merged view that was the old profile itself follows it.
    if (s.temp == s.persistent) s.temp = profile;
    // Assigned after the comparison above, which needs the old pointer: done earlier, a shared
    // merged view would pass for a separate copy and keep the old profile.
    s.persistent = std::move(profile);
    // Only a raw pointer is handed over; the state's shared pointer keeps the profile alive.
    Profile::SetDeviceProfile(s.persistent.get());
}

void GameState::ResetForTesting() {
    State& s = S();
    Profile::ResetTailForTesting();
    s.persistent.reset();
    s.temp.reset();
    s.others.clear();
    s.invalid.clear();
    s.otherCoins = 0;
    s.isLoadRequested = true;
    s.isFirstCreated = false;
    s.itemMigrationPending = false;
    OnLoadRequested.Clear();
    OnSynchronise.Clear();
}

// ---------------------------------------------------------------- key/value operations

void GameState::SetInt(std::string_view key, int32_t value) {
    if (Loaded("SetInt", key)) ForBoth([&](Profile& p) { p.SetInt(key, value); });
}

int32_t GameState::GetInt(std::string_view key, int32_t defaultValue) {
    return Loaded("GetInt", key) ? ReadView().GetInt(key, defaultValue) : defaultValue;
}

void GameState::SetFloat(std::string_view key, float value) {
    if (Loaded("SetFloat", key)) ForBoth([&](Profile& p) { p.SetFloat(key, value); });
}

float GameState::GetFloat(std::string_view key) { return Loaded("GetFloat", key) ? ReadView().GetFloat(key) : 0.f; }

void GameState::SetString(std::string_view key, std::string_view value) {
    if (Loaded("SetString", key)) ForBoth([&](Profile& p) { p.SetString(key, value); });
}

std::string GameState::GetString(std::string_view key) {
    return Loaded("GetString", key) ? ReadView().GetString(key) : std::string();
}

bool GameState::HasKey(std::string_view key) { return Loaded("HasKey", key) && ReadView().HasKey(key); }

void GameState::DeleteKey(std::string_view key) {
    if (Loaded("DeleteKey", key)) ForBoth([&](Profile& p) { p.DeleteKey(key); });
}

void GameState::IncrementCoinCount(int32_t amount) {
    // Written on the stack: coins are counted many times a run.
    char line[48];
    const auto written = fmt::format_to_n(line, sizeof line, "Saving my coin count: {}", amount);
    // format_to_n reports the length the full text would have had, which can exceed the buffer, so
    // the view is cut to the buffer's size.
    engine::Debug::Log(std::string_view(line, std::min(written.size, sizeof line)));
    if (!Loaded("IncrementCoinCount")) return;
    // Coins go to this device's profile alone, not through ForBoth, because CoinCount adds the
    // other devices' share itself.
    Profile& p = *S().persistent;
    p.SetCoins(AddSaturated(p.Coins(), amount));
}

int32_t GameState::CoinCount() {
    if (!Loaded("CoinCount")) return 0;
    // With 120 coins here and 30 on the other devices this gives 150. The merged view's own coin
    // value is not consulted.
    return AddSaturated(S().persistent->Coins(), S().otherCoins);
}

void GameState::IncrementStat(std::string_view key, std::string_view variant, int32_t amount) {
    if (Loaded("IncrementStat", key)) ForBoth([&](Profile& p) { p.IncrementStat(key, variant, amount); });
}

int32_t GameState::GetStatTotal(std::string_view key, std::string_view variant) {
    return Loaded("GetStatTotal", key) ? ReadView().GetStatTotal(key, variant) : 0;
}

int32_t GameState::GetStatSessionMax(std::string_view key, std::string_view variant) {
    return Loaded("GetStatSessionMax", key) ? ReadView().GetStatSessionMax(key, variant) : 0;
}

int32_t GameState::GetStatInstanceMax(std::string_view key, std::string_view variant) {
    return Loaded("GetStatInstanceMax", key) ? ReadView().GetStatInstanceMax(key, variant) : 0;
}

void GameState::ResetAllStats() {
    if (Loaded("ResetAllStats")) ForBoth([](Profile& p) { p.ResetAllStats(); });
}

void GameState::ResetStatSessionTotals() {
    if (Loaded("ResetStatSessionTotals")) ForBoth([](Profile& p) { p.ResetStatSessionTotals(); });
}

bool GameState::IsHighScore(std::string_view id, float score) {
    return Loaded("IsHighScore", id) && ReadView().IsHighScore(id, score);
}

const std::vector<Profile::Entry>* GameState::GetHighScoreEntries(std::string_view id) {
    return Loaded("GetHighScoreEntries", id) ? ReadView().GetHighScoreEntries(id) : nullptr;
}

Profile::Entry GameState::AddHighScore(std::string_view id, std::string name, float score, int32_t rank) {
    if (!Loaded("AddHighScore", id)) return nullptr;
    State& s = S();
    // The device's profile makes the entry, and that same entry is then passed to the merged view
    // when it is separate, instead of a second one being made from the raw values.
    Profile::Entry entry = s.persistent->AddHighScore(id, std::move(name), score, rank);
    if (s.temp && s.temp != s.persistent) s.temp->AddHighScore(id, entry);
    if (auto& scores = ProfileLinks::Get().scores; scores.signedIn()) {
        // The answer can come after the entry has been dropped from its board. A weak pointer lets
        // the callback notice that and do nothing; a failed submission leaves the entry unsent for
        // SubmitScores.
        std::weak_ptr<Profile::LeaderboardEntry> sent = entry;
        scores.submit(std::string(id), ScoreFloorForSubmit(score), [sent](bool success) {
            if (auto e = sent.lock(); e && success) e->isSubmitted = true;
        });
    }
    return entry;
}

void GameState::SubmitScores() {
    auto& scores = ProfileLinks::Get().scores;
    if (!scores.signedIn() || !S().persistent) return;
    // Relies on the entries being ordered best first. With 900 already sent and 700 and 500 not,
    // 700 is submitted and 500 is marked without being sent.
    for (const auto& [id, board] : S().persistent->Leaderboards()) {
        // The best unsent entry of a board goes; those behind it score no higher and need not.
        bool sent = false;
        for (const Profile::Entry& entry : board.entries) {
            if (entry->isSubmitted || sent) {
                entry->isSubmitted = true;
                continue;
            }
            std::weak_ptr<Profile::LeaderboardEntry> pending = entry;
            scores.submit(id, ScoreFloorForSubmit(entry->score), [pending](bool success) {
                if (auto e = pending.lock(); e && success) e->isSubmitted = true;
            });
            sent = true;
        }
    }
}

// ---------------------------------------------------------------- loading and saving

void GameState::Save() {
    // Comes before the check below, because a background write that failed marks its profile as
    // modified again, and that has to be seen here.
    CloudFileManager::WaitForWrites();
    // The local shared pointer keeps the profile alive until its save is done.
    if (std::shared_ptr<Profile> p = S().persistent; p && p->IsModified()) p->Save(true);
    SavePreferences();
}

void GameState::SaveInBackground() {
    // A write that failed since shows here as a profile modified again.
    CloudFileManager::FinishWrites();
    // The writer gets shared ownership of the profile, as the write may go on after this call
    // returns.
    if (std::shared_ptr<Profile> p = S().persistent; p && p->IsModified()) Profile::SaveInBackground(p, true);
    SavePreferences();
}

void GameState::RefreshHigherLayers() {
    ProfileLinks::Get().items.load();
    ProfileLinks::Get().challenges.refreshAfterSynchronise();
}

void GameState::Synchronise() {
    // Puts changes still in memory on disk before the load reads the files; the save at the end
    // writes what the load merged in.
    Save();
    if (S().isLoadRequested) {
        Load();
        // A load that changed nothing raises no event and spares the items and challenges a
        // refresh. When there was a change, the subscribers hear of it first.
        if (S().temp && S().temp->IsModified()) {
            if (OnSynchronise.HasSubscribers()) OnSynchronise();
            RefreshHigherLayers();
        }
    }
    Save();
}

// Gives this device's profile from the local copy, the backup or both together. Null means that
// neither yielded anything, and Load then starts a new profile.
std::shared_ptr<Profile> GameState::LoadOwnProfile(const std::string& udid) {
    bool whole = false;
    std::shared_ptr<Profile> profile = Profile::Load(udid, true, &whole);
    const std::string fileName = udid + Profile::Extension;
    const std::string local = File::Combine(CloudFileManager::LocalDocumentsPath(), fileName);
    const std::string backup = File::Combine(CloudFileManager::BackupDocumentsPath(), fileName);
    if (profile && whole) {
        // A save writes both copies alike. Two that read whole but differ mean one is damaged in a
        // way the record allows, or a save broke off between them: neither may simply replace the
        // other at the next save, so they are merged by the merge's rules.
        const auto localBytes = CloudFileManager::ReadAllBytes(local);
        // The backup is read only when the local copy could be. If either is missing there is
        // nothing to compare, and the loaded profile stands.
        auto backupBytes = localBytes ? CloudFileManager::ReadAllBytes(backup) : std::nullopt;
        if (backupBytes && *backupBytes != *localBytes) {
            bool backupWhole = false;
            if (auto other = Decode(udid, *backupBytes, DateTime::MinValue, false, &backupWhole); other && backupWhole) {
                engine::Debug::LogWarning("The local and backup copies of profile " + udid + " differ; both are merged");
                profile->Merge(*other);
                // Both copies are records of the same device, so the larger count is taken, not
                // the sum: 100 and 80 give 100, not 180.
                profile->SetCoins(std::max(profile->Coins(), other->Coins()));
            }
        }
        return profile;
    }
    // A copy that exists but does not read whole is kept aside, and the backup copy (an earlier
    // save) is tried before a partial or new profile is used, whose first save writes over both.
    if (File::Exists(local)) {
        SetAside(local);
        if (auto bytes = CloudFileManager::ReadAllBytes(backup)) {
            bool backupWhole = false;
            if (auto restored = Decode(udid, *bytes, DateTime::MinValue, false, &backupWhole)) {
                if (backupWhole) {
                    engine::Debug::LogWarning("Restored profile from backup: " + backup);
                    // A whole backup returns from here and stays in place; one that reads only in
                    // part goes on to be set aside below.
                    return restored;
                }
                // Both in part: together they hold the most that is left.
                if (profile) {
                    profile->Merge(*restored);
                    profile->SetCoins(std::max(profile->Coins(), restored->Coins()));
                } else {
                    profile = restored;
                }
            }
        }
    }
    if (File::Exists(backup)) SetAside(backup);
    if (profile) engine::Debug::LogWarning("Loaded what is left of a damaged profile: " + udid);
    return profile;
}

// The first load sets up this device's profile. Later ones skip that block and only go through the
// listed files, so the profile object stays the same across loads.
void GameState::Load() {
    State& s = S();
    if (!s.isLoadRequested) return;
    if (!s.persistent) {
        const std::string udid = UUIDUtils::GetUniqueDeviceId();
        std::shared_ptr<Profile> profile = LoadOwnProfile(udid);
        if (!profile) {
            profile = std::make_shared<Profile>(udid);
            s.isFirstCreated = true;
        }
        // Both pointers name one object here; ProcessProfile separates them when it meets another
        // device's record.
        s.persistent = profile;
        s.temp = profile;
        Profile::SetDeviceProfile(profile.get());
        profile->SetString("device_model", platform::DeviceInfo::deviceModel());
        profile->MigrateLeaderboards();
        if (profile->GetString(statekeys::kUpdateVersion) == "1.1") {
            GameState* component = Instance();
            if ((component && component->itemManager) || ProfileLinks::Get().items.present()) {
                RunItemMigration();
            } else {
                // At the launcher's load the game scene and its items do not exist yet.
                s.itemMigrationPending = true;
            }
        }
    }
    // This device's own file goes through ProcessProfile as well, where its date decides whether
    // it is read again. If the listing fails, the profile set up above still stands.
    if (auto files = CloudFileManager::ListAllFiles(std::string("*") + Profile::Extension))
        for (const std::string& path : *files) ProcessProfile(path);
    s.isLoadRequested = false;
}

void GameState::OnItemCatalogReady() {
    State& s = S();
    if (!s.itemMigrationPending || !s.persistent) return;
    // Cleared before the migration runs, so a catalog that wakes again does not repeat it.
    s.itemMigrationPending = false;
    RunItemMigration();
}

void GameState::RunItemMigration() {
    Profile& p = *S().persistent;
    p.MigrateStartingSkierAndSlope();
    for (const char* key : {"current_costume", "current_gizmo", "current_powerup", "LastPlayerName"}) p.UnmigrateString(key);
    // Saved at once, without asking whether the profile changed, and followed by the preferences,
    // where migrations keep their part.
    p.Save(true);
    SavePreferences();
}

// Merges one profile file into memory. The file's name decides how: this device's identifier means
// its own record, any other valid one another device's.
void GameState::ProcessProfile(const std::string& filePath) {
    State& s = S();
    if (!s.persistent) return;
    const std::string udid = File::GetFileNameWithoutExtension(filePath);
    if (!UUIDUtils::IsValid(udid)) {
        engine::Debug::LogWarning("Skipped a profile file not named by a device identifier: " + filePath);
        return;
    }

    if (udid == s.persistent->UDID()) {
        const auto accessed = File::GetLastAccessTimeUtc(filePath);
        if (!accessed) {
            engine::Debug::LogError("Failed to read timestamp for: " + filePath + ", " + File::LastError());
            return;
        }
        if (*accessed <= s.persistent->Date()) return;
        auto loaded = Profile::Load(udid, false);
        if (!loaded) return;
        ForBoth([&](Profile& p) { p.Merge(*loaded); });
        // As with the backup, this is the same device's count seen twice, so the larger one
        // stands.
        s.persistent->SetCoins(std::max(s.persistent->Coins(), loaded->Coins()));
        // One millisecond past the time just read: a file accessed at 10:00:00.000 leaves the date
        // at 10:00:00.001, and with an unchanged time the next pass stops at the comparison above.
        s.persistent->SetDate(accessed->AddMilliseconds(1));
        return;
    }

    auto known = s.others.find(udid);
    if (known != s.others.end()) {
        const auto written = File::GetLastWriteTimeUtc(filePath);
        if (!written) {
            engine::Debug::LogError("Failed to read timestamp for: " + filePath + ", " + File::LastError());
            return;
        }
        // A profile already held is read again only when its file was written after the held date;
        // one not yet held is always read.
        if (*written <= known->second->Date()) return;
    }
    bool whole = false;
    auto loaded = Profile::Load(udid, false, &whole);
    // Nothing has been changed up to here, so a failed read leaves the earlier record and its
    // coins as they were.
    if (!loaded) return;
    if (loaded->SharedUUID().empty()) loaded->SetSharedUUID(s.persistent->SharedUUID());
    // A record read only in part is never written back over that device's file.
    if (loaded->IsLive() && whole) loaded->Save(false);
    // The view is split off before the merge, so that the other device's values do not go into the
    // profile saved as this device's own.
    if (s.temp == s.persistent) s.temp = std::make_shared<Profile>(*s.persistent);
    s.temp->Merge(*loaded);
    // The earlier record's coins leave the sum before the new ones enter: 50 in all, with 20 from
    // the old record and 35 in the new, gives 65.
    if (known != s.others.end()) s.otherCoins = AddSaturated(s.otherCoins, -known->second->Coins());
    s.invalid.erase(udid);
    s.otherCoins = AddSaturated(s.otherCoins, loaded->Coins());
    // Copied out first, because the next line moves the profile pointer away.
    const std::string linked = loaded->UDID();
    s.others[udid] = std::move(loaded);
    ForBoth([&](Profile& p) { p.LinkToOtherProfile(linked); });
}

bool GameState::MergeGiftProfile(std::vector<uint8_t> bytes) {
    State& s = S();
    if (!s.persistent) return false;
    // A gift's tail is another record's: this device keeps its own values.
    bool whole = false;
    auto gift = Decode(s.persistent->UDID(), bytes, DateTime::Now(), true, &whole);
    if (!gift) return false;
    // A gift that breaks off is damaged: none of it is taken.
    if (!whole) {
        engine::Debug::LogError("Gift refused: the record breaks off");
        return false;
    }
    ForBoth([&](Profile& p) { p.Merge(*gift); });
    // A gift is extra, so its coins are added where two copies of one record take the larger: 100
    // and a gift of 50 make 150. Nothing is saved here.
    s.persistent->SetCoins(AddSaturated(s.persistent->Coins(), gift->Coins()));
    RefreshHigherLayers();
    return true;
}

bool GameState::DeleteFiles(const std::string& path) { return File::DeleteFilesIn(path); }

void GameState::DeleteAll() {
    State& s = S();
    if (s.persistent) ForBoth([](Profile& p) { p.DeleteAll(); });
    s.otherCoins = 0;
    s.others.clear();
    s.invalid.clear();
    // A request still pending is dropped too, so the next Synchronise does not go looking for
    // profiles again.
    s.isLoadRequested = false;
    if (!DeleteFiles(platform::Folders::PersistentDataPath()) || !DeleteFiles(platform::Folders::TemporaryCachePath()))
        engine::Debug::LogError("Failed to delete all files: " + File::LastError());
}
