#include "persistence/SaveStatus.h"

#include <mutex>

namespace {

struct Status {
    std::mutex mutex;
    int failures = 0;
    std::string last;
};

Status& S() {
    static Status status;
    return status;
}

}  // namespace

void SaveStatus::Failed(std::string what) {
    Status& s = S();
    std::lock_guard lock(s.mutex);
    ++s.failures;
    s.last = std::move(what);
}

int SaveStatus::FailureCount() {
    Status& s = S();
    std::lock_guard lock(s.mutex);
    return s.failures;
}

std::string SaveStatus::LastFailure() {
    Status& s = S();
    std::lock_guard lock(s.mutex);
    return s.last;
}

void SaveStatus::ResetForTesting() {
    Status& s = S();
    std::lock_guard lock(s.mutex);
    s.failures = 0;
    s.last.clear();
}
