/*
 * Builds short texts about the machine from small system files and uname. A file or key that is
 * missing leads to a fallback or a shorter text. The renderer name is a plain global without a
 * lock, so it must be set before other threads read it.
 */
#include "platform/DeviceInfo.h"

#include "platform/File.h"
#include "platform/Text.h"

#include <sys/utsname.h>

namespace platform {
namespace {

std::string g_graphicsDeviceName = "Null Device";

// The quoted or bare value of one KEY=value line of an os-release file.
std::string OsReleaseValue(const std::string& text, std::string_view key) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        // The '=' right behind the key keeps "NAME" from matching a longer key that starts with
        // it, and the size test keeps that index in range.
        if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == '=') {
            std::string_view value = line.substr(key.size() + 1);
            // With two characters required, a lone quote is not taken as both ends of a pair.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            return std::string(value);
        }
        start = end + 1;
    }
    return {};
}

}  // namespace

std::string DeviceInfo::ModelFromFile(const std::string& productNamePath) {
    auto text = File::ReadAllText(productNamePath);
    // Stored in the profile, whose texts are UTF-8: the firmware's bytes are not trusted to be.
    std::string model = text ? Text::CleanLine(Text::Trim(*text), 128) : std::string();
    return model.empty() ? "Linux PC" : model;
}

std::string DeviceInfo::deviceModel() {
    // Read once, at the first call; the fallback is kept as well.
    static const std::string model = ModelFromFile("/sys/devices/virtual/dmi/id/product_name");
    return model;
}

std::string DeviceInfo::graphicsDeviceName() { return g_graphicsDeviceName; }

void DeviceInfo::SetGraphicsDeviceName(std::string name) { g_graphicsDeviceName = std::move(name); }

std::string DeviceInfo::operatingSystem() {
    std::string os = "Linux";
    utsname names{};
    if (::uname(&names) == 0) os += std::string(" ") + names.release;
    auto release = File::ReadAllText("/etc/os-release");
    // Tried only when the first file cannot be read, not when it lacks the key.
    if (!release) release = File::ReadAllText("/usr/lib/os-release");
    if (release) {
        const std::string pretty = OsReleaseValue(*release, "PRETTY_NAME");
        if (!pretty.empty()) os += " " + pretty;
    }
    return os;
}

}  // namespace platform
