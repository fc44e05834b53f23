#include "publisher/PublisherComponents.h"

#include "publisher/AdvertPanel.h"
#include "publisher/KarvexSDKManager.h"
#include "publisher/UCLauncher.h"

#include "engine/Registry.h"

void RegisterPublisherComponents() {
    engine::RegisterComponent<KarvexSDKManager>("KarvexSDKManager");
    engine::RegisterComponent<UCLauncher>("UCLauncher");
    engine::RegisterComponent<AdvertPanel>("AdvertPanel");
    engine::RegisterComponent<AdvertCloseButton>("AdvertCloseButton");
}
