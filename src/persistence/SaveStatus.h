#pragma once
// Whether this session's saves reached the disk. A save that fails is logged where it fails and
// counted here against what it saves (a profile, the device preferences), so the front end can tell
// the player and end a headless session with a failure instead of reporting success. A later save of
// the same thing that works makes its failures good: what is reported at the end is what was lost.
// Safe to call from any thread.
#include <string>

class SaveStatus {
public:
    // Counts one failed save of `target` ("profile <id>", "device preferences"); `reason` says why.
    static void Failed(const std::string& target, std::string reason);
    // A save of `target` reached the disk: its earlier failures lost nothing.
    static void Saved(const std::string& target);
    // Failed saves not made good since.
    static int FailureCount();
    // The latest of those as "<target>: <reason>", or the empty string.
    static std::string LastFailure();
    static void ResetForTesting();
};
