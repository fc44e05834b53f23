#pragma once
// The application's version and platform names for reports and the rating screen.
#include <string>

class AppInfo {
public:
    // The version the host reports; off Android, the desktop build's own.
    static const std::string& Version();
    static std::string PlatformName() { return "Android"; }

private:
    static inline std::string s_version;
};
