#pragma once
// The buttons that single distribution channels asked for: the sequel's promotion popups and their
// links. Every link opens only as an http(s) web address, through the URL opener.
#include "gui/GUIButton.h"

#include <string>

// The OK button of a sequel promotion popup: counts the press by its object's name and opens the
// sequel's link, which the host sends (getPistora2Url).
class Okpistora2window : public GUIButton {
public:
    static inline std::string url;
    int NoCDK_Count = 0;
    int CDK_Count = 0;

    void Click(engine::Vector3 position) override;
};
