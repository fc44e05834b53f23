#pragma once
// A free-slope slot's play button: asks for a rewarded video, and the slot's slope is tried when the
// video was watched to its end. Every touch asks for a new video.
#include "gui/GUIButton.h"

#include <string>

class CurrMapItem : public GUIButton {
public:
    std::string slopeName;  // written by the panel

    void Click(engine::Vector3 position) override;
};
