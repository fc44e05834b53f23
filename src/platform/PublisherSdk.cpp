/*
 * Holds the process-wide SDK instance, runs its queued answers and names its event codes for
 * display. Answers are queued through Post and run when Poll is called, while Get creates the
 * desktop SDK on demand if none is installed.
 */
#include "platform/PublisherSdk.h"

#include "platform/LocalPublisherSdk.h"

namespace platform {

namespace {
std::shared_ptr<PublisherSdk>& Installed() {
    static std::shared_ptr<PublisherSdk> sdk;
    return sdk;
}
}  // namespace

void PublisherSdk::Poll() {
    // Only what has arrived so far: an answer may ask again, and that answer waits for the next frame.
    for (size_t n = m_answers.size(); n > 0 && !m_answers.empty(); --n) {
        // Moved out and removed before it runs, so the answer may post more or call Poll itself
        // without running twice. With two queued and the first posting a third, n stops at two and
        // the third waits. The emptiness test in the loop covers a nested Poll that drained the
        // queue.
        auto answer = std::move(m_answers.front());
        m_answers.pop_front();
        answer();
    }
}

PublisherSdk& PublisherSdk::Get() {
    // A reference to the slot itself, so the new instance is kept for later calls. The caller's
    // reference does not keep the SDK alive across Install.
    auto& sdk = Installed();
    if (!sdk) sdk = std::make_shared<LocalPublisherSdk>();
    return *sdk;
}

void PublisherSdk::Install(std::shared_ptr<PublisherSdk> sdk) { Installed() = std::move(sdk); }

const char* ToString(PublisherSdk::AdEvent event) {
    using E = PublisherSdk::AdEvent;
    switch (event) {
        case E::Finish: return "finish";
        case E::Click: return "click";
        case E::ShowSuccess: return "show success";
        case E::Close: return "close";
        case E::Loaded: return "loaded";
        case E::ShowFailure: return "show failure";
        case E::LoadFailure: return "load failure";
        case E::Other: break;
    }
    return "other";
}

const char* ToString(PublisherSdk::AccountEvent event) {
    using E = PublisherSdk::AccountEvent;
    switch (event) {
        case E::LoginSuccess: return "login success";
        case E::LoginFailed: return "login failed";
        case E::LoginCancel: return "login cancelled";
        case E::PluginFailed: return "plug-in failed";
        case E::NetworkFailed: return "network failed";
        case E::NeedVerifyName: return "name verification needed";
    }
    return "unknown";
}

const char* ToString(PublisherSdk::PayResult result) {
    using R = PublisherSdk::PayResult;
    switch (result) {
        case R::Success: return "paid";
        case R::Failure: return "failed";
        case R::Cancel: return "cancelled";
    }
    return "unknown";
}

}  // namespace platform
