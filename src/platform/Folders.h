#pragma once
// Where the game keeps its files: a persistent data folder and a cache folder.
#include <optional>
#include <string>

namespace platform {

class Folders {
public:
    // Moves both folders under DIR (DIR/data and DIR/cache; a relative DIR is taken from the current
    // folder); nullopt falls back to the environment variable SKI_DATA_DIR (a full path only), then
    // to the XDG data and cache homes ("ski" under each). Empty values count as unset. Forgets the
    // folders worked out so far, so call it before the first file is touched. False when the root
    // asked for is refused (the file system's root, or SKI_DATA_DIR not absolute): RefusedRoot says
    // why, and the folders fall back as if it had not been given.
    static bool Configure(std::optional<std::string> dataDirOverride);
    static const std::string& RefusedRoot();

    // Both folders are created the first time they are asked for.
    static std::string PersistentDataPath();
    static std::string TemporaryCachePath();

    // Takes the exclusive lock on the persistent data folder for the rest of the process, so that
    // a second game on the same folder cannot overwrite this one's saves. False with a message for
    // the player when another process holds it; a folder that does not exist (its saves fail and
    // say so) or a file system without locks goes on unlocked. Taking it again for the
    // same folder is a no-op; for another folder it lets go of the first.
    static bool LockPersistentData(std::string& error);
    static void UnlockPersistentData();
};

}  // namespace platform
