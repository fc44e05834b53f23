#include "persistence/UUIDUtils.h"

#include "engine/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Text.h"

#include <random>

std::string UUIDUtils::GetUniqueDeviceId() {
    if (platform::PlayerPrefs::HasKey("udid")) return platform::PlayerPrefs::GetString("udid");
    const std::string udid = GenerateUUID();
    platform::PlayerPrefs::SetString("udid", udid);
    // Kept at once: losing it would make this device's progress look like another device's.
    if (!platform::PlayerPrefs::Save()) engine::Debug::LogError("Failed to store the device identifier");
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
