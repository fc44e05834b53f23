/*
 * Turns combo changes into a moving gauge. The stunt manager's event drives it: each new value
 * swaps the lit fill and updates the label, and a fall below comboOffset plays the break and
 * schedules the panel's exit. The last combo seen decides whether a change opens, moves or breaks
 * the gauge, so it is stored after the visuals have used it. List positions are counted from
 * comboOffset.
 */
#include "gui/GUIComboThermometer.h"

#include "scoring/StuntManager.h"
#include "world/SecondarySpawners.h"

#include "engine/Methods.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"

#include <algorithm>
#include <fmt/format.h>

using engine::Tween;
using engine::Vector3;

void GUIComboThermometer::Fields(engine::FieldVisitor& f) {
    f("pivot", pivot);
    f("comboText", comboText);
    f("fills", fills);
    f("highlights", highlights);
    f("frames", frames);
    f("breakEffects", breakEffects);
    f("comboOffset", comboOffset);
    f("maxComboLevels", maxComboLevels);
    f("comboColorStart", comboColorStart);
    f("comboColorEnd", comboColorEnd);
    f("highlightMaterial", highlightMaterial);
    f("frozenHighlightMaterial", frozenHighlightMaterial);
    f("transitionAnimator", transitionAnimator);
}

// Invoke and CancelInvoke refer to Hide by this string, so the name here must match the one used
// in OnComboChanged and Init.
void GUIComboThermometer::Methods(engine::MethodTable& m) { m("Hide", &GUIComboThermometer::Hide); }

void GUIComboThermometer::Start() {
    if (auto* text = comboText.Get()) text->init();
    if (StuntManager* stunts = StuntManager::Instance()) {
        m_stunts = stunts;
        stunts->OnComboChanged.Add(this, &GUIComboThermometer::OnComboChanged);
    }
}

// The thermometer may go before the stunt manager: it lets go of the event rather than leave a
// dangling subscriber.
void GUIComboThermometer::OnDestroy() {
    if (StuntManager* stunts = m_stunts.Get()) stunts->OnComboChanged.Remove(this, &GUIComboThermometer::OnComboChanged);
    if (s_instance.Get() == this) s_instance.Reset();
}

// An index outside the list or an empty reference is ignored, so a combo beyond the last fill
// lights nothing instead of reading past the end.
void GUIComboThermometer::SetActive(const std::vector<engine::Ref<engine::GameObject>>& list, int index, bool active) {
    if (index >= 0 && size_t(index) < list.size())
        if (auto* go = list[size_t(index)].Get()) go->SetActive(active);
}

// Changes the highlight that belongs to the frame chosen in Init; the other highlights keep their
// material.
void GUIComboThermometer::SetHighlight(const engine::MaterialRef& material) {
    const size_t i = size_t(m_activeFrameIndex);
    if (m_activeFrameIndex >= 0 && i < highlights.size())
        if (auto* r = highlights[i].Get()) r->SetSharedMaterial(material.Get());
}

void GUIComboThermometer::OnComboChanged(int combo) {
    // During credits the change is dropped whole, m_lastCombo included.
    if (CreditsSpawner::Spawning()) return;
    if (combo >= comboOffset) {
        // A break may have left a Hide pending for up to 1.5 seconds; without this it would close
        // the panel on the new combo.
        CancelInvoke("Hide");
        if (auto* panel = transitionAnimator.Get()) panel->Show();
        // Coming from below the offset starts a fresh gauge. Otherwise just the previous fill goes
        // out: with offset 2, going from 3 to 4 clears index 1 and lights index 2.
        if (m_lastCombo < comboOffset)
            Init();
        else
            SetActive(fills, m_lastCombo - comboOffset, false);
        SetActive(fills, combo - comboOffset, true);
        SetHighlight(highlightMaterial);
        if (auto* text = comboText.Get()) {
            text->SetText(fmt::format("x{}", combo));
            // The tint counts from a combo of 2 whatever the offset.
            const float t = std::min(1.f, float(combo - 2) / float(std::max(1, maxComboLevels - 2)));
            // With maxComboLevels 12, a combo of 7 gives 5 / 10, halfway between the two colours;
            // from 12 upwards the end colour stays.
            if (auto* r = text->GetComponent<engine::MeshRenderer>())
                r->material()->SetColor("_TintColor", engine::math::Lerp(comboColorStart, comboColorEnd, t));
        }
        // Init has set m_lastCombo to 0, so the opening combo punches too, while a drop that stays
        // at or above the offset does not.
        if (combo > m_lastCombo)
            if (auto* p = pivot.Get()) {
                // An interrupted punch or shake can leave the pivot turned or scaled, so it
                // returns to rest before the next one starts from there.
                Tween::Stop(*p);
                p->transform().SetLocalRotation(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
                p->transform().SetLocalScale(Vector3(1.f));
                Tween::PunchScale(*p, Vector3(0.1f), 0.5f);
            }
    } else if (m_lastCombo >= comboOffset) {
        if (auto* text = comboText.Get()) text->SetText("");
        SetActive(fills, m_lastCombo - comboOffset, false);
        SetHighlight(frozenHighlightMaterial);
        // The effect sits where the combo was lost: a break from 5 with offset 2 plays index 3. It
        // stays on until the next Init.
        SetActive(breakEffects, m_lastCombo - comboOffset, true);
        if (auto* p = pivot.Get()) {
            Tween::Stop(*p);
            p->transform().SetLocalRotation(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
            p->transform().SetLocalScale(Vector3(1.f));
            Tween::ShakeRotation(*p, Vector3(0.f, 0.f, 3.f), 0.5f);
        }
        // Leaves the break on view before the panel goes.
        Invoke("Hide", 1.5f);
    }
    m_lastCombo = combo;
}

void GUIComboThermometer::Init() {
    CancelInvoke("Hide");
    for (const auto& fill : fills)
        if (auto* go = fill.Get()) go->SetActive(false);
    const StuntManager* stunts = StuntManager::Instance();
    // The frame follows the manager's current cap: a cap of 6 with offset 2 picks frame 4. Without
    // a manager it is frame 0.
    m_activeFrameIndex = (stunts ? stunts->MaxCombo() : comboOffset) - comboOffset;
    for (size_t i = 0; i < frames.size(); ++i)
        if (auto* go = frames[i].Get()) go->SetActive(int(i) == m_activeFrameIndex);
    for (const auto& effect : breakEffects)
        if (auto* go = effect.Get()) go->SetActive(false);
    if (auto* text = comboText.Get()) text->SetText("");
    m_lastCombo = 0;
}

void GUIComboThermometer::Hide() {
    if (auto* panel = transitionAnimator.Get()) panel->Hide();
}
