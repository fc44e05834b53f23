/*
 * Keeps one entry for each target whose saves are failing, all behind a single mutex. Failed
 * creates or updates the entry, Saved erases it with its whole count, and the two queries sum or
 * search what remains.
 */
#include "persistence/SaveStatus.h"

#include <map>
#include <mutex>

namespace {

struct Standing {
    int failures = 0;
    long order = 0;  // when the latest failure came
    std::string reason;
};

struct Status {
    std::mutex mutex;
    std::map<std::string, Standing> failing;
    long next = 0;
};

Status& S() {
    static Status status;
    return status;
}

}  // namespace

void SaveStatus::Failed(const std::string& target, std::string reason) {
    Status& s = S();
    std::lock_guard lock(s.mutex);
    Standing& t = s.failing[target];
    ++t.failures;
    // One counter serves all targets, because the map is in name order and cannot tell which
    // failure came last.
    t.order = ++s.next;
    t.reason = std::move(reason);
}

void SaveStatus::Saved(const std::string& target) {
    Status& s = S();
    std::lock_guard lock(s.mutex);
    s.failing.erase(target);
}

int SaveStatus::FailureCount() {
    Status& s = S();
    std::lock_guard lock(s.mutex);
    int failures = 0;
    for (const auto& [target, standing] : s.failing) failures += standing.failures;
    return failures;
}

std::string SaveStatus::LastFailure() {
    Status& s = S();
    std::lock_guard lock(s.mutex);
    const std::pair<const std::string, Standing>* latest = nullptr;
    for (const auto& entry : s.failing)
        if (!latest || entry.second.order > latest->second.order) latest = &entry;
    // The text is built under the lock, since the pointer leads into the shared map.
    return latest ? latest->first + ": " + latest->second.reason : std::string();
}

void SaveStatus::ResetForTesting() {
    Status& s = S();
    std::lock_guard lock(s.mutex);
    s.failing.clear();
    s.next = 0;
}
