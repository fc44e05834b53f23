#pragma once
// The key/value store through which every subsystem keeps its progress. Reads come from the merged
// view (this device's profile merged with the other devices' profiles found at load); writes go to
// this device's profile and, once the merged view is a separate copy, to it as well.
#include "engine/Component.h"
#include "engine/Event.h"
#include "persistence/ProfileLinks.h"
#include "persistence/Profile.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class GameState : public engine::Behaviour {
public:
    using SimpleDelegate = engine::Event<>;
    using ProfileMap = std::map<std::string, std::shared_ptr<Profile>, std::less<>>;

    // Raised when a load is requested with notification.
    static SimpleDelegate OnLoadRequested;
    // Raised after a load changed the merged view.
    static SimpleDelegate OnSynchronise;

    // The scene's item catalog: with it set, the 1.1 migration need not wait for the catalog to wake.
    engine::Ref<engine::Behaviour> itemManager;

    void Fields(engine::FieldVisitor& f) override { f("itemManager", itemManager); }

    static GameState* Instance();
    static bool IsInstantiated();
    static bool IsLoadRequested();
    static bool IsFirstCreated();
    static const std::shared_ptr<Profile>& PersistentProfile();
    static void SetPersistentProfile(std::shared_ptr<Profile> profile);
    static const std::shared_ptr<Profile>& TempProfile();
    static const ProfileMap& OtherProfiles();
    static const ProfileMap& InvalidProfiles();
    static int OtherProfileCount() { return int(OtherProfiles().size()); }
    static int InvalidProfileCount() { return int(InvalidProfiles().size()); }

    // ---- key/value operations; they need a loaded profile ----
    static void SetInt(std::string_view key, int32_t value);
    static int32_t GetInt(std::string_view key) { return GetInt(key, 0); }
    static int32_t GetInt(std::string_view key, int32_t defaultValue);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void IncrementCoinCount(int32_t amount);
    static int32_t CoinCount();
    static void IncrementStat(std::string_view key, std::string_view variant, int32_t amount);
    static int32_t GetStatTotal(std::string_view key, std::string_view variant);
    static int32_t GetStatSessionMax(std::string_view key, std::string_view variant);
    static int32_t GetStatInstanceMax(std::string_view key, std::string_view variant);
    static void ResetAllStats();
    static void ResetStatSessionTotals();
    static bool IsHighScore(std::string_view id, float score);
    static Profile::Entry AddHighScore(std::string_view id, std::string name, float score, int32_t rank);
    static const std::vector<Profile::Entry>* GetHighScoreEntries(std::string_view id);
    static void SubmitScores();

    // ---- loading and saving ----
    // Writes this device's profile when it changed.
    // Waits for the writes handed to the save writer first: what it writes is on disk when it returns.
    static void Save();
    // The same off the frame (the save points of a run): the record is encoded now and written by
    // the save writer; quitting and pausing use Save, which waits for it.
    static void SaveInBackground();
    // Save, load when one is requested, save again.
    static void Synchronise();
    static void Load();
    static void ProcessProfile(const std::string& filePath);
    // Merges a gift record made for this device; false when it is another device's or breaks off.
    static bool MergeGiftProfile(std::vector<uint8_t> bytes);
    static void DeleteAll();
    static bool DeleteFiles(const std::string& path);

    void RequestLoad(bool sendEvent);
    void OnFileUpdated(const std::string& fileName, platform::DateTime cloudDate);
    void OnFilePendingDownload(const std::string& fileName);

    // The item catalog woke: runs the item migration that the first load put off until it exists.
    static void OnItemCatalogReady();

    // Forgets every profile and the pending load, as at process start.
    static void ResetForTesting();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static std::shared_ptr<Profile> LoadOwnProfile(const std::string& udid);
    static void RunItemMigration();
    // The items and challenges read the merged view again.
    static void RefreshHigherLayers();
};
