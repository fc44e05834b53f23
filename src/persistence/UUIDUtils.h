#pragma once
// The device identifier: 40 upper-case hexadecimal characters, made once and kept in the device
// preference "udid". It names the profile file and keys its scramble.
#include <cstdint>
#include <functional>
#include <string>

class UUIDUtils {
public:
    static std::string GetUniqueDeviceId();
    // Five draws of a uniform int32, each as 8 hexadecimal digits of its two's complement.
    static std::string GenerateUUID();
    static std::string GenerateUUID(const std::function<int32_t()>& draw);
};
