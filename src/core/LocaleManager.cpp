/*
 * Picks one language in Awake and serves its texts through static calls. Text and TextInto reach
 * the chosen Locale through Current, and fall back to the bracketed key when there is no manager,
 * no locale or no such key. The date helpers stand apart and convert between local times and
 * seconds counted from StartTime.
 */
#include "core/LocaleManager.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "platform/DateTime.h"
#include "platform/PlayerPrefs.h"
#include "platform/PrefKeys.h"

#include <fmt/format.h>

#include <filesystem>

namespace {
constexpr const char* kLastDay = prefkeys::kLastDay;
}

Locale* LocaleManager::Current() {
    auto* m = Instance();
    return m ? m->locale() : nullptr;
}

std::string LocaleManager::Text(std::string_view key) {
    std::string text;
    TextInto(key, text);
    return text;
}

// `key` must not view into `out`, which is cleared before the key is read.
void LocaleManager::TextInto(std::string_view key, std::string& out) {
    out.clear();
    if (key.empty()) return;
    if (const Locale* l = Current())
        if (const std::string* text = l->Find(key)) {
            out.assign(*text);
            return;
        }
    out.append("[").append(key).append("]");
}

void LocaleManager::Awake() {
    // A second manager returns before loading anything, so the first one and its language stay in
    // use.
    if (Instance()) return;
    s_instance = this;
    for (const char* language : kLanguages) {
        auto& world = engine::World::Get();
        const std::string path = std::string("LOC/") + language;
        // A missing language is no error: the next one is tried.
        if (!std::filesystem::exists(fmt::format("{}/{}.json", world.DataPath(), path))) continue;
        engine::GameObject* asset = world.LoadTemplate(path);
        if (!asset) continue;
        if (auto* l = asset->GetComponent<Locale>()) {
            // The table is filled before the locale is published through m_locale, so Current
            // never hands out one without its texts.
            l->BuildDictionary(fmt::format("{}/{}.json", world.DataPath(), path));
            m_locale = l;
            return;
        }
        engine::Debug::LogWarning(fmt::format("LocaleManager: '{}' has no Locale component", path));
    }
    engine::Debug::LogWarning("LocaleManager: no language asset found; texts show their keys");
}

void LocaleManager::OnDestroy() {
    // Only the registered manager clears the reference; destroying a duplicate leaves the first in
    // place.
    if (s_instance.Get() == this) s_instance.Reset();
}

// Both converters count from this value, so they must keep sharing it for a stored time to read
// back as the same moment.
platform::DateTime LocaleManager::StartTime() {
    return platform::DateTime(1970, 1, 1, 0, 0, 0, 0, platform::DateTimeKind::Utc).ToLocalTime();
}

platform::DateTime LocaleManager::ConvertLongToDateTime(int64_t seconds) {
    return StartTime().AddTicks(seconds * platform::DateTime::TicksPerSecond);
}

void LocaleManager::ConvertDateTimeToLong(const platform::DateTime& t) {
    engine::Debug::Log(fmt::format("记录本次登陆时间{}", t.ToShortString()));
    const double seconds = double(t.Ticks() - StartTime().Ticks()) / double(platform::DateTime::TicksPerSecond);
    platform::PlayerPrefs::SetFloat(kLastDay, float(seconds));
}

bool LocaleManager::isSameDay() {
    // With nothing stored, 0 converts to StartTime itself, whose day is not today, so the answer
    // is false.
    const auto last = ConvertLongToDateTime(int64_t(platform::PlayerPrefs::GetFloat(kLastDay, 0.f)));
    const auto today = platform::DateTime::Now();
    return last.Year() == today.Year() && last.Month() == today.Month() && last.Day() == today.Day();
}
