/*
 * Wraps POSIX calls and std::filesystem so that failures come back as false, nullopt or an empty
 * list, with the reason in a per-thread text. Writes go to a temporary file beside the target, are
 * flushed and then renamed over it, so a reader finds either the old content or the new. Guard
 * keeps exceptions from leaving most operations. A crash can leave a temporary behind; its name
 * carries the writer's process id, by which RemoveStaleTemporaries later finds it, so TempName and
 * TempWriter must change together.
 */
#include "platform/File.h"

#include "engine/Log.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {
namespace fs = std::filesystem;

// Success does not clear it, so it means something only right after a failure on the same thread.
thread_local std::string t_lastError;
// Shared by all threads without a lock: set it while no other thread writes.
std::function<bool(const std::string&)> g_writeFault;

// The constant false lets callers fail in one expression, as in "return Fail(...)" or "ok ||
// Fail(...)".
bool Fail(std::string message) {
    t_lastError = std::move(message);
    return false;
}

bool FailErrno(std::string_view what, const std::string& path, int error) {
    return Fail(fmt::format("{} {}: {}", what, path, std::strerror(error)));
}

bool FailCode(std::string_view what, const std::string& path, const std::error_code& ec) {
    return Fail(fmt::format("{} {}: {}", what, path, ec.message()));
}

// Runs the body and turns anything it throws (allocation, a throwing test hook) into the fallback.
template <class R, class F>
R Guard(R fallback, F&& body) noexcept {
    try {
        return body();
    } catch (const std::exception& e) {
        t_lastError = e.what();
    } catch (...) {
        t_lastError = "unknown error";
    }
    return fallback;
}

int64_t UnixEpochTicks() { return DateTime::FromUnixSeconds(0).Ticks(); }

DateTime FromTimespec(const timespec& ts) {
    // A tick is 100 ns, so the last two digits are dropped: 123,456,789 ns becomes 1,234,567
    // ticks.
    return DateTime::FromUnixSeconds(ts.tv_sec).AddTicks(ts.tv_nsec / 100);
}

bool WriteFully(int fd, const uint8_t* data, size_t size) {
    // write may take fewer bytes than offered, so the loop goes on from where it stopped. On
    // failure errno is left for the caller; size 0 succeeds without a write.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

// The temporary file of one write: closed and removed unless the write got as far as the rename.
struct TempFile {
    std::string path;
    int fd = -1;
    bool committed = false;
    // Runs after the return expression of WriteAtomic is evaluated, so close and unlink cannot
    // disturb the errno already put into the message.
    ~TempFile() {
        if (fd >= 0) ::close(fd);
        if (!committed && !path.empty()) ::unlink(path.c_str());
    }
};

// ".<name>.<pid>-<n>.tmp": the writer's process id tells a stale file from one being written.
std::string TempName(const std::string& name, long pid, unsigned n) { return fmt::format(".{}.{}-{}.tmp", name, pid, n); }

// The writer's process id of a temporary file name, or nullopt for any other name.
std::optional<long> TempWriter(std::string_view name) {
    // Parsed from the end, since the target's own name may hold dots and dashes:
    // ".save-1.dat.1234-7.tmp" loses ".tmp", the last dash gives "7" and the last dot before it
    // gives the process id 1234.
    if (name.size() < 8 || name[0] != '.' || !name.ends_with(".tmp")) return std::nullopt;
    name.remove_suffix(4);
    const size_t dash = name.rfind('-');
    const size_t dot = name.rfind('.', dash);
    // A dot at position 0 is the leading one, which means there is no target name, as in
    // ".1234-7.tmp".
    if (dash == std::string_view::npos || dot == std::string_view::npos || dot == 0 || dash == name.size() - 1) return std::nullopt;
    const auto digits = [](std::string_view d) {
        // At most nine digits, so stol cannot overflow even where long has 32 bits.
        return !d.empty() && d.size() < 10 && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::string_view pid = name.substr(dot + 1, dash - dot - 1), n = name.substr(dash + 1);
    if (!digits(pid) || !digits(n)) return std::nullopt;
    return std::stol(std::string(pid));
}

bool OpenTemp(TempFile& temp, const std::string& target, const fs::path& dir, const std::string& name) {
    // Shared by all threads, so two writes of the same target at once get different temporaries;
    // the process id keeps processes apart.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp.path = (dir / TempName(name, long(::getpid()), counter++)).string();
        // O_EXCL refuses a name that exists, so a file left by an earlier process with the same id
        // is skipped for the next number, not overwritten. Any other error ends the attempts.
        temp.fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (temp.fd >= 0) return true;
        if (errno != EEXIST) break;
    }
    const int error = errno;
    temp.path.clear();  // not ours to remove
    return FailErrno("Unable to create a temporary file to write", target, error);
}

void SyncDirectory(const fs::path& dir) {
    // Makes the rename itself durable; a folder that cannot be opened only costs durability.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool WriteAtomic(const std::string& path, const uint8_t* data, size_t size) {
    const fs::path target(path);
    const std::string name = target.filename().string();
    if (name.empty()) return Fail(fmt::format("Unable to write {}: not a file name", path));
    // The temporary must lie in the target's own folder, because rename cannot cross file systems.
    // A bare name such as "a.txt" has no parent and uses the current folder.
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");

    TempFile temp;
    if (!OpenTemp(temp, path, dir, name)) return false;
    // Plays a disk that fills up halfway: half the bytes land in the temporary, which is then
    // removed, and the target stays as it was.
    if (g_writeFault && g_writeFault(path)) {
        WriteFully(temp.fd, data, size / 2);
        return FailErrno("Unable to write", path, ENOSPC);
    }
    if (!WriteFully(temp.fd, data, size)) return FailErrno("Unable to write", path, errno);
    // Must come before the rename; otherwise a power loss could leave the new name on a file whose
    // data never reached the disk.
    if (::fsync(temp.fd) != 0) return FailErrno("Unable to flush", path, errno);
    const int fd = temp.fd;
    // Given up before close, because Linux releases the descriptor even when close reports an
    // error. A second close by the destructor could hit a file another thread has just opened.
    temp.fd = -1;
    if (::close(fd) != 0) return FailErrno("Unable to write", path, errno);
    // Replaces the directory entry, not the old file's content: a target that is a symbolic link
    // becomes a regular file, and the old file's permissions are not carried over.
    if (::rename(temp.path.c_str(), path.c_str()) != 0) return FailErrno("Unable to replace", path, errno);
    // From here the temporary name no longer exists, so the destructor must not unlink it.
    temp.committed = true;
    SyncDirectory(dir);
    return true;
}

bool LoggedWrite(const std::string& path, const uint8_t* data, size_t size) {
    const bool ok = Guard(false, [&] { return WriteAtomic(path, data, size); });
    // Outside Guard, so a write that failed by an exception is logged too.
    if (!ok) engine::Debug::LogError(t_lastError);
    return ok;
}

std::optional<struct stat> Stat(const std::string& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
        FailErrno("Unable to read the times of", path, errno);
        return std::nullopt;
    }
    return st;
}

bool Matches(std::string_view name, std::string_view pattern) {
    // Greedy '*' with backtracking to the latest star: linear enough for file names.
    size_t n = 0, p = 0, star = std::string_view::npos, resume = 0;
    // Example: "a.b.tmp" against "*.tmp". The star first takes nothing, then "a"; the "." matches
    // but "b" is not "t", so the star is widened to "a." and then "a.b", after which ".tmp" fits.
    // Comparison is by byte, so '?' stands for one byte, not one UTF-8 character.
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n, ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The name is used up; whatever pattern is left after trailing stars had to match something,
    // so it fails.
    return p == pattern.size();
}

}  // namespace

bool File::Exists(const std::string& path) {
    return Guard(false, [&] {
        std::error_code ec;
        return fs::is_regular_file(path, ec);
    });
}

bool File::DirectoryExists(const std::string& path) {
    return Guard(false, [&] {
        std::error_code ec;
        return fs::is_directory(path, ec);
    });
}

bool File::CreateDirectory(const std::string& path) {
    return Guard(false, [&] {
        std::error_code ec;
        fs::create_directories(path, ec);
        if (ec) return FailCode("Unable to create folder", path, ec);
        // create_directories returns false for a folder that was already there, so success is
        // judged by what now stands at the path.
        return fs::is_directory(path, ec) || Fail(fmt::format("Unable to create folder {}: a file is in the way", path));
    });
}

std::optional<std::vector<uint8_t>> File::ReadAllBytes(const std::string& path) {
    return Guard(std::optional<std::vector<uint8_t>>{}, [&]() -> std::optional<std::vector<uint8_t>> {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            FailErrno("Unable to read", path, errno);
            return std::nullopt;
        }
        // Closes the descriptor on each return and also when growing the vector throws.
        struct Closer {
            int fd;
            ~Closer() { ::close(fd); }
        } closer{fd};
        std::vector<uint8_t> bytes;
        uint8_t chunk[64 * 1024];
        // Reads until the end instead of asking for the size, since files under /proc and /sys
        // report sizes that do not match their content.
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0) {
                if (errno == EINTR) continue;
                FailErrno("Unable to read", path, errno);
                return std::nullopt;
            }
            // An empty file gives an empty vector, which differs from nullopt for a failed read.
            if (n == 0) return bytes;
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
    });
}

std::optional<std::string> File::ReadAllText(const std::string& path) {
    auto bytes = ReadAllBytes(path);
    if (!bytes) return std::nullopt;
    return Guard(std::optional<std::string>{}, [&] { return std::optional<std::string>(std::in_place, bytes->begin(), bytes->end()); });
}

bool File::WriteAllBytes(const std::string& path, std::span<const uint8_t> bytes) {
    return LoggedWrite(path, bytes.data(), bytes.size());
}

bool File::WriteAllBytesUnlogged(const std::string& path, std::span<const uint8_t> bytes) {
    return Guard(false, [&] { return WriteAtomic(path, bytes.data(), bytes.size()); });
}

bool File::WriteAllText(const std::string& path, std::string_view text) {
    return LoggedWrite(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

bool File::Delete(const std::string& path) {
    return Guard(false, [&] {
        std::error_code ec;
        // Looks at a link itself, not at what it points to: a dangling link is still found, and a
        // link to a folder is removed as a link.
        const auto status = fs::symlink_status(path, ec);
        // A file that is already gone counts as deleted.
        if (ec || status.type() == fs::file_type::not_found) return true;
        if (status.type() == fs::file_type::directory) return Fail(fmt::format("Unable to delete {}: a folder", path));
        fs::remove(path, ec);
        return !ec || FailCode("Unable to delete", path, ec);
    });
}

bool File::Move(const std::string& from, const std::string& to) {
    return Guard(false, [&] {
        std::error_code ec;
        // Folders are refused here, though rename would take them. An existing file at the
        // destination is replaced.
        if (!fs::is_regular_file(from, ec)) return Fail(fmt::format("Unable to move {}: no such file", from));
        fs::rename(from, to, ec);
        if (!ec) return true;
        if (ec != std::errc::cross_device_link) return FailCode(fmt::format("Unable to move {} to", from), to, ec);
        // Another file system: copy, keep the write time a rename would have kept, then remove.
        const auto bytes = ReadAllBytes(from);
        const auto written = GetLastWriteTimeUtc(from);
        // The source is deleted only after the copy is completely written, so a failure here
        // leaves the original in place.
        if (!bytes || !WriteAllBytes(to, *bytes)) return false;
        if (written) SetLastWriteTimeUtc(to, *written);
        return Delete(from);
    });
}

std::vector<std::string> File::List(const std::string& directory, std::string_view pattern) {
    return Guard(std::vector<std::string>{}, [&] {
        std::vector<std::string> paths;
        std::error_code ec;
        fs::directory_iterator it(directory, ec), end;
        // The caller gets an empty list, the same as for a folder without matches; only LastError
        // tells them apart.
        if (ec) FailCode("Unable to list", directory, ec);
        for (; !ec && it != end; it.increment(ec)) {
            // Has its own error code because ec ends the loop: one entry that cannot be examined
            // is skipped and the rest are still listed.
            std::error_code typeError;
            if (it->is_regular_file(typeError) && Matches(it->path().filename().string(), pattern))
                paths.push_back(it->path().string());
        }
        // The system returns entries in no fixed order. SetAside relies on the sorting to have the
        // oldest names first.
        std::sort(paths.begin(), paths.end());
        return paths;
    });
}

bool File::DeleteFilesIn(const std::string& directory) {
    return Guard(false, [&] {
        // Names are gathered before the first deletion, as changing a folder during the walk
        // leaves open which entries the iterator still shows.
        std::vector<std::string> doomed;
        std::error_code ec;
        fs::directory_iterator it(directory, ec), end;
        if (ec) return FailCode("Unable to list", directory, ec);
        for (; !ec && it != end; it.increment(ec)) {
            std::error_code typeError;
            // Subfolders stay, and so do links to folders, since is_directory follows links.
            if (!it->is_directory(typeError)) doomed.push_back(it->path().string());
        }
        bool all = !ec;
        // Delete stands left of && so that one failure does not stop the remaining deletions.
        for (const auto& path : doomed) all = Delete(path) && all;
        return all;
    });
}

std::optional<std::string> File::SetAside(const std::string& path, std::string_view tag, int keep) {
    return Guard(std::optional<std::string>{}, [&]() -> std::optional<std::string> {
        const DateTime now = DateTime::UtcNow();
        const std::string stem = fmt::format("{}.{}-", path, tag);
        // For "save.dat" and tag "bad": "save.dat.bad-20260115T120000000Z". The zero-padded UTC
        // stamp is 19 characters long, so text order is time order, and the loop below can cut off
        // an earlier "-01" by length before adding the next counter.
        std::string aside = stem + fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}{:03}Z", now.Year(), now.Month(), now.Day(),
                                               now.Hour(), now.Minute(), now.Second(), now.Millisecond());
        // Names sort by age: a second copy within one millisecond takes a counter behind the first.
        for (int n = 1; Exists(aside) && n < 100; ++n) aside = aside.substr(0, stem.size() + 19) + fmt::format("-{:02}", n);
        if (Exists(aside)) {
            Fail(fmt::format("Unable to set aside {}: too many copies kept", path));
            return std::nullopt;
        }
        // Until this succeeds nothing has been deleted, so a failed move costs no older copy.
        if (!Move(path, aside)) return std::nullopt;
        // The copy just made always stays, even when its name sorts before older ones (a clock set
        // back, or the headless calendar); of the others, those named oldest go.
        std::vector<std::string> older = List(GetDirectoryName(path), GetFileName(stem) + "*");
        std::erase(older, aside);
        // With keep 3 and five older copies, i runs while i + 3 < 6, so three go and two stay
        // beside the new one. A keep below 1 counts as 1. Adding on both sides instead of
        // subtracting avoids unsigned wraparound when there are fewer copies than keep.
        for (size_t i = 0; i + size_t(std::max(keep, 1)) < older.size() + 1; ++i) Delete(older[i]);
        return aside;
    });
}

int File::RemoveStaleTemporaries(const std::string& directory) {
    return Guard(0, [&] {
        int removed = 0;
        // The pattern is only a coarse filter; other dot files ending in ".tmp" give no writer
        // below and are left alone.
        for (const std::string& temp : List(directory, ".*.tmp")) {
            const auto writer = TempWriter(GetFileName(temp));
            // This process's own files are skipped because another of its threads may be writing
            // one.
            if (!writer || *writer == long(::getpid())) continue;
            // A process that still runs may be writing it; EPERM means it runs as someone else.
            if (*writer > 0 && (::kill(pid_t(*writer), 0) == 0 || errno == EPERM)) continue;
            // If the dead writer's id now belongs to another running process, the file is not
            // reached here and waits for a later sweep.
            if (Delete(temp)) ++removed;
        }
        return removed;
    });
}

std::optional<DateTime> File::GetLastWriteTimeUtc(const std::string& path) {
    return Guard(std::optional<DateTime>{}, [&]() -> std::optional<DateTime> {
        auto st = Stat(path);
        if (!st) return std::nullopt;
        return FromTimespec(st->st_mtim);
    });
}

std::optional<DateTime> File::GetLastAccessTimeUtc(const std::string& path) {
    return Guard(std::optional<DateTime>{}, [&]() -> std::optional<DateTime> {
        auto st = Stat(path);
        if (!st) return std::nullopt;
        return FromTimespec(st->st_atim);
    });
}

bool File::SetLastWriteTimeUtc(const std::string& path, DateTime time) {
    const int64_t ticks = time.ToUniversalTime().Ticks() - UnixEpochTicks();
    int64_t seconds = ticks / DateTime::TicksPerSecond;
    int64_t rest = ticks % DateTime::TicksPerSecond;
    // Division truncates toward zero, but the nanoseconds must not be negative. Half a second
    // before 1970 is -5,000,000 ticks: seconds 0 and rest -5,000,000 become -1 and 5,000,000,
    // stored as -1 s plus 500,000,000 ns.
    if (rest < 0) rest += DateTime::TicksPerSecond, --seconds;
    // The first entry is the access time, which UTIME_OMIT leaves unchanged.
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(seconds), long(rest * 100)}};
    return Guard(false, [&] {
        return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0 ||
               FailErrno("Unable to set the write time of", path, errno);
    });
}

std::string File::Combine(std::string_view a, std::string_view b) {
    if (b.empty()) return std::string(a);
    // An absolute second part replaces the first: "a" and "/b" give "/b". This is text work only;
    // ".." is not resolved.
    if (a.empty() || b.front() == '/') return std::string(b);
    std::string joined(a);
    if (joined.back() != '/') joined += '/';
    joined += b;
    return joined;
}

std::string File::GetFileName(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string File::GetFileNameWithoutExtension(std::string_view path) {
    std::string name = GetFileName(path);
    // Only the last dot counts: "a.tar.gz" gives "a.tar", and ".profile" gives an empty name.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

std::string File::GetExtension(std::string_view path) {
    const std::string name = GetFileName(path);
    const size_t dot = name.rfind('.');
    // The result includes its dot, and a name ending in a dot has no extension.
    if (dot == std::string::npos || dot + 1 == name.size()) return {};
    return name.substr(dot);
}

std::string File::LastError() { return t_lastError; }

// Leaves LastError untouched, so callers that need a reason must set one, as the limited
// ReadAllBytes does.
std::optional<uint64_t> File::Size(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    return uint64_t(size);
}

std::optional<std::vector<uint8_t>> File::ReadAllBytes(const std::string& path, uint64_t maxBytes) {
    const auto size = Size(path);
    if (!size) {
        Fail("Unable to read " + path + ": no such file");
        return std::nullopt;
    }
    // Checked before reading, so an oversized file is not loaded into memory. A file of exactly
    // maxBytes is accepted.
    if (*size > maxBytes) {
        Fail("Unable to read " + path + ": " + std::to_string(*size) + " bytes is more than the " +
             std::to_string(maxBytes) + " a file of this kind may hold");
        return std::nullopt;
    }
    auto bytes = ReadAllBytes(path);
    // The file may have grown since it was measured.
    if (bytes && bytes->size() > maxBytes) {
        Fail("Unable to read " + path + ": it grew past " + std::to_string(maxBytes) + " bytes");
        return std::nullopt;
    }
    return bytes;
}

std::string File::GetDirectoryName(std::string_view path) {
    const size_t slash = path.rfind('/');
    // The result can be opened as a folder in each case: "a.txt" gives ".", "/a" gives "/" and
    // "d/a" gives "d".
    if (slash == std::string_view::npos) return ".";
    return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

// An empty function removes the fault. It is asked on each atomic write, including the copy Move
// makes across file systems.
void File::SetWriteFaultForTesting(std::function<bool(const std::string& path)> fault) { g_writeFault = std::move(fault); }

}  // namespace platform
