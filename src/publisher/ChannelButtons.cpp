#include "publisher/ChannelButtons.h"

#include "publisher/KarvexSDKManager.h"

#include "platform/UrlOpener.h"

#include "engine/Log.h"

void Okpistora2window::Click(engine::Vector3 position) {
    GUIButton::Click(position);
    engine::Debug::Log("=============URL:" + url);
    const std::string& name = gameObject().name();
    if (name == "push2okbutton") {
        ++CDK_Count;
        KarvexSDKManager::EventWithJson("click_CDK_Count", std::to_string(CDK_Count));
    } else if (name == "push3okbutton") {
        ++NoCDK_Count;
        KarvexSDKManager::EventWithJson("click_DownPistora2Btn_Count", std::to_string(NoCDK_Count));
    } else {
        return;
    }
    // Until the host sends the sequel's link there is nothing to open.
    if (!url.empty()) platform::UrlOpener::Open(url);
}
