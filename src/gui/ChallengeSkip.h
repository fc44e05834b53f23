#pragma once
// How often a challenge may be skipped for a rewarded video: two skips, then none until a day has
// passed since the last one. The count and the time of the last skip live in the device
// preferences; the time is kept in UTC as ISO 8601 ("2026-01-15T12:00:00Z"), which no change of
// the device's language or region can misread.

namespace ChallengeSkip {

inline constexpr int kSkipsPerDay = 2;

// Creates the two preferences when missing: the count at 1, the time now.
void EnsureKeys();
// A skip would be allowed now (the count of the window, or a new window after a day).
bool Allowed();
// Counts a skip now. False, and nothing counted, when none is allowed.
bool Record();

}  // namespace ChallengeSkip
