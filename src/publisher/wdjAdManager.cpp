#include "publisher/wdjAdManager.h"

#include "core/Launcher.h"

#include <memory>

// The launcher, below this folder, makes its advert manager through this.
[[maybe_unused]] static const bool g_registered =
    (Launcher::SetAdManagerFactory([] { return std::make_shared<wdjAdManager>(); }), true);
