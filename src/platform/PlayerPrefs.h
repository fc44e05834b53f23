#pragma once
// The device's preferences: typed values under text keys, kept in one file in the persistent data
// folder. The file is read on first use and written by Save; the game saves at its save points and
// when it quits. Used from the main thread only.
#include <string>
#include <string_view>

namespace platform {

class PlayerPrefs {
public:
    static constexpr const char* FileName = "prefs.json";

    // A missing key, or a key holding another type, gives the default.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    // Setting a key replaces whatever it held, of any type.
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the file atomically when something changed since the last save; false when the write
    // failed (the changes stay pending for the next Save).
    static bool Save();

    // Forgets everything in memory, unsaved changes included, so the next call reads the file again.
    static void ResetForTesting();
};

}  // namespace platform
