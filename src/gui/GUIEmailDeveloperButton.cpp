/*
 * Turns the state of the game into a mailto link and hands it to the platform's mail opener. A
 * click asks MailLink() for the link, which joins the subject with the body from ReportBody() when
 * a full report is wanted. Encoding happens only in that last join, so the body's length limit
 * counts plain characters, not the longer encoded ones. Building a full report also has a lasting
 * effect: it stores a report id if the preferences hold none.
 */
#include "gui/GUIEmailDeveloperButton.h"

#include "core/AppInfo.h"
#include "core/LogManager.h"
#include "persistence/GameState.h"
#include "platform/PlayerPrefs.h"
#include "platform/PrefKeys.h"
#include "platform/UrlOpener.h"
#include "scoring/LevelManager.h"

#include "engine/GameObject.h"
#include "engine/Utf8.h"
#include "engine/tween/Tween.h"

#include <fmt/format.h>

#include <array>
#include <climits>
#include <random>

namespace {
constexpr std::string_view kRule = "--------------------";

bool IsEncoded(unsigned char c) {
    // The ranges step round the digits and letters, and '_' falls in the gap between '^' and '`'.
    return c == '\n' || (c >= ' ' && c <= '/' && c != '-') || (c >= ':' && c <= '@') || (c >= '[' && c <= '^') ||
           c == '`' || (c >= '{' && c <= '~');
}
}  // namespace

std::string GUIEmailDeveloperButton::UrlEncode(std::string_view str) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(str.size());
    // Read as unsigned, so that the shift below gives an index from 0 to 15. '&' (0x26) becomes
    // %26 and so cannot start another parameter of the link.
    for (unsigned char c : str) {
        if (IsEncoded(c)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string GUIEmailDeveloperButton::Truncate(std::string body, size_t maxUnits) {
    size_t units = 0, cut = std::string::npos;
    // `maxUnits` must be at least the marker's 18 units, or this unsigned subtraction wraps round.
    // For 9800 it leaves 9782 units of text.
    const size_t keep = maxUnits - kTruncated.size();
    for (size_t at = 0; at < body.size();) {
        const engine::Utf8Char c = engine::DecodeUtf8(body, at);
        // Remembers where the marker would have to start, but the cut is made only if the whole
        // text proves too long: with a limit of 9800, a body of 9790 units comes back whole.
        if (cut == std::string::npos && units + engine::Utf16Units(c) > keep) cut = at;
        units += engine::Utf16Units(c);
        if (units > maxUnits) {
            body.resize(cut);
            body += kTruncated;
            return body;
        }
        at += c.bytes;
    }
    return body;
}

std::string GUIEmailDeveloperButton::ReportId() {
    using prefs = platform::PlayerPrefs;
    std::string id = prefs::GetString(prefkeys::kGiftId);
    if (!id.empty()) return id;
    // Not the game's seeded source: every device would otherwise send the same id.
    static std::random_device device;
    std::uniform_int_distribution<int32_t> draw(INT32_MIN, INT32_MAX - 1);
    // Through unsigned, a negative draw prints without a minus sign: -1 gives FFFFFFFF. Small
    // values are not padded with zeros.
    id = fmt::format("{:X}", uint32_t(draw(device)));
    prefs::SetString(prefkeys::kGiftId, id);
    prefs::Save();
    return id;
}

std::string GUIEmailDeveloperButton::ReportBody() {
    std::string body = fmt::format("\n\n{}\nReport ID: {}", kRule, ReportId());
    const LevelManager* levels = LevelManager::Instance();
    body += fmt::format("\nPlayer Rank: {}", levels ? levels->CurrentLevel() : 0);
    body += fmt::format("\nCoins: {}", GameState::IsInstantiated() ? GameState::CoinCount() : 0);
    body += "\n-----\nPrimary: ";
    if (const auto& own = GameState::PersistentProfile()) body += own->ToShortString();
    for (const auto& [udid, profile] : GameState::OtherProfiles()) body += "-----\nSecondary: " + profile->ToShortString();
    for (const auto& [udid, profile] : GameState::InvalidProfiles()) body += "------\nInvalid: " + profile->ToShortString();
    // The log lines go last, so a body that is too long loses them before the id, the rank and the
    // profiles.
    if (const auto& logs = LogManager::Logs(); !logs.empty()) {
        body += "-----";
        for (const std::string& line : logs) body += "\n" + line;
    }
    body = Truncate(std::move(body), MaxBodyLength);
    // Added after the cut, so the closing rule is there even when the body was shortened.
    body += fmt::format("\n{}\n\n", kRule);
    return body;
}

std::string GUIEmailDeveloperButton::Subject(bool fullReport) {
    const std::string platformName = AppInfo::PlatformName();
    return fullReport ? fmt::format("Pistora Problem Report ({} {})", platformName, AppInfo::Version())
                      : fmt::format("Pistora Feedback ({} {})", platformName, AppInfo::Version());
}

std::string GUIEmailDeveloperButton::MailLink(std::string_view address, std::string_view subject, std::string_view body) {
    return "mailto:" + std::string(address) + "?subject=" + UrlEncode(subject) + "&body=" + UrlEncode(body);
}

std::string GUIEmailDeveloperButton::MailLink() const {
    // Feedback does not call ReportBody(), so it creates no report id.
    return MailLink(supportAddress, Subject(sendFullReport), sendFullReport ? ReportBody() : std::string());
}

void GUIEmailDeveloperButton::Click(engine::Vector3 position) {
    const std::string link = MailLink();
    engine::Tween::PunchScale(gameObject(), engine::Vector3(1.25f), 0.5f);
    platform::UrlOpener::OpenMail(link);
    GUIButton::Click(position);
}

void GUIEmailDeveloperButton::OnActivate() {
    // A punch cut short when the button went inactive could leave it at an odd size.
    transform().SetLocalScale(engine::Vector3(1.f));
    GUIButton::OnActivate();
}
