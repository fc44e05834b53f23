#pragma once
// A one-shot button on a sliding panel: shown with a callback, it runs that callback once on its
// first click and slides away.
#include "core/RunPanels.h"
#include "gui/GUIButton.h"
#include "gui/GUITransitionAnimator.h"

#include <functional>

class SkiGameManager;

class GUIContinueButton : public GUIButton, public ContinuePrompt {
public:
    engine::Ref<GUITransitionAnimator> transitionAnimator;
    // The channel's upload panel, which goes with the button while the channel's advert window is open.
    engine::Ref<GUITransitionAnimator> uploadPanel;
    engine::Ref<SkiGameManager> gameManager;  // a click waits while its blocking popup shows

    void Fields(engine::FieldVisitor& f) override;

    void Show(std::function<void()> onClick);
    void ShowWithCallback(std::function<void()> onClick) override { Show(std::move(onClick)); }
    bool IsShowing() const;
    void Click(engine::Vector3 position) override;
};
