#pragma once
// The start screen of the first scene. Its agreement panel and login buttons are not built yet, so
// it logs the device in through the publisher bridge as the plain start button would.
#include "engine/Component.h"

class UCLauncher : public engine::Behaviour {
protected:
    void Start() override;
};
