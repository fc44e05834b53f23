/*
 * Keeps each profile file as two copies, a backup and a local one, and hides from callers which
 * folder serves a request. A write either happens at once or goes as a job to one background
 * thread, whose results come back to the game's thread through FinishWrites or WaitForWrites. The
 * other reads, writes, listings and deletions wait for pending jobs first, so they see files in
 * the order of the calls. The first use by file name goes through Ready, which sets the folders
 * and restores newer backups by way of MigrateProfiles.
 */
#include "persistence/CloudFileManager.h"

#include "engine/Log.h"
#include "persistence/BinaryStream.h"
#include "persistence/Profile.h"
#include "persistence/UUIDUtils.h"
#include "platform/File.h"
#include "platform/Folders.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

using platform::DateTime;
using platform::File;

CloudFileManager::OnFileUpdatedDelegate CloudFileManager::OnFileUpdated;
CloudFileManager::OnFilePendingDownloadDelegate CloudFileManager::OnFilePendingDownload;

namespace {

// The state behind the static methods. The save writer's thread does not touch it, so it has no
// lock; use it from the game's thread.
struct Store {
    bool initialised = false;
    std::string localPath;
    std::string backupPath;
    std::string lastError;
    // ResetForTesting leaves this in place; a test clears it by setting an empty function.
    std::function<bool(const std::string&)> readFault;
};

Store& S() {
    static Store store;
    return store;
}

// The save writer: one thread, started with the first write handed over, taking the writes in order.
// Only the paths and bytes cross to it; what comes of each write is reported on the game's thread.
class SaveWriter {
public:
    // One copy of a write: where, and what came of it.
    struct Copy {
        std::string path;
        bool written = false;
        bool noFolder = false;
        std::string error;

        // Runs on the writer's thread, so it logs nothing and keeps the outcome in the copy for
        // Report. A missing folder is marked apart because Report logs it differently.
        void Write(std::span<const uint8_t> bytes) {
            const std::string folder = File::GetDirectoryName(path);
            if (!File::DirectoryExists(folder)) {
                noFolder = true;
                error = "dir not exist: " + folder;
                return;
            }
            written = File::WriteAllBytesUnlogged(path, bytes);
            if (!written) error = File::LastError();
        }
    };
    struct Job {
        Copy backup, local;
        std::vector<uint8_t> bytes;
        std::function<void(bool)> done;
    };

    ~SaveWriter() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
            // A hold still set would keep Run waiting with jobs in its queue, and the join below
            // would never end. The jobs drained here are written, but their `done` is not called.
            m_hold = false;
        }
        m_wake.notify_all();
        // What was handed over is written before the program ends.
        if (m_thread.joinable()) m_thread.join();
    }

    void Push(Job job) {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(job));
            // Counts jobs from Push until their writes end, including the one Run has taken off
            // the queue. An empty queue alone would not show that the disk work is over.
            ++m_pending;
            // The thread starts under the lock and needs the same lock itself, so it first looks
            // at the queue after this job is in it.
            if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
        }
        m_wake.notify_all();
    }

    // The finished jobs, taken out; with `wait`, once none is left to write.
    std::deque<Job> Take(bool wait) {
        std::unique_lock lock(m_mutex);
        // The wait gives up the mutex, which Run needs to record a finished job. While a hold is
        // set and jobs are queued, this does not return until the hold is cleared.
        if (wait) m_idle.wait(lock, [this] { return m_pending == 0; });
        // The list is left empty, so each job is reported once.
        return std::exchange(m_finished, {});
    }

    void Hold(bool hold) {
        {
            std::lock_guard lock(m_mutex);
            m_hold = hold;
        }
        m_wake.notify_all();
    }

private:
    void Run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            // Wakes for a job that is not held, or for a stop once the queue is empty. A stop with
            // jobs left therefore goes on writing them, and an empty queue after the wait can only
            // mean the end.
            m_wake.wait(lock, [this] { return (!m_queue.empty() && !m_hold) || (m_stop && m_queue.empty()); });
            if (m_queue.empty()) return;
            Job job = std::move(m_queue.front());
            m_queue.pop_front();
            // The disk work runs unlocked, so Push and a Take without waiting are not held up by a
            // slow write.
            lock.unlock();
            // The backup first: after a save the local copy is never older than it.
            job.backup.Write(job.bytes);
            job.local.Write(job.bytes);
            // The job may stay in m_finished until the next FinishWrites, so its bytes are freed
            // now.
            job.bytes = {};
            lock.lock();
            // The job is stored before the count drops, under one lock, so a waiter that sees zero
            // also finds every finished job.
            m_finished.push_back(std::move(job));
            --m_pending;
            if (m_pending == 0) m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    std::deque<Job> m_queue, m_finished;
    size_t m_pending = 0;
    bool m_stop = false, m_hold = false;
    std::thread m_thread;
};

SaveWriter& Writer() {
    static SaveWriter writer;
    return writer;
}

// Reports finished writes as the synchronous write would have.
void Report(std::deque<SaveWriter::Job> jobs) {
    // The jobs were already taken out of the writer, so a `done` that calls the store again does
    // not report them twice. The local copy is reported after the backup, so when both fail
    // lastError holds the local error. `done` hears only about the local copy: a failed backup
    // with a written local copy still gives true.
    Store& s = S();
    const auto report = [&s](const SaveWriter::Copy& copy, const char* what) {
        if (copy.written) return;
        s.lastError = copy.error;
        // The lines the synchronous write logs: the file's own, then the store's.
        if (copy.noFolder)
            engine::Debug::Log(copy.error);
        else
            engine::Debug::LogError(copy.error);
        engine::Debug::LogError(fmt::format("Failed to save {} file: {}, {}", what, copy.path, copy.error));
    };
    for (SaveWriter::Job& job : jobs) {
        report(job.backup, "backup");
        report(job.local, "local");
        if (job.done) job.done(job.local.written);
    }
}

// Before the store is first used: folders, then the backup copies that are newer than their local
// copies (or have none) go back into the local folder.
Store& Ready() {
    Store& s = S();
    if (!s.initialised) {
        // Set before the restore, so that a call to Ready made during it returns at once and does
        // not start it again. A restore that stops on an error is therefore not tried again until
        // ResetForTesting.
        s.initialised = true;
        engine::Debug::Log("CloudFileManager");
        s.localPath = platform::Folders::PersistentDataPath();
        s.backupPath = platform::Folders::TemporaryCachePath();
        CloudFileManager::MigrateProfiles(s.backupPath, s.localPath, CloudFileManager::MigrateFlags::OverwriteIfNewer);
    }
    return s;
}

}  // namespace

const std::string& CloudFileManager::LocalDocumentsPath() { return Ready().localPath; }
const std::string& CloudFileManager::BackupDocumentsPath() { return Ready().backupPath; }
// Uses S, so asking for the error does not set up the folders or start the restore.
const std::string& CloudFileManager::LastError() { return S().lastError; }

void CloudFileManager::ResetForTesting() {
    // Jobs still pending would otherwise report later and set lastError again after it was
    // cleared.
    WaitForWrites();
    Store& s = S();
    s.initialised = false;
    s.localPath.clear();
    s.backupPath.clear();
    s.lastError.clear();
}

void CloudFileManager::SetReadFaultForTesting(std::function<bool(const std::string&)> fault) { S().readFault = std::move(fault); }

void CloudFileManager::HoldWritesForTesting(bool hold) { Writer().Hold(hold); }

// ---------------------------------------------------------------- writes off the frame

void CloudFileManager::WriteAllBytesInBackground(const std::string& fileName, std::vector<uint8_t> bytes,
                                                 std::function<void(bool written)> done) {
    // Both paths are worked out here, on the game's thread, so the job carries all the writer
    // needs. The bytes are moved into it, so the caller can go on changing its own data.
    Store& s = Ready();
    SaveWriter::Job job;
    job.backup.path = File::Combine(s.backupPath, fileName);
    job.local.path = File::Combine(s.localPath, fileName);
    job.bytes = std::move(bytes);
    job.done = std::move(done);
    Writer().Push(std::move(job));
}

// Does not wait for the disk: jobs still queued or being written keep their `done` for a later
// call.
void CloudFileManager::FinishWrites() { Report(Writer().Take(false)); }
void CloudFileManager::WaitForWrites() { Report(Writer().Take(true)); }

// ---------------------------------------------------------------- by file name

bool CloudFileManager::WriteAllBytes(const std::string& fileName, std::span<const uint8_t> bytes, bool /*saveToCloud*/,
                                     DateTime& /*cloudDate*/, bool& wasSavedToCloud) {
    // Without this wait an older queued write of the same file could land after this one and
    // replace the newer bytes.
    WaitForWrites();
    Store& s = Ready();
    wasSavedToCloud = false;
    // The backup first: after a save the local copy is never older than it.
    const std::string backup = File::Combine(s.backupPath, fileName);
    // A failed backup is logged and the local write is still tried, since that one alone decides
    // the result.
    if (!WriteAllBytes(backup, bytes)) engine::Debug::LogError("Failed to save backup file: " + backup + ", " + s.lastError);
    const std::string local = File::Combine(s.localPath, fileName);
    if (!WriteAllBytes(local, bytes)) {
        engine::Debug::LogError("Failed to save local file: " + local + ", " + s.lastError);
        return false;
    }
    return true;
}

std::optional<std::vector<uint8_t>> CloudFileManager::ReadAllBytes(const std::string& fileName, bool /*preferLocal*/,
                                                                   DateTime& cloudDate, bool& isCloudFile) {
    cloudDate = DateTime::MinValue;
    isCloudFile = false;
    // With the cloud folder off, both preferences come down to the local copy, else the backup.
    return ReadAllBytesLocalOrBackup(fileName);
}

std::optional<std::vector<uint8_t>> CloudFileManager::ReadAllBytesLocalOrBackup(const std::string& fileName) {
    WaitForWrites();
    Store& s = Ready();
    const std::string local = File::Combine(s.localPath, fileName);
    engine::Debug::Log("localFilePath: " + local);
    if (File::Exists(local)) return ReadAllBytes(local);
    const std::string backup = File::Combine(s.backupPath, fileName);
    if (File::Exists(backup)) return ReadAllBytes(backup);
    return std::nullopt;
}

bool CloudFileManager::Exists(const std::string& fileName) {
    WaitForWrites();
    Store& s = Ready();
    return File::Exists(File::Combine(s.localPath, fileName)) || File::Exists(File::Combine(s.backupPath, fileName));
}

void CloudFileManager::Delete(const std::string& fileName, bool cloudOnly) {
    WaitForWrites();
    Store& s = Ready();
    if (cloudOnly) return;
    const std::string local = File::Combine(s.localPath, fileName);
    if (!File::Delete(local)) engine::Debug::LogError("Failed to delete local file: " + local + ", " + File::LastError());
    // Both copies have to go: a backup left alone has no local copy to be compared with, and the
    // next restore would bring the profile back.
    const std::string backup = File::Combine(s.backupPath, fileName);
    if (!File::Delete(backup)) engine::Debug::LogError("Failed to delete backup file: " + backup + ", " + File::LastError());
}

std::optional<std::vector<std::string>> CloudFileManager::ListAllFiles(std::string_view searchPattern) {
    WaitForWrites();
    Store& s = Ready();
    // An existing local folder is the only one listed, even when it is empty; profiles found only
    // in the backup folder appear once Ready has restored them.
    if (File::DirectoryExists(s.localPath)) return File::List(s.localPath, searchPattern);
    engine::Debug::Log("Failed to enumerate local documents: " + s.localPath + ", no such folder");
    if (File::DirectoryExists(s.backupPath)) return File::List(s.backupPath, searchPattern);
    engine::Debug::Log("Failed to enumerate backup documents: " + s.backupPath + ", no such folder");
    return std::nullopt;
}

// Each source file passes the name check, the time check and decoding, then is combined with an
// existing destination where that can be used, and is encoded again into the destination. Problems
// with one file mostly skip it with `continue`, while `return stop(...)` logs and leaves all
// remaining files unmigrated.
void CloudFileManager::MigrateProfiles(const std::string& sourcePath, const std::string& destPath, MigrateFlags flags) {
    WaitForWrites();
    auto stop = [](const std::string& message) { engine::Debug::Log("Error migrating profiles: " + message); };
    if (!File::DirectoryExists(sourcePath)) return stop("no such folder: " + sourcePath);

    // The list is made once, before the loop, so files written or renamed below do not change what
    // is visited.
    for (const std::string& source : File::List(sourcePath, std::string("*") + Profile::Extension)) {
        const std::string name = File::GetFileName(source);
        const std::string dest = File::Combine(destPath, name);
        const std::string udid = File::GetFileNameWithoutExtension(name);
        if (!UUIDUtils::IsValid(udid)) {
            engine::Debug::LogWarning("Skipped a profile file not named by a device identifier: " + source);
            continue;
        }

        if (HasFlag(flags, MigrateFlags::OverwriteIfNewer) && File::Exists(dest)) {
            const auto destTime = File::GetLastWriteTimeUtc(dest);
            const auto sourceTime = File::GetLastWriteTimeUtc(source);
            if (!destTime || !sourceTime) return stop(File::LastError());
            // Equal times keep the destination. A full save writes the backup first, say backup at
            // 10:00:01 and local at 10:00:02, and is skipped here. If only the backup was written,
            // it is the newer one and goes on to be restored.
            if (*destTime >= *sourceTime) continue;
        }

        auto bytes = ReadAllBytes(source);
        if (!bytes) return stop("unable to read " + source);
        std::string error;
        bool whole = false;
        auto profile = Profile::Load(udid, *bytes, DateTime::MinValue, false, &error, &whole);
        // A reported error ends the whole migration; no profile without an error skips just this
        // file.
        if (!error.empty()) return stop(error);
        if (!profile) {
            engine::Debug::LogError("Unable to load source profile: " + source);
            continue;
        }
        // Written again, a record read in part would pass for whole and could replace one that is.
        if (!whole) {
            engine::Debug::LogError("Unable to load source profile: " + source + ", it reads only in part");
            continue;
        }

        if (HasFlag(flags, MigrateFlags::Merge) && File::Exists(dest)) {
            auto destBytes = ReadAllBytes(dest);
            std::string destError;
            bool destWhole = false;
            auto existing =
                destBytes ? Profile::Load(udid, *destBytes, DateTime::MinValue, false, &destError, &destWhole) : nullptr;
            // The destination is left as it is when it cannot be read or decoding reports an
            // error, because writing now would lose what it holds.
            if (!destBytes || !destError.empty()) {
                engine::Debug::LogError("Failed to load destination profile: " + dest + ", " +
                                        (destBytes ? destError : "unable to read"));
                continue;
            }
            // What was read of it goes into the merge; the file itself is kept before it is replaced.
            if (existing && !destWhole && !File::SetAside(dest, "bad"))
                engine::Debug::LogError("Failed to set aside damaged profile: " + dest + ", " + File::LastError());
            if (existing) {
                profile->Merge(*existing);
                // The larger amount is kept, not the sum: 80 in the merged profile and 120 in the
                // existing one give 120.
                profile->SetCoins(std::max(profile->Coins(), existing->Coins()));
            } else {
                engine::Debug::LogError("Unable to load dest profile: " + dest);
            }
        } else if (File::Exists(dest)) {
            // A newer copy is not a better one: it may be the damaged one, reading whole all the
            // same. A destination that reads whole too is merged in, never simply written over.
            if (auto destBytes = ReadAllBytes(dest)) {
                std::string destError;
                bool destWhole = false;
                auto existing = Profile::Load(udid, *destBytes, DateTime::MinValue, false, &destError, &destWhole);
                if (existing && destWhole) {
                    profile->Merge(*existing);
                    // This has to come before SetCoins, which raises the profile's coins to at
                    // least the existing amount and would hide a difference in coins.
                    if (profile->IsModified() || existing->Coins() > profile->Coins())
                        engine::Debug::LogWarning("The copies of profile " + udid + " differ; both are merged into " + dest);
                    profile->SetCoins(std::max(profile->Coins(), existing->Coins()));
                }
            }
        }

        ByteWriter stream;
        profile->WriteToStreamAndEncrypt(stream);
        if (!WriteAllBytes(dest, stream.Buffer())) return stop(S().lastError);
        // The source is renamed only after the destination was written, so a failed write leaves
        // it to be migrated again. Its new name no longer ends in Profile::Extension, which the
        // search pattern asks for.
        if (HasFlag(flags, MigrateFlags::DeleteSource) && !File::Move(source, source + "_backup")) return stop(File::LastError());
    }
}

// ---------------------------------------------------------------- by path

std::optional<std::vector<uint8_t>> CloudFileManager::ReadAllBytes(const std::string& path) {
    WaitForWrites();
    if (!File::Exists(path)) return std::nullopt;
    // No profile is this large: reading it again would not make it one.
    if (const auto size = File::Size(path); size && *size > kMaxFileBytes) {
        engine::Debug::LogError("Profile file too large: " + path + " (" + std::to_string(*size) + " bytes)");
        return std::nullopt;
    }
    // Up to 11 tries follow each other without a pause. Missing and oversized files were turned
    // away above, as trying again would not help them.
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        if (auto bytes = ReadAllBytesSuccess(path)) return bytes;
        engine::Debug::Log("Read again path : " + path);
    }
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> CloudFileManager::ReadAllBytesSuccess(const std::string& path) {
    WaitForWrites();
    Store& s = S();
    std::string error;
    std::optional<std::vector<uint8_t>> bytes;
    // The test fault is asked first, and when it answers true the file is not opened.
    if (s.readFault && s.readFault(path))
        error = "Unable to read " + path + ": input/output error";
    else if (!(bytes = File::ReadAllBytes(path, kMaxFileBytes)))
        error = File::LastError();
    // This tests the optional and not the length, so an empty vector counts as a successful read.
    if (!bytes) engine::Debug::Log("Read exception path : " + path + " exception: " + error);
    return bytes;
}

bool CloudFileManager::WriteAllBytes(const std::string& path, std::span<const uint8_t> bytes) {
    WaitForWrites();
    // S and not Ready, because the restore inside Ready writes through this method.
    Store& s = S();
    const std::string folder = File::GetDirectoryName(path);
    if (!File::DirectoryExists(folder)) {
        engine::Debug::Log("dir not exist: " + folder);
        s.lastError = "dir not exist: " + folder;
        return false;
    }
    // Success leaves lastError as it was, so its text belongs to this call only after false.
    if (File::WriteAllBytes(path, bytes)) return true;
    s.lastError = File::LastError();
    return false;
}
