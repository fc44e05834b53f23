#pragma once
// Opens web pages in the desktop's browser, and mail links in its mail program. Only http and https
// links of printable characters, and mailto links, are opened, and never through a shell: the window
// front end installs the browser; headless runs and tests only log or record what would open.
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
    // A "mailto:" link: what is not printable ASCII in it (line ends, tabs, UTF-8) is percent-encoded
    // first, so the mail program gets one well-formed address. False, with a warning, for anything else.
    static bool OpenMail(std::string_view link);
    // Nothing: back to logging the link.
    static void Install(Browser browser);
};

}  // namespace platform
