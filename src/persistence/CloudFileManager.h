#pragma once
// The one place through which the game reads, writes, lists and deletes its profile files: a local
// copy in the persistent data folder and a backup copy in the cache folder. The cloud folder is
// switched off in this edition. Failures are logged and come back as false or nullopt.
#include "engine/Component.h"
#include "engine/Event.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CloudFileManager {
public:
    enum class MigrateFlags : uint32_t { None = 0, Merge = 1, OverwriteIfNewer = 2, DeleteSource = 4 };

    using OnFileUpdatedDelegate = engine::Event<const std::string&, platform::DateTime>;
    using OnFilePendingDownloadDelegate = engine::Event<const std::string&>;
    // Raised when the cloud folder changes; never, while it is switched off.
    static OnFileUpdatedDelegate OnFileUpdated;
    static OnFilePendingDownloadDelegate OnFilePendingDownload;

    // Profile files larger than this are refused unread.
    static constexpr uint64_t kMaxFileBytes = 8u << 20;
    static constexpr int kReadAttempts = 11;

    static bool CloudEnabled() { return false; }
    static bool HasPendingDownloads() { return false; }
    static const std::string& LocalDocumentsPath();
    static const std::string& BackupDocumentsPath();

    // ---- by file name: the store picks the folders ----
    // Writes the backup copy, then the local copy; true only when the local copy was written.
    static bool WriteAllBytes(const std::string& fileName, std::span<const uint8_t> bytes, bool saveToCloud,
                              platform::DateTime& cloudDate, bool& wasSavedToCloud);
    static std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& fileName, bool preferLocal,
                                                            platform::DateTime& cloudDate, bool& isCloudFile);
    // The local copy when it exists (even if it cannot be read), else the backup copy.
    static std::optional<std::vector<uint8_t>> ReadAllBytesLocalOrBackup(const std::string& fileName);
    static bool Exists(const std::string& fileName);
    static void Delete(const std::string& fileName, bool cloudOnly);
    // Full paths of the matching files of the local folder, or of the backup folder when there is
    // no local folder; nullopt when neither can be listed.
    static std::optional<std::vector<std::string>> ListAllFiles(std::string_view searchPattern);
    // Decodes each profile of one folder and writes it again into another.
    static void MigrateProfiles(const std::string& sourcePath, const std::string& destPath, MigrateFlags flags);

    // ---- by path ----
    // Up to kReadAttempts reads; nullopt when the file is missing, too large or never reads.
    static std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& path);
    static std::optional<std::vector<uint8_t>> ReadAllBytesSuccess(const std::string& path);
    // Writes the whole file atomically when its folder exists; false otherwise.
    static bool WriteAllBytes(const std::string& path, std::span<const uint8_t> bytes);

    // What the latest failed write reported, for the caller's own log line.
    static const std::string& LastError();

    // ---- writes off the frame ----
    // The write of WriteAllBytes(fileName, ...) handed to the save writer, a thread that writes in
    // the order of handing over, each write as durable as the one above. Every other use of the
    // store waits for the writes handed over before it. `done` runs on the game's thread (from
    // FinishWrites or WaitForWrites) with whether the local copy was written.
    static void WriteAllBytesInBackground(const std::string& fileName, std::vector<uint8_t> bytes,
                                          std::function<void(bool written)> done);
    // Runs `done` of the writes that have finished.
    static void FinishWrites();
    // Waits until every write handed over is done, then runs their `done`.
    static void WaitForWrites();
    // While set, the save writer waits before each write until it is cleared (tests of a process
    // stopped between the encoding and the write).
    static void HoldWritesForTesting(bool hold);

    // Forgets the folders and the start-up restore, so the next use sets them up again.
    static void ResetForTesting();
    // While set, a read the function answers true for fails, as an unreadable file does.
    static void SetReadFaultForTesting(std::function<bool(const std::string& path)> fault);
};

constexpr CloudFileManager::MigrateFlags operator|(CloudFileManager::MigrateFlags a, CloudFileManager::MigrateFlags b) {
    return CloudFileManager::MigrateFlags(uint32_t(a) | uint32_t(b));
}
constexpr bool HasFlag(CloudFileManager::MigrateFlags set, CloudFileManager::MigrateFlags flag) {
    return (uint32_t(set) & uint32_t(flag)) != 0;
}

// The backup hook of the Android side, a component the scene data may name; this build has no
// Android side to call it.
class AndroidCloudManager : public engine::Behaviour {};
