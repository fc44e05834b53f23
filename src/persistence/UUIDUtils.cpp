#include "persistence/UUIDUtils.h"

#include "engine/Log.h"
#include "persistence/SaveStatus.h"
#include "platform/File.h"
#include "platform/PlayerPrefs.h"
#include "platform/Text.h"
#include "platform/PrefKeys.h"

#include <algorithm>
#include <random>

namespace {

// A stored text shown safely in a log line: printable ASCII only, and not too much of it.
std::string Shown(std::string_view text) {
    std::string shown;
    for (char c : text.substr(0, 48)) shown += (c >= 0x20 && c < 0x7F) ? c : '?';
    return "\"" + shown + (text.size() > 48 ? "...\"" : "\"") + " (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace

bool UUIDUtils::IsValid(std::string_view udid) {
    return udid.size() == 40 &&
           std::all_of(udid.begin(), udid.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

std::string UUIDUtils::GetUniqueDeviceId() {
    if (platform::PlayerPrefs::HasKey(prefkeys::kUdid)) {
        std::string stored = platform::PlayerPrefs::GetString(prefkeys::kUdid);
        if (IsValid(stored)) return stored;
        // It becomes a file name: anything else could point outside the data folders or never save.
        engine::Debug::LogWarning("The stored device identifier " + Shown(stored) + " is not one this game makes; a new one replaces it");
    }
    const std::string udid = GenerateUUID();
    platform::PlayerPrefs::SetString(prefkeys::kUdid, udid);
    // Kept at once: losing it would make this device's progress look like another device's.
    if (!platform::PlayerPrefs::Save()) {
        engine::Debug::LogError("Failed to store the device identifier");
        SaveStatus::Failed("device preferences", "the device identifier: " + platform::File::LastError());
    }
    return udid;
}

std::string UUIDUtils::GenerateUUID() {
    // Not the game's seeded random source: seeded runs would otherwise give every device one identifier.
    static std::random_device device;
    static std::mt19937 engine(device());
    std::uniform_int_distribution<int64_t> range(INT32_MIN, int64_t(INT32_MAX) - 1);
    return GenerateUUID([&] { return int32_t(range(engine)); });
}

std::string UUIDUtils::GenerateUUID(const std::function<int32_t()>& draw) {
    std::string id;
    for (int i = 0; i < 5; ++i) id += platform::Text::ToUpperHex(uint32_t(draw()), 8);
    return id;
}
