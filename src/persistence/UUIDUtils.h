#pragma once
// The device identifier: 40 upper-case hexadecimal characters, made once and kept in the device
// preference "udid". It names the profile file and keys its scramble.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class UUIDUtils {
public:
    // The stored identifier; a missing one, or one not of the form GenerateUUID makes (it names a
    // file), is replaced by a new one.
    static std::string GetUniqueDeviceId();
    // Whether the text is an identifier of this game's form: 40 upper-case hexadecimal digits.
    static bool IsValid(std::string_view udid);
    // Five draws of a uniform int32, each as 8 hexadecimal digits of its two's complement.
    static std::string GenerateUUID();
    static std::string GenerateUUID(const std::function<int32_t()>& draw);
};
