#pragma once
// One language: its texts by key, the fonts that replace the screens' fonts for it (with a size
// factor), and the text materials re-pointed at those fonts' glyph atlases, made on demand.
#include "engine/Component.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Locale : public engine::Behaviour {
public:
    struct FontSub {
        engine::FontRef source;
        engine::FontRef dest;
        float scale = 1.f;
        void Fields(engine::FieldVisitor& f) {
            f("source", source);
            f("dest", dest);
            f("scale", scale);
        }
    };
    struct MaterialSub {
        engine::MaterialRef source;
        engine::MaterialRef dest;
        void Fields(engine::FieldVisitor& f) {
            f("source", source);
            f("dest", dest);
        }
    };
    struct LanguageKey {
        std::string key;
        std::string val;
        void Fields(engine::FieldVisitor& f) {
            f("key", key);
            f("val", val);
        }
    };

    std::string languageCode;
    std::vector<FontSub> fontSubs;
    std::vector<MaterialSub> materialSubs;
    std::vector<LanguageKey> keys;

    void Fields(engine::FieldVisitor& f) override;

    const std::string& LanguageCode() const { return languageCode; }
    std::vector<LanguageKey>& Keys() { return keys; }

    // The text for the key: empty for an empty key, "[key]" for a key the language lacks.
    std::string GetLocalisedString(std::string_view key) const;
    // The text for the key, or none when the language lacks it; no copy is made.
    const std::string* Find(std::string_view key) const;
    bool HasKey(std::string_view key) const { return Find(key) != nullptr; }
    // The first substitute whose source is the font, or none.
    const FontSub* GetSubstitutedFont(const engine::Font* font) const;
    // The material's substitute, made the first time as a copy drawing the font's glyph atlas; the
    // font does not take part in the match.
    std::shared_ptr<engine::Material> GetSubstitutedMaterial(const engine::Font& font,
                                                             const std::shared_ptr<engine::Material>& material);
    // What a localised text widget does when it is set up: a text whose font has a substitute takes
    // the substitute, a material drawing the substitute's glyphs, and the size factor. Returns the
    // substitute used, or none.
    const FontSub* ApplyFontSubstitution(engine::TextMesh& text, engine::Renderer* renderer);
    // The first pair of a repeated key wins. A text that fails CheckText is left out (it shows as its
    // key), with an error naming `source` (the language file) and the key.
    void BuildDictionary(std::string_view source = {});

    // Texts are formatted with at most this many arguments ({0} to {2}), no width or precision past
    // kMaxTextWidth, and are at most kMaxTextBytes long: a width of a billion allocates a billion
    // bytes, and a text of tens of kilobytes makes every frame that draws it slow.
    static constexpr int kMaxTextArguments = 3;
    static constexpr int kMaxTextWidth = 64;
    static constexpr size_t kMaxTextBytes = 1024;
    // What is wrong with a text as a format, or the empty string.
    static std::string CheckText(std::string_view text);

private:
    // Looked up by a string_view without making a key string.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>> m_stringTable;
};
