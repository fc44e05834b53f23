// The word filter: listed words become as many asterisks as they have UTF-16 units, word after word
// in list order, exactly as typed; the shipped list loads from the game data.
#include "core/BlackCharManager.h"

#include "engine/GameObject.h"
#include "engine/World.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Checks the filter by two routes: a table of word lists and inputs, each row run on a fresh
// component, and the static calls with the list from the game data. The world is reset after each
// test, because the second one starts by relying on there being no filter yet. That test also
// needs SKI_DATA in the environment and fails without it.
class WordFilterTest : public ::testing::Test {
protected:
    void TearDown() override { engine::World::Reset(); }
};

TEST_F(WordFilterTest, Matches) {
    struct Case {
        const char* name;
        const char* list;
        const char* input;
        const char* output;
    };
    // Order decides where words overlap: with ab listed first, abc becomes **c, and abc no longer
    // occurs when its own turn comes.
    const Case cases[] = {
        {"every occurrence", "bad", "badbad", "******"},
        {"a shorter word listed first matches first", "ab\nabc", "abc", "**c"},
        {"the longer word first", "abc\nab", "abc", "***"},
        {"case counts", "bad", "Bad", "Bad"},
        {"Windows line ends in the list", "bad\r\nworse\r\n", "so bad, worse", "so ***, *****"},
        {"empty lines are skipped", "\n\nbad\n", "bad", "***"},
        {"empty input", "bad", "", ""},
        {"Chinese and Latin mixed", "傻逼\nfuck", "你是傻逼fuck吗", "你是******吗"},
        {"a Chinese word inside Latin text", "混蛋", "ab混蛋cd混蛋", "ab**cd**"},
        {"a character outside the basic plane counts two units", "💩", "a💩b", "a**b"},
        {"no list", "", "badbad", "badbad"},
        {"asterisks made earlier can match a later word", "ab\n**", "ab", "**"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* filter = engine::GameObject::Create("filter")->AddComponent<BlackCharManager>();
        filter->LoadList(c.list);
        EXPECT_EQ(filter->CheckAndFixBlackChar(c.input), c.output);
        // Destroyed at once, so that no row runs beside the filter and list of the row before.
        engine::DestroyImmediate(&filter->gameObject());
    }
}

TEST_F(WordFilterTest, TheShippedListAndNoFilter) {
    EXPECT_EQ(BlackCharManager::FixBlackChar("傻逼"), "傻逼") << "before the filter exists, text passes";
    const char* data = std::getenv("SKI_DATA");
    ASSERT_NE(data, nullptr);
    const std::string saved = engine::World::Get().DataPath();
    // Set before InitAsyncObject, since the list is loaded from under this path.
    engine::World::Get().SetDataPath(data);
    BlackCharManager::InitAsyncObject();
    ASSERT_NE(BlackCharManager::Instance(), nullptr);
    // An empty list would also let the two harmless names below pass, so the count is checked
    // first.
    EXPECT_GT(BlackCharManager::Instance()->WordCount(), 10u);
    EXPECT_EQ(BlackCharManager::FixBlackChar("Li傻逼Wei"), "Li**Wei");
    EXPECT_EQ(BlackCharManager::FixBlackChar("雪山小王"), "雪山小王");
    EXPECT_EQ(BlackCharManager::FixBlackChar("Skier"), "Skier");
    engine::World::Get().SetDataPath(saved);
}

}  // namespace
