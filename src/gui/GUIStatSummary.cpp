/*
 * Fills a results panel with the run's distance and coins and a list of improved statistics built
 * afresh from a prefab. Awake subscribes to the game manager's state changes; entering
 * ShowingLeaderboard leads to ShowRun, and another state hides the panel if it is showing. Both
 * ShowRun and Show build the list through LayOutEntries before starting the animator, and each
 * entry formats itself through Fill.
 */
#include "gui/GUIStatSummary.h"

#include "core/LocaleManager.h"
#include "core/SkiGameManager.h"
#include "gui/GUINumberText.h"
#include "scoring/StatManager.h"

#include "engine/Log.h"
#include "engine/World.h"

#include <algorithm>
#include <cmath>

void GUIStatEntry::Fields(engine::FieldVisitor& f) {
    f("descriptionText", descriptionText);
    f("valueText", valueText);
    f("descriptionTextOffset", descriptionTextOffset);
    f("valueCharacterWidth", valueCharacterWidth);
    f("separatorCharacterWidth", separatorCharacterWidth);
}

void GUIStatEntry::SetStatDescriptor(const StatDescriptor& descriptor) {
    // Only the address is kept, so the descriptor must outlive the entry or at least any use of
    // Descriptor().
    m_statDescriptor = &descriptor;
    Fill(descriptor.Value(), descriptor.valueSuffix, descriptor.description);
}

void GUIStatEntry::Fill(int32_t value, const std::string& suffix, const std::string& description) {
    // The unit leads the description, which starts just past the value's digits: the unit's own width
    // is then never in the way.
    if (auto* text = valueText.Get()) text->SetText(GroupedWholeNumber(value));
    if (auto* text = descriptionText.Get()) {
        text->SetText(suffix.empty() ? LocaleManager::Text(description)
                                     : LocaleManager::Text(suffix) + " " + LocaleManager::Text(description));
        // The logarithm is taken only of positive values; 0 counts as one digit. 12345 has 5
        // digits and (5 - 1) / 3 = 1 separator, so with the default widths the description moves 5
        // * 0.4 + 0.2 = 2.2 past its offset. 999 has no separator, 1000 has one.
        const int digits = value > 0 ? int(std::floor(std::log10(double(value)))) + 1 : 1;
        engine::Transform& t = text->transform();
        engine::Vector3 p = t.localPosition();
        p.x = descriptionTextOffset + float(digits) * valueCharacterWidth + separatorCharacterWidth * float((digits - 1) / 3);
        t.SetLocalPosition(p);
    }
}

void GUIStatSummary::Fields(engine::FieldVisitor& f) {
    f("content", content);
    f("entryPrefab", entryPrefab);
    f("entryStartNode", entryStartNode);
    f("entrySeparation", entrySeparation);
    f("maxEntries", maxEntries);
    f("transitionAnimator", transitionAnimator);
    f("gameManager", gameManager);
    f("statManager", statManager);
    f("distanceEntry", distanceEntry);
    f("coinsEntry", coinsEntry);
}

void GUIStatSummary::Validate(engine::FieldErrors& e) const {
    e.Require(maxEntries >= 0 && maxEntries <= 10, "maxEntries", "must be 0 to 10");
}

// The panel is inactive while hidden, so it listens for the results from its creation to its end.
void GUIStatSummary::Awake() {
    s_instance = this;
    SkiGameManager* gm = gameManager.Get();
    if (!gm) return;
    gm->OnStateChanged.Add(this, [this](SkiGameManager::State s) { OnStateChanged(int32_t(s)); });
    // Remembered apart from gameManager, so that OnDestroy unsubscribes from the very manager it
    // subscribed to, even if the field has changed since.
    m_subscribedTo = gm;
}

void GUIStatSummary::OnDestroy() {
    if (SkiGameManager* gm = m_subscribedTo.Get()) gm->OnStateChanged.Remove(this);
    m_subscribedTo.Reset();
    // A later summary may have taken over the instance; only the current holder clears it.
    if (s_instance.Get() == this) s_instance.Reset();
}

void GUIStatSummary::OnStateChanged(int32_t state) {
    if (state == int32_t(SkiGameManager::State::ShowingLeaderboard))
        ShowRun();
    else if (IsShowing())
        Hide();
}

bool GUIStatSummary::IsShowing() const {
    const GUITransitionAnimator* animator = transitionAnimator.Get();
    return animator && animator->IsShowing();
}

// Rebuilds the list from nothing and returns whether any statistic improved. The old rows are
// destroyed at once, so they never stand beside the new ones.
bool GUIStatSummary::LayOutEntries() {
    for (auto& entry : m_entries)
        if (auto* e = entry.Get()) engine::DestroyImmediate(&e->gameObject());
    m_entries.clear();
    const StatManager* stats = statManager ? statManager.Get() : StatManager::Instance();
    const std::vector<const StatDescriptor*> improved = stats ? stats->ImprovedStats() : std::vector<const StatDescriptor*>{};
    // With nothing improved the whole content node is hidden, while the distance and coins entries
    // are still filled by ShowRun.
    if (engine::GameObject* parent = content.Get()) parent->SetActive(!improved.empty());
    if (improved.empty()) return false;
    const GUIStatEntry* prefab = entryPrefab.Get();
    engine::GameObject* parent = content.Get();
    const int n = std::min(maxEntries, int(improved.size()));
    const engine::Vector3 start = entryStartNode ? entryStartNode->transform().localPosition() : engine::Vector3(0.f);
    for (int i = 0; prefab && parent && i < n; ++i) {
        engine::GameObject* made = engine::Instantiate(prefab->gameObject(), &parent->transform());
        auto* entry = made ? made->GetComponent<GUIStatEntry>() : nullptr;
        if (!entry) continue;
        // Rows go downwards from the start node, one entrySeparation apart.
        made->transform().SetLocalPosition(start - engine::Vector3(0.f, entrySeparation * float(i), 0.f));
        made->transform().SetLocalScale(engine::Vector3(1.f));
        entry->SetStatDescriptor(*improved[size_t(i)]);
        m_entries.emplace_back(entry);
    }
    // A short list is lowered by the rows it lacks, so its last row stands where a full list's
    // would. With 3 allowed, 2 improved and a separation of 1.5, the content moves to y -1.5.
    if (parent) parent->transform().SetLocalPosition(engine::Vector3(0.f, -entrySeparation * float(maxEntries - n), 0.f));
    return true;
}

bool GUIStatSummary::Show() {
    // A panel already up keeps its rows and counts as success.
    if (IsShowing()) {
        engine::Debug::LogWarning("Already showing stat summary");
        return true;
    }
    if (!LayOutEntries()) {
        engine::Debug::LogWarning("No stats improved");
        return false;
    }
    engine::Debug::Log("Showing stats");
    if (auto* animator = transitionAnimator.Get()) animator->Show();
    return true;
}

void GUIStatSummary::ShowRun() {
    const SkiGameManager* gm = gameManager.Get();
    if (auto* e = distanceEntry.Get())
        e->Fill(gm ? int32_t(std::max(0.f, std::floor(gm->CurrentDistance()))) : 0, "GUI_STATS_METRES", "GUI_STATS_DISTANCE");
    if (auto* e = coinsEntry.Get()) e->Fill(gm ? std::max(0, gm->CoinGetPlaying) : 0, "", "GUI_STATS_COINS");
    // Checked after both fills, so a repeated call refreshes the two numbers without rebuilding
    // the list or restarting the slide.
    if (IsShowing()) return;
    // The result is ignored on purpose: the panel comes in even with an empty list.
    LayOutEntries();
    if (auto* animator = transitionAnimator.Get()) animator->Show();
}

void GUIStatSummary::Hide() {
    if (auto* animator = transitionAnimator.Get()) animator->Hide();
}
