#pragma once
// The channel's upload button: hands the last high score to the channel advert manager, which
// passes it on while its window is open.
#include "gui/GUIButton.h"

class wdjuploadbt : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
};
