#pragma once
// The gift generator: from a problem report's device identifier and report id, the developer picks
// coins, a rank, challenges, items, high scores and delete commands, and the page writes a profile
// record for that device, scrambled as its own saves are, to a file named by the report id. The gift
// download fetches that file and merges it. The page works through the live game state, which it
// wipes first: it is for a developer's machine, and asks before it wipes.
#include "devtools/DebugMenu.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DebugMenu_Gift : public DebugMenu {
public:
    struct LeaderboardEntry {
        int32_t rank = 0;
        std::string name;  // empty: the player name
        int32_t score = 0;
    };
    struct Leaderboard {
        std::string name;  // the board's id
        std::vector<LeaderboardEntry> entries;
    };
    using ItemLists = std::vector<const std::vector<std::string>*>;

    static constexpr int kBonusCoins = 5000, kSmallCoins = 10000, kLargeCoins = 25000, kMegaCoins = 75000;

    DebugMenu_Gift();

    std::string Name() const override { return "Gift"; }
    bool IsAvailable() const override { return AvailableWithoutGame(); }
    void Draw() override;

    void Setup(std::string uuid, std::string reportId);
    void SetCoins(std::string coins) { m_coins = std::move(coins); }
    void SetRank(std::string rank) { m_rank = std::move(rank); }
    void SetPlayerName(std::string name) { m_playerName = std::move(name); }
    void SetOutputDir(std::string dir) { m_outputDir = std::move(dir); }
    void SetLeaderboards(std::vector<Leaderboard> boards) { m_leaderboards = std::move(boards); }
    void SetDeleteCommands(std::vector<std::string> commands) { m_deleteCommands = std::move(commands); }
    void SetRemap(std::string source, std::string target);
    void CompleteAchievements(const ItemLists& itemLists);
    void UnlockItems(const ItemLists& itemLists);
    // The lists of item names that game versions 1.1 up to the given one added.
    ItemLists VersionLists(int upToMinor);

    // Why the inputs cannot make a gift, or nullopt when they can. Checked before anything is wiped.
    std::optional<std::string> InputError() const;
    // Writes the gift file; false (logged, page kept) when the inputs are refused or the write fails.
    bool GenerateProfile();
    void UpdateProfile();
    void RemapProfile();
    void Clear();
    void SaveToProfile(const std::shared_ptr<Profile>& profile);

    const std::string& Uuid() const { return m_uuid; }
    const std::string& ReportId() const { return m_reportId; }
    const std::string& LastReportIdGifted() const { return m_lastReportIdGifted; }
    const std::string& OutputDir() const { return m_outputDir; }
    const std::vector<std::string>& CompletedAchievements() const { return m_completedAchievements; }
    const std::vector<std::string>& UnlockedItems() const { return m_unlockedItems; }

private:
    void DrawChallenges();
    void DrawItems();
    void DrawLeaderboards();
    void DrawCommands();

    std::string m_uuid;
    std::string m_reportId;
    std::string m_rank = "0";
    std::string m_coins = "0";
    bool m_showAchievements = false;
    std::vector<std::string> m_completedAchievements;
    bool m_showItems = false;
    std::vector<std::string> m_unlockedItems;
    bool m_showLeaderboards = false;
    std::string m_playerName = "noname";
    std::vector<Leaderboard> m_leaderboards;
    bool m_showCommands = false;
    std::vector<std::string> m_deleteCommands;
    std::string m_outputDir;
    std::string m_lastReportIdGifted;
    std::string m_remapSourceUUID;
    std::string m_remapTargetUUID;
    std::vector<std::string> m_updateItems1_1, m_updateItems1_2, m_updateItems1_3, m_updateItems1_4;
    bool m_showExtras = false;
    bool m_confirmWipe = false;  // the generate button asked and waits for the answer
};
