#include "publisher/UCLauncher.h"

#include "publisher/KarvexSDKManager.h"

#include "engine/Log.h"

void UCLauncher::Start() {
    KarvexSDKManager* bridge = KarvexSDKManager::Instance();
    if (!bridge) {
        engine::Debug::LogError("UCLauncher: the start scene has no publisher bridge");
        return;
    }
    engine::Debug::LogWarning("UCLauncher: the user agreement screen is not built yet; logging in at once");
    bridge->Login();
}
