/*
 * Screens a link, then hands it to the one callback that Installed holds, or logs it while that is
 * empty. Open and OpenMail apply their own tests but share this last step, and Install replaces
 * the callback for both.
 */
#include "platform/UrlOpener.h"

#include "engine/Log.h"

#include <algorithm>

namespace platform {

namespace {
// Built on first use, so Install works even while other files' statics are still being set up.
UrlOpener::Browser& Installed() {
    static UrlOpener::Browser browser;
    return browser;
}
}  // namespace

bool UrlOpener::IsWebLink(std::string_view url) {
    if (url.size() > 2048) return false;
    const bool https = url.starts_with("https://"), http = url.starts_with("http://");
    if (!https && !http) return false;
    if (url.size() == (https ? 8u : 7u)) return false;  // a scheme without a host
    // The bytes are read as unsigned: a UTF-8 byte such as 0xC3 counts as 195 and passes, where a
    // signed char would be negative and fail.
    return std::all_of(url.begin(), url.end(), [](unsigned char c) { return c > 0x20 && c != 0x7f; });
}

bool UrlOpener::Open(std::string_view url) {
    if (!IsWebLink(url)) {
        engine::Debug::LogWarning("URL opener: an address that is not a web link is not opened");
        return false;
    }
    const std::string link(url);
    if (const Browser& browser = Installed())
        browser(link);
    else
        engine::Debug::LogF("URL opener: {}", link);
    return true;
}

bool UrlOpener::OpenMail(std::string_view link) {
    // A report's body of 9800 characters, each of up to four UTF-8 bytes written as "%XX".
    constexpr size_t kMaxLink = 128 * 1024;
    // The limit applies before escaping. Its worked case is 9800 * 4 * 3 = 117,600 bytes, which
    // leaves over 13,000 of the 131,072 for the address and the rest.
    if (!link.starts_with("mailto:") || link.size() == 7 || link.size() > kMaxLink) {
        engine::Debug::LogWarning("URL opener: an address that is not a mail link is not opened");
        return false;
    }
    std::string escaped;
    escaped.reserve(link.size());
    for (unsigned char c : link) {
        // '%' counts as printable, so escapes already in the link are not encoded twice; a line
        // feed, 0x0A, becomes "%0A".
        if (c > 0x20 && c < 0x7f) {
            escaped += char(c);
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            escaped += '%';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 15];
        }
    }
    if (const Browser& browser = Installed())
        browser(escaped);
    else
        engine::Debug::Log("URL opener: a mail link");
    return true;
}

void UrlOpener::Install(Browser browser) { Installed() = std::move(browser); }

}  // namespace platform
