/*
 * Routes named text calls both ways between game and host. Call runs a companion at once, while
 * Send only queues a message, which Poll later hands to the receiver registered under its target.
 * Nothing here locks, so all of it belongs on one thread.
 */
#include "platform/AndroidHost.h"

#include "engine/Log.h"

namespace platform {

bool AndroidHost::Call(const std::string& object, const std::string& method, const std::vector<std::string>& args) {
    auto it = m_companions.find(object);
    if (it == m_companions.end()) return false;
    // A copy: the companion may replace itself while it runs.
    Companion companion = it->second;
    companion(method, args);
    return true;
}

void AndroidHost::SetCompanion(const std::string& object, Companion companion) {
    if (companion)
        m_companions[object] = std::move(companion);
    else
        m_companions.erase(object);
}

void AndroidHost::SetReceiver(const std::string& target, Receiver receiver) {
    if (receiver)
        m_receivers[target] = std::move(receiver);
    else
        m_receivers.erase(target);
}

void AndroidHost::Send(const std::string& target, const std::string& method, const std::string& argument) {
    m_messages.push_back({target, method, argument});
}

void AndroidHost::Poll() {
    // The count is fixed at the start: with three messages waiting, a fourth sent by a receiver
    // stays for the next Poll. The empty check covers a receiver that itself polls or resets the
    // host.
    for (size_t n = m_messages.size(); n > 0 && !m_messages.empty(); --n) {
        Message message = std::move(m_messages.front());
        m_messages.pop_front();
        auto it = m_receivers.find(message.target);
        if (it == m_receivers.end()) {
            engine::Debug::LogWarningF("Android host: no receiver {} for {}", message.target, message.method);
            continue;
        }
        Receiver receiver = it->second;
        receiver(message.method, message.argument);
    }
}

namespace {
AndroidHost& Installed() {
    static AndroidHost host;
    return host;
}
}  // namespace

AndroidHost& AndroidHost::Get() { return Installed(); }

// Assigns into the same object, so references obtained from Get stay valid.
void AndroidHost::Reset() { Installed() = AndroidHost(); }

}  // namespace platform
