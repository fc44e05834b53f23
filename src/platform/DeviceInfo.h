#pragma once
// What the game may tell about the device it runs on.
#include <string>

namespace platform {

class DeviceInfo {
public:
    static constexpr const char* AppVersion = "1.0.0";

    // The machine's product name, or "Linux PC" when it has none.
    static std::string deviceModel();
    // The model named in a product-name file such as /sys/devices/virtual/dmi/id/product_name.
    static std::string ModelFromFile(const std::string& productNamePath);

    // Set by the front end once it knows its renderer; "Null Device" until then.
    static std::string graphicsDeviceName();
    static void SetGraphicsDeviceName(std::string name);

    // "Linux", the kernel release and the distribution, e.g. "Linux 6.1.0-18-amd64 Debian GNU/Linux 12 (bookworm)".
    static std::string operatingSystem();
    static std::string platformName() { return "Linux"; }
    static std::string appVersion() { return AppVersion; }
};

}  // namespace platform
