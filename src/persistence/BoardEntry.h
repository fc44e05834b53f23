#pragma once
// One high-score entry, as the profile's boards and the older editions' board files hold it.
#include <cstdint>
#include <string>

class BoardEntry {
public:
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
