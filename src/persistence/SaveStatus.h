#pragma once
// Whether this session's saves reached the disk. A save that fails is logged where it fails and
// counted here, so the front end can tell the player once and end a headless session with a
// failure instead of reporting success. Safe to call from any thread.
#include <string>

class SaveStatus {
public:
    // Counts one failed save; `what` says what was lost and why.
    static void Failed(std::string what);
    static int FailureCount();
    // What the latest failure said, or the empty string.
    static std::string LastFailure();
    static void ResetForTesting();
};
