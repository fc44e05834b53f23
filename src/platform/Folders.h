#pragma once
// Where the game keeps its files: a persistent data folder and a cache folder.
#include <optional>
#include <string>

namespace platform {

class Folders {
public:
    // Moves both folders under DIR (DIR/data and DIR/cache); nullopt falls back to the environment
    // variable SKI_DATA_DIR, then to the XDG data and cache homes ("ski" under each). Forgets the
    // folders worked out so far, so call it before the first file is touched.
    static void Configure(std::optional<std::string> dataDirOverride);

    // Both folders are created the first time they are asked for.
    static std::string PersistentDataPath();
    static std::string TemporaryCachePath();
};

}  // namespace platform
