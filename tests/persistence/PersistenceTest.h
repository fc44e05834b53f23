#pragma once
// A fresh world, data folders, preferences, file store and game state per test.
#include "app/Wiring.h"
#include "engine/World.h"
#include "persistence/BinaryStream.h"
#include "persistence/CloudFileManager.h"
#include "persistence/GameState.h"
#include "persistence/ProfileLinks.h"
#include "persistence/Profile.h"
#include "persistence/SaveStatus.h"
#include "platform/DateTime.h"
#include "platform/File.h"
#include "platform/Folders.h"
#include "platform/LogCapture.h"
#include "platform/PlayerPrefs.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace persistence_test {

using platform::DateTime;
using platform::File;

inline void ResetAll() {
    engine::World::Reset();
    platform::PlayerPrefs::ResetForTesting();
    CloudFileManager::ResetForTesting();
    CloudFileManager::SetReadFaultForTesting(nullptr);
    File::SetWriteFaultForTesting(nullptr);
    GameState::ResetForTesting();
    app::WireGame();  // drops the fakes a test put into the links
    DateTime::SetNowForTesting(std::nullopt);
    SaveStatus::ResetForTesting();
}

class PersistenceTest : public ::testing::Test {
protected:
    platform_test::TempFolder root;

    void SetUp() override {
        platform::Folders::Configure(root.path());
        ResetAll();
    }
    void TearDown() override {
        ResetAll();
        platform::Folders::Configure(std::nullopt);
    }

    static std::string Local(const std::string& name) {
        return File::Combine(platform::Folders::PersistentDataPath(), name);
    }
    static std::string Backup(const std::string& name) {
        return File::Combine(platform::Folders::TemporaryCachePath(), name);
    }

    // The record as written, without the zeros behind it and unscrambled.
    static std::vector<uint8_t> Record(const Profile& p) {
        ByteWriter w;
        const auto length = size_t(p.WriteToStream(w));
        return {w.Buffer().begin(), w.Buffer().begin() + std::ptrdiff_t(length)};
    }
    // The file's bytes: the whole scrambled buffer.
    static std::vector<uint8_t> FileBytes(const Profile& p) {
        ByteWriter w;
        p.WriteToStreamAndEncrypt(w);
        return {w.Buffer().begin(), w.Buffer().end()};
    }
    // Decodes a raw record of `udid` the way a file is decoded.
    static std::shared_ptr<Profile> Decode(const std::string& udid, std::vector<uint8_t> record, std::string* error = nullptr) {
        Profile::Encrypt(udid, record);
        return Profile::Load(udid, record, DateTime::MinValue, false, error);
    }
    static void WriteProfileFile(const std::string& path, const Profile& p) {
        ASSERT_TRUE(File::WriteAllBytes(path, FileBytes(p)));
    }
    static void WriteText(const std::string& path, const std::string& text) { ASSERT_TRUE(File::WriteAllText(path, text)); }

    // Sets a file's write time relative to now.
    static void Age(const std::string& path, double seconds) {
        ASSERT_TRUE(File::SetLastWriteTimeUtc(path, DateTime::UtcNow().AddSeconds(seconds)));
    }

    static bool Logged(const platform_test::LogCapture& log, const std::string& prefix) {
        return std::any_of(log.lines.begin(), log.lines.end(), [&](const auto& l) { return l.text.starts_with(prefix); });
    }
};

// A 40-digit upper-case hex identifier for tests; those of 'A' to 'O' sort in that order.
inline std::string Udid(char c) {
    std::string id(1, "0123456789ABCDEF"[uint8_t(c) % 16]);
    uint32_t x = uint32_t(c) * 2654435761u;
    while (id.size() < 40) {
        x = x * 1664525u + 1013904223u;
        id += "0123456789ABCDEF"[x >> 28];
    }
    return id;
}

}  // namespace persistence_test
