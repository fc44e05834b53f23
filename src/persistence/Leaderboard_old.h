#pragma once
// A high-score board of the older editions: one comma-separated text file per board in the
// persistent data folder, "<id>.txt", read once into the profile's boards.
#include "persistence/BoardEntry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Leaderboard_old {
public:
    Leaderboard_old() = default;
    Leaderboard_old(const Leaderboard_old&) = delete;
    Leaderboard_old& operator=(const Leaderboard_old&) = delete;

    using Entry = BoardEntry;

    int32_t maxEntries = 5;

    const std::optional<std::string>& Id() const { return m_id; }
    const std::vector<Entry>& Entries() const { return m_entries; }
    float BestScore() const { return m_entries.empty() ? 0.f : m_entries.front().score; }
    // Lines whose score is missing or not a finite number, left out by the last Load.
    int SkippedLines() const { return m_skippedLines; }

    // Replaces the entries with the file's; a missing file gives none. False when the file exists
    // but cannot be read.
    bool Load(const std::string& leaderboardId);
    void Save();
    void Sort();
    bool IsHighScore(float score) const;
    // The new entry, or nullopt when the score does not make the board.
    std::optional<Entry> AddScore(std::string name, float score, int32_t rank);
    void ClearRecent();
    void Reset();
    void UpdateNetworkScore();

private:
    std::optional<std::string> m_id;
    std::optional<std::string> m_filename;
    std::vector<Entry> m_entries;
    int m_skippedLines = 0;
    // Submission callbacks may come after the board is gone; they hold this weakly.
    std::shared_ptr<Leaderboard_old*> m_self = std::make_shared<Leaderboard_old*>(this);
};
