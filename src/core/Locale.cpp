/*
 * Turns a language's key list into a lookup table and fits text meshes to its fonts.
 * BuildDictionary passes each text through CheckText into m_stringTable, which Find searches;
 * until it has run, lookups miss. ApplyFontSubstitution chains the font and material lookups, and
 * the materials made on the way are added to materialSubs for reuse.
 */
#include "core/Locale.h"

#include "engine/Log.h"

#include <fmt/format.h>

#include <charconv>
#include <string>

void Locale::Fields(engine::FieldVisitor& f) {
    f("languageCode", languageCode);
    f("fontSubs", fontSubs);
    f("materialSubs", materialSubs);
    f("keys", keys);
}

std::string Locale::GetLocalisedString(std::string_view key) const {
    if (key.empty()) return {};
    if (const std::string* text = Find(key)) return *text;
    return "[" + std::string(key) + "]";
}

// Entries are only added, and unordered_map keeps its elements in place on a rehash, so the
// returned pointer stays good as long as this locale lives.
const std::string* Locale::Find(std::string_view key) const {
    auto it = m_stringTable.find(key);
    return it == m_stringTable.end() ? nullptr : &it->second;
}

// Fonts are matched by identity, not by name. The result points into fontSubs, so changing that
// vector can leave it dangling.
const Locale::FontSub* Locale::GetSubstitutedFont(const engine::Font* font) const {
    if (!font) return nullptr;
    for (const auto& sub : fontSubs)
        if (sub.source.Get().get() == font) return &sub;
    return nullptr;
}

std::shared_ptr<engine::Material> Locale::GetSubstitutedMaterial(const engine::Font& font,
                                                                 const std::shared_ptr<engine::Material>& material) {
    if (!material) return nullptr;
    for (const auto& sub : materialSubs)
        if (sub.source.Get() == material) return sub.dest.Get();
    // A copy is changed because the original is shared: swapping its texture would alter
    // everything else drawn with it.
    auto copy = material->Copy(material->name() + " (" + font.name() + ")");
    copy->SetMainTexture(font.material() ? font.material()->mainTexture() : font.atlas());
    MaterialSub sub;
    sub.source.Set(material);
    sub.dest.Set(copy);
    // Recorded so that the next text with the same source material shares this copy instead of
    // making another.
    materialSubs.push_back(std::move(sub));
    return copy;
}

const Locale::FontSub* Locale::ApplyFontSubstitution(engine::TextMesh& text, engine::Renderer* renderer) {
    const FontSub* sub = GetSubstitutedFont(text.CurrentFont());
    if (!sub || !sub->dest) return nullptr;
    text.font.Set(sub->dest.Get());
    if (renderer && renderer->sharedMaterial())
        renderer->SetSharedMaterial(GetSubstitutedMaterial(*sub->dest.Get(), renderer->sharedMaterial()));
    // Multiplied, not set, so a text should be given its substitute only once.
    text.characterSize *= sub->scale;
    return sub;
}

// One pass from left to right that stops at the first problem found.
std::string Locale::CheckText(std::string_view text) {
    if (text.size() > kMaxTextBytes) return fmt::format("{} bytes long, more than {}", text.size(), kMaxTextBytes);
    int automatic = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '}') {
            // A doubled brace is fmt's escape for a literal one, so both characters are skipped.
            if (i + 1 < text.size() && text[i + 1] == '}') {
                ++i;
                continue;
            }
            return fmt::format("a lone '}}' at byte {}", i);
        }
        if (text[i] != '{') continue;
        if (i + 1 < text.size() && text[i + 1] == '{') {
            ++i;
            continue;
        }
        // Searching for either brace catches nesting: in "{0:{1}}" the next brace is '{', so the
        // text is refused.
        const size_t close = text.find_first_of("{}", i + 1);
        if (close == std::string_view::npos || text[close] == '{')
            return fmt::format("the placeholder at byte {} is not closed, or holds another", i);
        const std::string_view field = text.substr(i + 1, close - i - 1);
        const std::string_view id = field.substr(0, field.find(':'));
        // A placeholder without a number takes the running count: the fourth "{}" gets index 3 and
        // is refused below.
        int index = automatic++;
        if (!id.empty()) {
            const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), index);
            if (error != std::errc() || end != id.data() + id.size()) return fmt::format("the placeholder {{{}}} is not a number", field);
        }
        if (index >= kMaxTextArguments)
            return fmt::format("the placeholder {{{}}} is past the {} arguments texts are given", field, kMaxTextArguments);
        // Every number in the format spec is a width or a precision (or a fill character, as small).
        if (const size_t colon = field.find(':'); colon != std::string_view::npos) {
            const std::string_view spec = field.substr(colon + 1);
            for (size_t d = 0; d < spec.size();) {
                if (spec[d] < '0' || spec[d] > '9') {
                    ++d;
                    continue;
                }
                size_t e = d;
                while (e < spec.size() && spec[e] >= '0' && spec[e] <= '9') ++e;
                // The length is tested first, so stoi sees two digits at most and cannot overflow.
                // "{0:100}" fails on length, "{0:65}" on value, and "{0:64}" passes.
                if (e - d > 2 || std::stoi(std::string(spec.substr(d, e - d))) > kMaxTextWidth)
                    return fmt::format("the placeholder {{{}}} asks for a width or precision past {}", field, kMaxTextWidth);
                d = e;
            }
        }
        // Resumes on the closing brace, which the loop's ++i steps past; otherwise it would count
        // as a lone '}'.
        i = close;
    }
    return {};
}

void Locale::BuildDictionary(std::string_view source) {
    for (const auto& k : keys) {
        if (const std::string problem = CheckText(k.val); !problem.empty()) {
            engine::Debug::LogErrorF("Locale {}: key {}: {}; the text is left out", source.empty() ? "(unnamed)" : source, k.key,
                                     problem);
            continue;
        }
        // A refused text has not claimed its key, so a later valid pair for that key is still
        // taken.
        m_stringTable.try_emplace(k.key, k.val);
    }
}
