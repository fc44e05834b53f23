/*
 * Exercises both directions of the host: a call reaches a registered companion at once, while a
 * message sent back waits in a queue until Poll hands it to its receiver. The callbacks write into
 * a local vector, so the tests compare both what arrived and in what order.
 */
#include "platform/AndroidHost.h"
#include "platform/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::AndroidHost;

struct HostTest : ::testing::Test {
    AndroidHost host;
};

TEST_F(HostTest, ACallReachesOnlyACompanionThatExists) {
    std::vector<std::string> heard;
    EXPECT_FALSE(host.Call("androidObj", "getLevel"));
    host.SetCompanion("androidObj", [&](const std::string& method, const std::vector<std::string>& args) {
        heard.push_back(method + (args.empty() ? "" : ":" + args[0]));
    });
    EXPECT_TRUE(host.Call("androidObj", "showToast", {"hi"}));
    EXPECT_FALSE(host.Call("plugin", "QuitThisGame"));
    // Setting a null function removes the companion, so the next call answers false again and adds
    // nothing to heard.
    host.SetCompanion("androidObj", nullptr);
    EXPECT_FALSE(host.Call("androidObj", "getLevel"));
    EXPECT_EQ(heard, std::vector<std::string>{"showToast:hi"});
}

TEST_F(HostTest, MessagesWaitForPollAndReachTheirReceiverInOrder) {
    platform_test::LogCapture log;
    std::vector<std::string> heard;
    host.SetReceiver("GameManager", [&](const std::string& method, const std::string& argument) {
        heard.push_back(method + "(" + argument + ")");
        // An answer sent while delivering waits for the next poll.
        if (method == "first") host.Send("GameManager", "later", "");
    });
    host.Send("GameManager", "first", "1");
    host.Send("Nobody", "lost", "x");
    host.Send("GameManager", "second", "2");
    EXPECT_TRUE(heard.empty());
    host.Poll();
    EXPECT_EQ(heard, (std::vector<std::string>{"first(1)", "second(2)"}));
    // "later" was sent from inside a delivery and is still queued. A handler that answers itself
    // therefore cannot keep a single Poll running without end.
    EXPECT_TRUE(host.HasPendingMessages());
    host.Poll();
    EXPECT_EQ(heard.back(), "later()");
    // The message to "Nobody" is dropped with one warning that names the receiver, and it does not
    // hold back "second" behind it.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].type, engine::LogType::Warning);
    EXPECT_NE(log.lines[0].text.find("Nobody"), std::string::npos);
}

}  // namespace
