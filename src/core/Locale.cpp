#include "core/Locale.h"


void Locale::Fields(engine::FieldVisitor& f) {
    f("languageCode", languageCode);
    f("fontSubs", fontSubs);
    f("materialSubs", materialSubs);
    f("keys", keys);
}

std::string Locale::GetLocalisedString(std::string_view key) const {
    if (key.empty()) return {};
    if (auto it = m_stringTable.find(std::string(key)); it != m_stringTable.end()) return it->second;
    return "[" + std::string(key) + "]";
}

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
    auto copy = material->Copy(material->name() + " (" + font.name() + ")");
    copy->SetMainTexture(font.material() ? font.material()->mainTexture() : font.atlas());
    MaterialSub sub;
    sub.source.Set(material);
    sub.dest.Set(copy);
    materialSubs.push_back(std::move(sub));
    return copy;
}

const Locale::FontSub* Locale::ApplyFontSubstitution(engine::TextMesh& text, engine::Renderer* renderer) {
    const FontSub* sub = GetSubstitutedFont(text.CurrentFont());
    if (!sub || !sub->dest) return nullptr;
    text.font.Set(sub->dest.Get());
    if (renderer && renderer->sharedMaterial())
        renderer->SetSharedMaterial(GetSubstitutedMaterial(*sub->dest.Get(), renderer->sharedMaterial()));
    text.characterSize *= sub->scale;
    return sub;
}

void Locale::BuildDictionary() {
    for (const auto& k : keys) m_stringTable.try_emplace(k.key, k.val);
}
