// Texts come from the first language asset found; a repeated key keeps its first text, a missing
// one shows as "[key]", and font substitutes bring their own glyph material. The game's own
// language assets hold every key the scene data asks for.
#include "core/Locale.h"
#include "core/LocaleManager.h"
#include "gui/GUILocalisedTextMesh.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "platform/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Writes small language files into a temporary folder, starts a LocaleManager on them and checks
// the texts, log errors, materials and labels that result. The files must exist before the manager
// is added, because it picks its language at that moment. The world is reset around every test,
// since the current manager would otherwise go on serving its old language. A separate test at the
// end reads the real game data instead and compares the keys its scenes ask for with those in both
// language files.
class LocaleTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        engine::World::Reset();
        // The test's name keeps the folders of different tests apart, and clearing the folder
        // first drops whatever an interrupted run left there.
        dir = fs::temp_directory_path() / ("ski-locale-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "LOC");
        engine::World::Get().SetDataPath(dir.string());
    }
    void TearDown() override {
        engine::World::Reset();
        fs::remove_all(dir);
    }
    // The name serves as both file name and language code. The keys are pasted in as they are, so
    // they must already be valid JSON objects separated by commas. The stream is a temporary and
    // closes at the end of the statement, so the file is complete when a manager reads it.
    void WriteLanguage(const std::string& name, const std::string& keys) {
        std::ofstream(dir / "LOC" / (name + ".json"))
            << R"({"components": [{"type": "Locale", "languageCode": ")" << name << R"(", "keys": [)" << keys << "]}]}";
    }
    // Returns the locale of the current manager, not necessarily of the one just added: while an
    // earlier manager is serving, the new one gets no language.
    Locale* StartManager() {
        auto* go = engine::GameObject::Create("LocaleManager");
        go->AddComponent<LocaleManager>();
        return LocaleManager::Current();
    }
};

TEST_F(LocaleTest, ChineseComesFirstAndEnglishServesWhenItIsAbsent) {
    struct Case {
        bool chinese, english;
        const char* expected;
    };
    for (Case c : {Case{true, true, "开始"}, Case{false, true, "Start"}, Case{false, false, "[GUI_START]"}}) {
        // Without a fresh world the manager of the previous case would keep serving and every
        // later case would see its text. The data path is then set again for the new world.
        engine::World::Reset();
        engine::World::Get().SetDataPath(dir.string());
        fs::remove_all(dir / "LOC");
        fs::create_directories(dir / "LOC");
        if (c.chinese) WriteLanguage("Chinese", R"({"key": "GUI_START", "val": "开始"})");
        if (c.english) WriteLanguage("English", R"({"key": "GUI_START", "val": "Start"})");
        StartManager();
        EXPECT_EQ(LocaleManager::Text("GUI_START"), c.expected) << c.chinese << c.english;
    }
}

TEST_F(LocaleTest, LookupRules) {
    WriteLanguage("Chinese", R"({"key": "A", "val": "x"}, {"key": "A", "val": "y"}, {"key": "B", "val": ""})");
    Locale* locale = StartManager();
    ASSERT_NE(locale, nullptr);
    EXPECT_EQ(locale->LanguageCode(), "Chinese");
    EXPECT_EQ(locale->GetLocalisedString("A"), "x");  // the first pair of a repeated key wins
    // An empty text is a valid entry and comes back empty, unlike a missing key, which comes back
    // in brackets.
    EXPECT_EQ(locale->GetLocalisedString("B"), "");
    EXPECT_EQ(locale->GetLocalisedString("MISSING"), "[MISSING]");
    // An empty key is the exception to the bracket rule: it gives an empty text, not "[]".
    EXPECT_EQ(locale->GetLocalisedString(""), "");
    // A second manager stays without a language and the first keeps serving.
    auto* second = engine::GameObject::Create("Second")->AddComponent<LocaleManager>();
    EXPECT_EQ(second->locale(), nullptr);
    EXPECT_EQ(LocaleManager::Current(), locale);
}

TEST_F(LocaleTest, TextsThatWouldNotFormatSafelyAreLeftOutNamingFileAndKey) {
    struct Case {
        std::string text;
        bool kept;
    };
    // The rows sit on both sides of each limit: the longest text allowed and one byte more, width
    // 64 and 65, and three arguments, so {2} passes while {3} or a fourth {} does not. Named
    // fields, a width taken from another argument and unpaired braces are refused; doubled braces
    // are plain text.
    const std::vector<Case> cases = {
        {"{0} 得分 {1}{2}", true},
        {"{{literal}} {:>8}", true},
        {"{0:.2f} {1:64}", true},
        {"", true},
        {std::string(Locale::kMaxTextBytes, 'a'), true},
        {std::string(Locale::kMaxTextBytes + 1, 'a'), false},
        {"{0:1000000000}", false},
        {"{0:.999}", false},
        {"{0:065}", false},
        {"{3}", false},
        {"{} {} {} {}", false},
        {"{name}", false},
        {"{0:{1}}", false},
        {"open {0", false},
        {"lone } brace", false},
    };
    std::string keys;
    // Building each pair through the JSON library escapes the text properly, and the index in the
    // key ties each error back to its row.
    for (size_t i = 0; i < cases.size(); ++i)
        keys += (i ? ", " : "") + nlohmann::json{{"key", "K" + std::to_string(i)}, {"val", cases[i].text}}.dump();
    WriteLanguage("Chinese", keys);
    // Has to exist before the manager starts, as the errors are logged while the language loads.
    platform_test::LogCapture log;
    Locale* locale = StartManager();
    ASSERT_NE(locale, nullptr);
    const std::vector<std::string> errors = log.Errors();
    // Counts through the errors in step with the refused rows, which relies on one error per
    // refused text in file order. The first five rows are kept, so errors[0] must name K5.
    size_t refused = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string key = "K" + std::to_string(i);
        SCOPED_TRACE(cases[i].text.substr(0, 40));
        EXPECT_EQ(locale->HasKey(key), cases[i].kept);
        if (cases[i].kept) continue;
        // Stops the test before the next line reads past the end when fewer errors were logged
        // than texts refused.
        ASSERT_LT(refused, errors.size());
        const std::string& error = errors[refused++];
        EXPECT_NE(error.find((dir / "LOC/Chinese.json").string()), std::string::npos) << error;
        // The colon is part of the search so that a short key such as K1 cannot be found inside
        // K10.
        EXPECT_NE(error.find("key " + key + ":"), std::string::npos) << error;
    }
    // Catches surplus errors, for instance one logged for a text that was kept.
    EXPECT_EQ(errors.size(), refused);
}

TEST_F(LocaleTest, MaterialSubstitutesAreMadeOnceAndMatchOnTheMaterialAlone) {
    auto* go = engine::GameObject::Create("Asset");
    auto* locale = go->AddComponent<Locale>();
    auto font = engine::Font::Default();
    auto material = engine::Material::Create("text");
    auto first = locale->GetSubstitutedMaterial(*font, material);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, material);
    EXPECT_EQ(first->mainTexture(), font->material()->mainTexture());
    EXPECT_EQ(material->mainTexture(), nullptr);  // the original is untouched
    // Asking with another font but the same material must return the substitute already made, so
    // the list still holds one entry.
    auto other = engine::Font::Get("no-such-font-falls-back");
    EXPECT_EQ(locale->GetSubstitutedMaterial(*other, material), first);
    EXPECT_EQ(locale->materialSubs.size(), 1u);
}

TEST_F(LocaleTest, ALocalisedTextTakesItsTextAndTheFontSubstitute) {
    WriteLanguage("Chinese", R"({"key": "GUI_START", "val": "开始"})");
    Locale* locale = StartManager();
    ASSERT_NE(locale, nullptr);
    Locale::FontSub sub;
    // Source and destination are the same font, so the substitution shows only in the character
    // size, 0.1 * 1.5 = 0.15, and in the material's texture.
    sub.source.Set(engine::Font::Default());
    sub.dest.Set(engine::Font::Default());
    sub.scale = 1.5f;
    locale->fontSubs.push_back(sub);

    auto* label = engine::GameObject::Create("Label");
    // Held inactive until the material, size and key are set, so that the label's first frame
    // works with the finished values.
    label->SetActive(false);
    auto* text = label->AddComponent<engine::TextMesh>();
    auto* renderer = label->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(engine::Material::Create("screen text"));
    text->characterSize = 0.1f;
    label->AddComponent<GUILocalisedTextMesh>()->key = "GUI_START";
    label->SetActive(true);
    engine::World::Get().Step(0.02f);
    EXPECT_EQ(text->text, "开始");
    EXPECT_FLOAT_EQ(text->characterSize, 0.15f);
    EXPECT_EQ(renderer->sharedMaterial()->mainTexture(), engine::Font::Default()->material()->mainTexture());
}

// Every key that the scene data asks for has a text in both languages, and both hold the same keys.
TEST(LocaleAssets, EveryKeyOfTheSceneDataHasATextInEachLanguage) {
    const char* data = std::getenv("SKI_DATA");
    // The real assets are required here, so a run without SKI_DATA fails rather than passing on
    // nothing.
    ASSERT_NE(data, nullptr);
    std::set<std::string> asked;
    // A std::function because the walk calls itself for nested values, which a plain auto lambda
    // cannot do by name.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            if (j.contains("type") && j["type"].is_string() && j["type"].get<std::string>().starts_with("GUILocalised") &&
                j.contains("key"))
                asked.insert(j["key"].get<std::string>());
            // A title sign's label.
            if (j.contains("slopeKey") && j["slopeKey"].is_string() && !j["slopeKey"].get<std::string>().empty())
                asked.insert(j["slopeKey"].get<std::string>());
            // Stunt names and rank level names are keys too, nested in their descriptor tables.
            for (const char* field : {"description", "multiDescription", "descriptions", "name"}) {
                if (!j.contains(field)) continue;
                // Most objects carry a name that is no text key, so it counts only beside
                // pointsToComplete: {"name": "X", "pointsToComplete": 5} adds X, while {"name":
                // "X"} alone adds nothing.
                const bool levelName = std::string(field) == "name" && j.contains("pointsToComplete");
                if (std::string(field) == "name" && !levelName) continue;
                const auto& v = j[field];
                if (v.is_string() && !v.get<std::string>().empty()) asked.insert(v.get<std::string>());
                if (v.is_array())
                    for (const auto& e : v)
                        if (e.is_string()) asked.insert(e.get<std::string>());
            }
            // Descends into every member, including those of objects that have already given a
            // key, because descriptors nest inside components.
            for (auto& [k, v] : j.items()) walk(v);
        } else if (j.is_array()) {
            for (auto& v : j) walk(v);
        }
    };
    // The language files are left out, since they hold the answers and not the questions. Parsing
    // without exceptions turns malformed JSON into a discarded value, which is neither object nor
    // array, so the walk takes nothing from it.
    for (auto& e : fs::recursive_directory_iterator(data))
        if (e.path().extension() == ".json" && e.path().parent_path().filename() != "LOC")
            walk(nlohmann::json::parse(std::ifstream(e.path()), nullptr, false));
    // With nothing collected, the check for lacking keys would pass without testing a single key.
    ASSERT_FALSE(asked.empty());

    std::map<std::string, std::set<std::string>> held;
    for (const char* language : LocaleManager::kLanguages) {
        auto j = nlohmann::json::parse(std::ifstream(fs::path(data) / "LOC" / (std::string(language) + ".json")));
        for (auto& k : j["components"][0]["keys"]) {
            EXPECT_FALSE(k["val"].get<std::string>().empty()) << language << " " << k["key"];
            held[language].insert(k["key"].get<std::string>());
        }
        for (const auto& key : asked) EXPECT_TRUE(held[language].contains(key)) << language << " lacks " << key;
    }
    // Also finds keys that no scene asks for but that only one of the two languages holds.
    EXPECT_EQ(held["Chinese"], held["English"]);
}

}  // namespace
