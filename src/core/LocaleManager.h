#pragma once
// Loads the game's language when the scene starts ("LOC/Chinese", else "LOC/English") and hands it
// to every widget that shows a text.
#include "core/Locale.h"

#include "engine/Component.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>

class LocaleManager : public engine::Behaviour {
public:
    static constexpr const char* kLanguages[] = {"Chinese", "English"};

    static LocaleManager* Instance() { return s_instance.Get(); }
    // The current language, or none.
    static Locale* Current();
    // The current language's text for the key; "[key]" while no language is loaded.
    static std::string Text(std::string_view key);
    // The same text written over `out`, which keeps its storage: no allocation once it is large enough.
    static void TextInto(std::string_view key, std::string& out);

    Locale* locale() const { return m_locale.Get(); }

    // Day bookkeeping kept in the preference "lastDay" (seconds from the epoch in local time, as a
    // float). Nothing in the game asks for it yet.
    static platform::DateTime StartTime();
    static bool isSameDay();
    static platform::DateTime ConvertLongToDateTime(int64_t seconds);
    static void ConvertDateTimeToLong(const platform::DateTime& t);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<LocaleManager> s_instance;
    engine::Ref<Locale> m_locale;
};
