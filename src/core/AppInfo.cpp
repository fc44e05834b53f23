#include "core/AppInfo.h"

namespace {
// No Android package manager answers on the desktop; asking it would fail, so the build names itself.
constexpr const char* kDesktopVersion = "1.0";
}  // namespace

const std::string& AppInfo::Version() {
    if (s_version.empty()) s_version = kDesktopVersion;
    return s_version;
}
