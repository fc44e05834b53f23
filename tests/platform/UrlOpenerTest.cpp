/*
 * Installs a recorder in place of the browser and checks which links are passed on to it and which
 * are refused with a log line.
 */
#include "platform/LogCapture.h"
#include "platform/UrlOpener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(UrlOpenerTest, OnlyWebLinksReachTheBrowser) {
    std::vector<std::string> opened;
    platform::UrlOpener::Install([&](const std::string& url) { opened.push_back(url); });
    const struct {
        std::string url;
        bool opens;
    } cases[] = {
        {"https://example.invalid/page?a=1", true},
        {"http://example.invalid", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.invalid/a b", false},
        {"https://example.invalid/\n--flag", false},
        {"HTTPS://example.invalid", false},
        {"https://example.invalid/" + std::string(2100, 'a'), false},
        {"", false},
    };
    for (const auto& c : cases) {
        platform_test::LogCapture log;
        EXPECT_EQ(platform::UrlOpener::Open(c.url), c.opens) << c.url;
        // A refusal writes exactly one line and an opened link none; the fresh capture keeps the
        // cases apart.
        EXPECT_EQ(log.lines.size(), c.opens ? 0u : 1u) << c.url;
    }
    EXPECT_EQ(opened, (std::vector<std::string>{cases[0].url, cases[1].url}));
    // The recorder refers to the local `opened`, so it must not stay installed after the test.
    platform::UrlOpener::Install(nullptr);
}

}  // namespace
