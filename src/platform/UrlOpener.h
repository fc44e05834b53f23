#pragma once
// Opens web pages in the desktop's browser. Only http and https links of printable characters are
// opened, and never through a shell: the window front end installs the browser; headless runs and
// tests only log or record what would open.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class UrlOpener {
public:
    using Browser = std::function<void(const std::string& url)>;

    static bool IsWebLink(std::string_view url);
    // False, with a warning, for anything that is not a web link.
    static bool Open(std::string_view url);
    // Nothing: back to logging the link.
    static void Install(Browser browser);
};

}  // namespace platform
