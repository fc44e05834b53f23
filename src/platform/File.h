#pragma once
// File and path operations. None of them throws: failures come back as false or nullopt, and
// LastError tells what went wrong for the caller's own log line.
#include "platform/DateTime.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class File {
public:
    static bool Exists(const std::string& path);           // a file, not a folder
    static bool DirectoryExists(const std::string& path);
    // Creates the folder and any missing parents; true when it exists afterwards.
    static bool CreateDirectory(const std::string& path);

    static std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& path);
    // The same, refusing unread a file larger than maxBytes, so a stray huge file costs nothing.
    static std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& path, uint64_t maxBytes);
    // The file's size in bytes, or nullopt when it cannot be read.
    static std::optional<uint64_t> Size(const std::string& path);
    static std::optional<std::string> ReadAllText(const std::string& path);

    // Creates or replaces the file atomically: readers see the old content or the new, never a part.
    // On failure the old file stays whole, no temporary file is left, an error line is logged and
    // the answer is false. The folder must exist.
    static bool WriteAllBytes(const std::string& path, std::span<const uint8_t> bytes);
    // The same without the log line, for a writer off the game's thread: its caller logs LastError
    // (kept per thread) on the game's thread.
    static bool WriteAllBytesUnlogged(const std::string& path, std::span<const uint8_t> bytes);
    static bool WriteAllText(const std::string& path, std::string_view text);

    // True when no file is left at the path (a missing file counts); folders are not deleted.
    static bool Delete(const std::string& path);
    // Renames the file, replacing any file at the destination.
    static bool Move(const std::string& from, const std::string& to);
    // Full paths of the files directly in the folder whose names match the pattern ('*' any run of
    // characters, '?' one), sorted; empty when the folder cannot be read.
    static std::vector<std::string> List(const std::string& directory, std::string_view pattern = "*");
    // Deletes the files directly in the folder (not the folders, nothing below them); true when all went.
    static bool DeleteFilesIn(const std::string& directory);

    // Moves a damaged file out of the way under a name of its own ("<name>.<tag>-<UTC time>"), so
    // a later damage never overwrites an earlier kept copy, and deletes all but the newest `keep`
    // copies of that file and tag. The new path, or nullopt when the file could not be moved.
    static std::optional<std::string> SetAside(const std::string& path, std::string_view tag, int keep = 3);
    // Removes the temporary files that writes interrupted by a kill left in the folder; those of
    // processes still running stay. Answers how many went.
    static int RemoveStaleTemporaries(const std::string& directory);

    static std::optional<DateTime> GetLastWriteTimeUtc(const std::string& path);
    static std::optional<DateTime> GetLastAccessTimeUtc(const std::string& path);
    static bool SetLastWriteTimeUtc(const std::string& path, DateTime time);

    // Joins with one separator; an empty side gives the other, an absolute second part wins.
    static std::string Combine(std::string_view a, std::string_view b);
    static std::string GetFileName(std::string_view path);
    static std::string GetFileNameWithoutExtension(std::string_view path);
    // The extension with its dot (".profile"), or empty.
    static std::string GetExtension(std::string_view path);
    // The folder part of a path ("." for a bare name).
    static std::string GetDirectoryName(std::string_view path);

    // What the last failed operation on this thread reported.
    static std::string LastError();

    // While set, a write the function answers true for stops halfway, as on a full disk.
    static void SetWriteFaultForTesting(std::function<bool(const std::string& path)> fault);
};

}  // namespace platform
