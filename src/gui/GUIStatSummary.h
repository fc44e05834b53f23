#pragma once
// The results' run summary: how far the run went and the coins it picked up, then the statistics the
// run improved, at most a few, each as its value and what it counts. It slides in with the results
// board and out when the results close.
#include "gui/GUIDropShadowText.h"
#include "gui/GUITransitionAnimator.h"

#include "engine/Component.h"
#include "engine/GameObject.h"

#include <cstdint>
#include <string>
#include <vector>

class SkiGameManager;
class StatManager;
struct StatDescriptor;

// One improved statistic: its value, then its description just past the value's last digit.
class GUIStatEntry : public engine::Behaviour {
public:
    engine::Ref<GUIDropShadowText> descriptionText;
    engine::Ref<GUIDropShadowText> valueText;
    float descriptionTextOffset = 0.f;
    float valueCharacterWidth = 0.4f;
    float separatorCharacterWidth = 0.2f;

    void Fields(engine::FieldVisitor& f) override;

    const StatDescriptor* Descriptor() const { return m_statDescriptor; }
    void SetStatDescriptor(const StatDescriptor& descriptor);
    // Fills the entry with a value and the texts for it; the description moves past the value's digits.
    void Fill(int32_t value, const std::string& suffix, const std::string& description);

private:
    const StatDescriptor* m_statDescriptor = nullptr;
};

class GUIStatSummary : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> content;
    engine::Ref<GUIStatEntry> entryPrefab;
    engine::Ref<engine::GameObject> entryStartNode;
    float entrySeparation = 1.5f;
    int maxEntries = 3;
    engine::Ref<GUITransitionAnimator> transitionAnimator;
    engine::Ref<SkiGameManager> gameManager;
    engine::Ref<StatManager> statManager;
    engine::Ref<GUIStatEntry> distanceEntry;  // the run's distance
    engine::Ref<GUIStatEntry> coinsEntry;     // the coins the run picked up

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    static GUIStatSummary* Instance() { return s_instance.Get(); }

    // Lays out the statistics the run improved and shows the panel; false, with the panel left as it
    // is, when it was showing already (true) or nothing improved.
    bool Show();
    // The run's distance and coins, then what Show lays out; the panel shows even when no statistic
    // improved, since distance and coins are always worth telling.
    void ShowRun();
    void Hide();
    bool IsShowing() const;
    const std::vector<engine::Ref<GUIStatEntry>>& Entries() const { return m_entries; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<GUIStatSummary> s_instance;
    std::vector<engine::Ref<GUIStatEntry>> m_entries;
    engine::Ref<SkiGameManager> m_subscribedTo;

    void OnStateChanged(int32_t state);
    bool LayOutEntries();
};
