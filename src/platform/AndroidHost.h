#pragma once
// The Android side of the phone build as the game reaches it: companion objects that the game calls
// by method name with text arguments, and messages that the host sends back to a named receiver, by
// method name with one text argument. The desktop has no companion objects, so every call answers
// false and the caller carries on; tests put stand-ins in their place. Messages never arrive inside
// the call that caused them: they wait in a queue that Poll delivers, between frames, on the main
// thread.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

class AndroidHost {
public:
    using Companion = std::function<void(const std::string& method, const std::vector<std::string>& args)>;
    using Receiver = std::function<void(const std::string& method, const std::string& argument)>;

    // ---- calls into the host
    // False, and nothing happens, when the host has no object of that name.
    bool Call(const std::string& object, const std::string& method, const std::vector<std::string>& args = {});
    bool HasCompanion(const std::string& object) const { return m_companions.count(object) != 0; }
    // An empty companion removes the object.
    void SetCompanion(const std::string& object, Companion companion);

    // ---- messages from the host
    // An empty receiver removes the name.
    void SetReceiver(const std::string& target, Receiver receiver);
    bool HasReceiver(const std::string& target) const { return m_receivers.count(target) != 0; }
    void Send(const std::string& target, const std::string& method, const std::string& argument);
    // Delivers the messages that have arrived, in order; a message for no receiver is logged and
    // dropped; messages sent meanwhile wait for the next call.
    void Poll();
    bool HasPendingMessages() const { return !m_messages.empty(); }

    // The process's host.
    static AndroidHost& Get();
    // A fresh host without companions, receivers or messages (tests).
    static void Reset();

private:
    struct Message {
        std::string target, method, argument;
    };
    std::map<std::string, Companion> m_companions;
    std::map<std::string, Receiver> m_receivers;
    std::deque<Message> m_messages;
};

}  // namespace platform
