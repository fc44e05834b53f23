#pragma once
// The panel that the challenges screen slides in, in a demo build, where it has no challenge to
// offer; it has no behaviour of its own.
#include "gui/GUITransitionAnimator.h"

#include "engine/Component.h"

class GUIUpsellWindow : public engine::Behaviour {
public:
    engine::Ref<GUITransitionAnimator> transitionAnimator;
    void Fields(engine::FieldVisitor& f) override { f("transitionAnimator", transitionAnimator); }
};
