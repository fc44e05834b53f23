/*
 * Turns a click into a flip of the state that the subclass holds, then shows that state through
 * two sprites and a shared label material. The button keeps no copy of the state: Click and
 * UpdateToggled ask Toggled() each time. Start swaps both label materials for those of the
 * locale's substitute font.
 */
#include "gui/GUIToggleButton.h"

#include "core/LocaleManager.h"

#include "engine/render/TextMesh.h"

void GUIToggleButton::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("activeSprite", activeSprite);
    f("inactiveSprite", inactiveSprite);
    f("text", text);
    f("subtext", subtext);
    f("activeTextMaterial", activeTextMaterial);
    f("inactiveTextMaterial", inactiveTextMaterial);
    f("localeFontSub", localeFontSub);
}

void GUIToggleButton::Click(engine::Vector3 position) {
    const bool before = Toggled();
    SetToggled(!before);
    // Reading the state back is how a refusal is noticed, since SetToggled returns nothing.
    if (Toggled() == before) return;
    GUIButton::Click(position);
    UpdateToggled();
}

void GUIToggleButton::UpdateToggled() {
    const bool on = Toggled();
    if (auto* sprite = activeSprite.Get()) sprite->SetActive(on);
    if (auto* sprite = inactiveSprite.Get()) sprite->SetActive(!on);
    const auto& material = on ? activeTextMaterial.Get() : inactiveTextMaterial.Get();
    if (auto* r = text.Get()) r->SetSharedMaterial(material);
    if (auto* r = subtext.Get()) r->SetSharedMaterial(material);
}

void GUIToggleButton::OnActivate() {
    GUIButton::OnActivate();
    // The state may have changed while the button was inactive, so its looks are set afresh.
    UpdateToggled();
}

void GUIToggleButton::Start() {
    GUIButton::Start();
    Locale* locale = LocaleManager::Current();
    engine::Renderer* label = text.Get();
    if (!localeFontSub || !locale || !label) return;
    const auto* mesh = label->GetComponent<engine::TextMesh>();
    const Locale::FontSub* sub = mesh ? locale->GetSubstitutedFont(mesh->font.Get().get()) : nullptr;
    // Without a substitute for the label's font both materials stay as they were set.
    if (!sub || !sub->dest.Get()) return;
    // The two label looks draw the substitute font's glyphs.
    if (activeTextMaterial.Get())
        activeTextMaterial = locale->GetSubstitutedMaterial(*sub->dest.Get(), activeTextMaterial.Get());
    if (inactiveTextMaterial.Get())
        inactiveTextMaterial = locale->GetSubstitutedMaterial(*sub->dest.Get(), inactiveTextMaterial.Get());
}
