/*
 * Checks the texts that describe the machine: a model read from a file, a graphics device name
 * that can be set, and the operating system's name.
 */
#include "platform/DeviceInfo.h"

#include "platform/File.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

using platform::DeviceInfo;
using platform::File;
using platform_test::TempFolder;

namespace {

TEST(DeviceInfo, ModelComesFromTheProductNameOrFallsBack) {
    TempFolder dir;
    struct Case {
        const char* content;  // nullptr: no file
        const char* model;
    } cases[] = {
        {"ThinkPad X1 Carbon\n", "ThinkPad X1 Carbon"},
        {"  Standard PC (Q35 + ICH9, 2009)  \n", "Standard PC (Q35 + ICH9, 2009)"},
        {"\n", "Linux PC"},
        {"", "Linux PC"},
        {nullptr, "Linux PC"},
    };
    // Each round starts by deleting the file, so the case without one does not find what an
    // earlier case wrote. Space around the name is trimmed, and a blank result counts as no name.
    for (const auto& c : cases) {
        const std::string path = dir / "product_name";
        File::Delete(path);
        if (c.content) {
            ASSERT_TRUE(File::WriteAllText(path, c.content));
        }
        EXPECT_EQ(DeviceInfo::ModelFromFile(path), c.model) << (c.content ? c.content : "(no file)");
    }
    EXPECT_FALSE(DeviceInfo::deviceModel().empty());
}

TEST(DeviceInfo, GraphicsDeviceIsTheNullDeviceUntilTheFrontEndSaysOtherwise) {
    EXPECT_EQ(DeviceInfo::graphicsDeviceName(), "Null Device");
    DeviceInfo::SetGraphicsDeviceName("SDL opengl");
    EXPECT_EQ(DeviceInfo::graphicsDeviceName(), "SDL opengl");
    // The name is shared by the whole process. Left changed, it would fail the first check of this
    // test when it runs again.
    DeviceInfo::SetGraphicsDeviceName("Null Device");
}

// With a start position of 0, rfind can match at the front only, so this tests for a prefix.
TEST(DeviceInfo, OperatingSystemNamesLinux) { EXPECT_EQ(DeviceInfo::operatingSystem().rfind("Linux", 0), 0u); }

}  // namespace
