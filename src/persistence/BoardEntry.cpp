/*
 * Decides which of two high-score entries comes first on a board, going on to the name and then
 * the rank only while everything before it ties.
 */
#include "persistence/BoardEntry.h"

#include "persistence/ScoreOrder.h"

#include <algorithm>
#include <string_view>

namespace {

// Names of equal scores in a culture-like order: letters without case first, then exactly.
int CompareNames(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        auto fold = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : int(c); };
        const int ca = fold(a[i]), cb = fold(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    const int exact = a.compare(b);
    return exact < 0 ? -1 : (exact > 0 ? 1 : 0);
}

}  // namespace

int32_t BoardEntry::CompareTo(const BoardEntry* other) const {
    if (!other) return 1;
    if (int32_t byScore = CompareScoresBestFirst(score, other->score)) return byScore;
    // The names are swapped so that the later one goes first: "Bob" here against "Ann" in other
    // compares "Ann" with "Bob" and gives -1.
    if (int byName = CompareNames(other->name, name)) return byName;
    if (other->rank < rank) return -1;
    if (other->rank > rank) return 1;
    return 0;
}
