#pragma once
// One high-score entry, as the profile's boards and the older editions' board files hold it.
#include <cstddef>
#include <cstdint>
#include <string>

class BoardEntry {
public:
    // The longest name a board keeps, in UTF-16 code units: what the name entry lets the player type.
    static constexpr size_t kMaxNameLength = 7;

    std::string name;
    float score = 0.f;
    int32_t rank = 0;
    bool isSubmitted = false;
    bool isRecent = false;

    BoardEntry() = default;
    BoardEntry(std::string n, float s, int32_t r, bool submitted)
        : name(std::move(n)), score(s), rank(r), isSubmitted(submitted) {}
    virtual ~BoardEntry() = default;
    // Negative puts this entry first: higher score, then later name, then higher rank.
    virtual int32_t CompareTo(const BoardEntry* other) const;
};
