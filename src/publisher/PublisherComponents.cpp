#include "publisher/PublisherComponents.h"

#include "publisher/AdvertPanel.h"
#include "publisher/KarvexSDKManager.h"
#include "publisher/UCLauncher.h"
#include "publisher/revive.h"

#include "engine/Registry.h"

void RegisterPublisherComponents() {
    engine::RegisterComponent<KarvexSDKManager>("KarvexSDKManager");
    engine::RegisterComponent<UCLauncher>("UCLauncher");
    engine::RegisterComponent<AdvertPanel>("AdvertPanel");
    engine::RegisterComponent<AdvertCloseButton>("AdvertCloseButton");
    engine::RegisterComponent<ReviveOffer>("ReviveOffer");
    engine::RegisterComponent<ReviveOkbutton>("ReviveOkbutton");
    engine::RegisterComponent<ReviveCloseButton>("ReviveCloseButton");
}
