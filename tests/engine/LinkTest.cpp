// Links from a lower layer into a higher one: an unfilled link answers its fallback and says so once,
// naming itself; a filled one calls its provider.
#include "engine/Link.h"
#include "platform/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int Warnings(const platform_test::LogCapture& log, const std::string& name) {
    int n = 0;
    for (const auto& line : log.lines)
        if (line.type == engine::LogType::Warning && line.text.find(name) != std::string::npos) ++n;
    return n;
}

TEST(LinkTest, AnUnfilledLinkAnswersItsFallbackAndWarnsOnceNamingItself) {
    platform_test::LogCapture log;
    engine::Link<int(int)> level{"scoring.level", 7};
    engine::Link<void()> show{"screens.show"};
    engine::Link<std::string(const std::string&, const std::string&)> param{"publisher.param"};

    EXPECT_EQ(level(1), 7);
    EXPECT_EQ(level(2), 7);
    show();
    EXPECT_FALSE(show.Provided());
    EXPECT_EQ(param.OrElse("default", "key", "default"), "default");
    EXPECT_EQ(param("key", "default"), "");
    EXPECT_EQ(Warnings(log, "scoring.level"), 1);
    EXPECT_EQ(Warnings(log, "screens.show"), 1);
    EXPECT_EQ(Warnings(log, "publisher.param"), 1);
}

TEST(LinkTest, AFilledLinkCallsItsProviderQuietly) {
    platform_test::LogCapture log;
    engine::Link<bool(int, float&)> height{"world.height", false};
    height = [](int layer, float& h) {
        h = float(layer) * 2.f;
        return true;
    };
    float h = 0.f;
    EXPECT_TRUE(height.Provided());
    EXPECT_TRUE(height(3, h));
    EXPECT_FLOAT_EQ(h, 6.f);

    height = nullptr;  // emptied again: the fallback, with the one warning
    EXPECT_FALSE(height(3, h));
    EXPECT_EQ(Warnings(log, "world.height"), 1);
}

// A links struct lists its own links, nested ones included, in declaration order; a copy lists its
// own, with the fills it was copied with; asking whether a link is filled warns nothing.
struct SampleLinks {
    struct Inner {
        engine::Link<void()> show{"inner.show"};
    } inner;
    int notALink = 3;
    engine::Link<int()> level{"sample.level", 1};
    std::vector<const engine::LinkBase*> All() const { return engine::LinksOf(*this); }
};

TEST(LinkTest, ALinksStructListsExactlyItsOwnLinks) {
    platform_test::LogCapture log;
    SampleLinks links;
    SampleLinks other;
    links.level = [] { return 2; };
    const auto listed = links.All();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0], &links.inner.show);
    EXPECT_EQ(listed[1], &links.level);
    EXPECT_FALSE(listed[0]->Filled());
    EXPECT_TRUE(listed[1]->Filled());

    SampleLinks copy = links;
    const auto copied = copy.All();
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[1], &copy.level);
    EXPECT_TRUE(copied[1]->Filled());
    EXPECT_EQ(std::string(copied[0]->Name()), "inner.show");
    EXPECT_EQ(other.All()[0], &other.inner.show);
    EXPECT_EQ(Warnings(log, "inner.show"), 0);
}

}  // namespace
