#include "platform/UrlOpener.h"

#include "engine/Log.h"

#include <algorithm>

namespace platform {

namespace {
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

void UrlOpener::Install(Browser browser) { Installed() = std::move(browser); }

}  // namespace platform
