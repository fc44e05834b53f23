#include "engine/Json.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using nlohmann::json;

// Equal values of equal types all the way down: the general parser's == takes 1 and 1u and 1.0 alike.
bool SameTree(const json& a, const json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!SameTree(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !SameTree(it.value(), b[it.key()])) return false;
        return true;
    }
    return a == b;
}

// Scene data reads to the same value through the plain parser as through the general one (which takes
// comments); what the plain parser declines is left to the general one, never read otherwise.
TEST(JsonTest, PlainParserReadsAsTheGeneralParserOrDeclines) {
    enum class Plain { Reads, Declines, Either };
    struct Case {
        std::string text;
        Plain plain;
        int limit = engine::kMaxJsonDepth;
    };
    const Case cases[] = {
        {R"({"name": "Yeti", "layer": 3, "dx": -2, "scale": 0.5, "far": 1e3, "on": true, "off": false, "none": null,
            "list": [1, [2, []], {}], "text": "caf\u00e9 \ud83d\ude00 \"q\" \\ \n", "raw": "雪"})",
         Plain::Reads},
        {R"({"a": 1, "b": 2, "a": 3})", Plain::Reads},  // the last of a key stands
        {R"([18446744073709551615, 9223372036854775807, -9223372036854775808, 0])", Plain::Reads},
        {"[[[1]]]", Plain::Reads, 3},
        {"[[[[1]]]]", Plain::Declines, 3},
        {"// a note\n{\"a\": 1}", Plain::Declines},
        {"{\"a\": /* a note */ 1}", Plain::Declines},
        {"[-0.0, -0]", Plain::Either},
        {"[123456789012345678901234567890, 1e400]", Plain::Either},
        {"{\"a\": 1", Plain::Declines},
        {"[1, 2,]", Plain::Declines},
        {"\"\xff\"", Plain::Declines},
        {"", Plain::Declines},
    };
    for (const Case& c : cases) {
        json plain = "untouched";
        const bool read = engine::ParsePlainJson(c.text, plain, c.limit);
        if (c.plain != Plain::Either) {
            EXPECT_EQ(read, c.plain == Plain::Reads) << c.text;
        }
        if (!read) {
            EXPECT_EQ(plain, "untouched") << c.text;
            continue;
        }
        const json general = json::parse(c.text, nullptr, false, true);
        EXPECT_TRUE(SameTree(plain, general)) << c.text << "\nplain:   " << plain.dump() << "\ngeneral: " << general.dump();
    }
}
}  // namespace
