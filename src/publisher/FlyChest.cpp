/*
 * Moves a chest button up and down around its resting place while its panel shows, and opens the
 * reward window when it is clicked during play. Awake records the resting place that Update
 * offsets from, and Show and Hide control the panel that both Update and OnClick check first.
 */
#include "publisher/FlyChest.h"

#include "publisher/GUIFlyChestReward.h"

#include "core/SkiGameManager.h"
#include "engine/Time.h"

void FlyChest::Fields(engine::FieldVisitor& f) {
    f("BtnObj", BtnObj);
    f("Content", Content);
    f("reward", reward);
    f("FlyRange", FlyRange);
    f("FlyRangeTime", FlyRangeTime);
}

// FlyRangeTime is a divisor in Update. A FlyRange above 0.01 keeps the upper turning point above
// zero and the lower one below it.
void FlyChest::Validate(engine::FieldErrors& e) const {
    e.Require(FlyRangeTime > 0.f, "FlyRangeTime", "must be above 0");
    e.Require(FlyRange > 0.01f, "FlyRange", "must be above 0.01");
}

void FlyChest::Awake() {
    if (!s_instance) s_instance = this;
    if (GUIButton* button = BtnObj.Get()) {
        m_rest = button->transform().localPosition();
        button->OnClick.Add(this, &FlyChest::OnClick);
    }
}

void FlyChest::OnDestroy() {
    if (s_instance.Get() == this) s_instance.Reset();
}

bool FlyChest::IsShowing() const {
    const GUITransitionAnimator* panel = Content.Get();
    return panel && panel->IsShowing();
}

void FlyChest::Show() {
    if (!IsShowing() && Content) Content->Show();
}

// Only the speed is cleared; offset and direction stay, so the next showing continues from the
// same height.
void FlyChest::Hide() {
    if (GUITransitionAnimator* panel = Content.Get()) panel->Hide();
    m_moveSpeed = 0.f;
}

void FlyChest::OnClick() {
    SkiGameManager* gm = SkiGameManager::Instance();
    if (!gm || gm->state() != SkiGameManager::State::Playing || !IsShowing()) return;
    // Entering the window's state hides the chest.
    gm->SetShowingFlyChest(true);
    if (GUIFlyChestReward* window = reward.Get()) window->Open();
}

void FlyChest::Update() {
    GUIButton* button = BtnObj.Get();
    if (!button || !IsShowing()) return;
    // The speed grows each frame and is then added to the offset: from rest, with 0.02 s frames
    // and a FlyRangeTime of 2, the steps are 0.01, 0.02 and 0.03. Zeroing it at each turn makes
    // the chest start back slowly.
    m_moveSpeed += engine::Time::deltaTime() / FlyRangeTime;
    if (m_downUp) {
        m_value += m_moveSpeed;
        if (m_value >= FlyRange - 0.01f) {
            m_downUp = false;
            m_moveSpeed = 0.f;
        }
    } else {
        m_value -= m_moveSpeed;
        if (m_value <= 0.01f - FlyRange) {
            m_downUp = true;
            m_moveSpeed = 0.f;
        }
    }
    // Adding the offset to the fixed resting place, not to the current position, keeps the chest
    // from drifting.
    button->transform().SetLocalPosition(m_rest + engine::Vector3(0.f, m_value, 0.f));
}
