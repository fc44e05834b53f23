#pragma once
// The social platform. This edition has no platform to sign in to: authentication always fails,
// and score submissions complete at once, in order.
#include "engine/Event.h"
#include "engine/Component.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

class SocialManager : public engine::Behaviour {
public:
    using Callback = std::function<void(bool)>;

    static SocialManager* Instance() { return s_instance.Get(); }
    // Raised when an authentication attempt ends.
    static inline engine::Event<bool> OnAuthenticate;

    bool IsLocalUserAuthenticated() const { return false; }
    void Authenticate(bool force);
    void HandleAuthenticateResult(bool success);
    // Queues the request; each completes with success, in order, once those before it have.
    void SubmitScore(const std::string& leaderboardId, int32_t score, Callback callback);

protected:
    void Awake() override { s_instance = this; }
    void OnDestroy() override {
        if (s_instance.Get() == this) s_instance.Reset();
    }

private:
    static inline engine::Ref<SocialManager> s_instance;
    struct Request {
        std::string leaderboardId;
        int32_t score = 0;
        Callback callback;
    };
    std::deque<Request> m_queue;
    bool m_active = false;
};
