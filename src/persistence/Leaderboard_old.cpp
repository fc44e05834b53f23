/*
 * Keeps one score board in memory, best score first, and in a text file named after the board's
 * id. Load sets the id and file name that saving and submitting use, so it comes first. AddScore
 * then sorts, saves and offers the best entry to the score service, whose answer arrives later and
 * is matched to an entry by its values.
 */
#include "persistence/Leaderboard_old.h"

#include "engine/Log.h"
#include "persistence/CSV.h"
#include "persistence/ProfileLinks.h"
#include "persistence/ScoreOrder.h"
#include "platform/File.h"
#include "platform/Folders.h"

#include <algorithm>
#include <array>
#include <cmath>

bool Leaderboard_old::Load(const std::string& leaderboardId) {
    m_id = leaderboardId;
    m_entries.clear();
    m_skippedLines = 0;
    if (leaderboardId.empty()) {
        engine::Debug::LogWarning("No leaderboard id to load");
        return true;
    }
    m_filename = platform::File::Combine(platform::Folders::PersistentDataPath(), leaderboardId + ".txt");
    const bool exists = platform::File::Exists(*m_filename);
    CSVReader reader(*m_filename, true);
    // A missing file is simply an empty board and counts as success; only one that exists but
    // cannot be opened is a failure.
    if (exists && !reader.IsOpen()) return false;
    while (reader.NextRow()) {
        Entry e;
        e.name = reader.ReadString();
        e.score = reader.ReadFloat();
        // Rank and flag may be missing from older lines; without a score a line is no entry.
        if (reader.RowFailed() || !std::isfinite(e.score)) {
            ++m_skippedLines;
            continue;
        }
        // Read after the check above, so that a missing rank or flag does not turn the line away.
        e.rank = reader.ReadInt();
        e.isSubmitted = reader.ReadInt() != 0;
        m_entries.push_back(std::move(e));
    }
    reader.Dispose();
    Sort();
    return true;
}

void Leaderboard_old::Save() {
    static const std::array<std::string, 2> columns{"name", "score"};
    CSVWriter writer(m_filename.value_or(std::string()), columns);
    for (const Entry& e : m_entries) {
        writer.WriteString(e.name);
        writer.WriteFloat(e.score);
        writer.WriteInt(e.rank);
        writer.WriteInt(e.isSubmitted ? 1 : 0);
        writer.EndRow();
    }
    writer.Dispose();
}

void Leaderboard_old::Sort() {
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
        // The old files ordered by score alone; equal scores keep their order in the file.
        return CompareScoresBestFirst(a.score, b.score) < 0;
    });
}

bool Leaderboard_old::IsHighScore(float score) const {
    // A board with room takes any score. A negative maxEntries counts as 0, and then no score
    // qualifies.
    if (m_entries.size() < size_t(std::max(maxEntries, 0))) return true;
    const size_t n = std::min(m_entries.size(), size_t(std::max(maxEntries, 0)));
    // A tie does not qualify: with three places holding 90, 80 and 70, a 70 is refused and a 71
    // accepted.
    for (size_t i = 0; i < n; ++i)
        if (score > m_entries[i].score) return true;
    return false;
}

std::optional<Leaderboard_old::Entry> Leaderboard_old::AddScore(std::string name, float score, int32_t rank) {
    if (!IsHighScore(score)) return std::nullopt;
    Entry e;
    e.name = std::move(name);
    e.score = score;
    e.rank = rank;
    e.isRecent = true;
    m_entries.push_back(e);
    Sort();
    Save();
    UpdateNetworkScore();
    // The caller gets a copy, which a later submission does not mark.
    return e;
}

void Leaderboard_old::ClearRecent() {
    for (Entry& e : m_entries) e.isRecent = false;
}

void Leaderboard_old::Reset() {
    m_entries.clear();
    Save();
}

void Leaderboard_old::UpdateNetworkScore() {
    auto& scores = ProfileLinks::Get().scores;
    if (!scores.signedIn() || m_entries.empty() || m_entries.front().isSubmitted) return;
    // Copied, because the entries may move or go before the answer comes.
    const Entry best = m_entries.front();
    std::weak_ptr<Leaderboard_old*> self = m_self;
    scores.submit(m_id.value_or(std::string()), ScoreFloorForSubmit(best.score), [self, best](bool success) {
        auto alive = self.lock();
        if (!alive) return;
        Leaderboard_old& board = **alive;
        // The board may have been sorted since: mark the entry that was sent.
        if (success)
            for (Entry& e : board.m_entries)
                if (e.name == best.name && e.score == best.score && e.rank == best.rank) {
                    e.isSubmitted = true;
                    // Among identical entries only the first is marked.
                    break;
                }
        board.Save();
    });
}
