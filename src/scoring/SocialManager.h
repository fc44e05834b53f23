#pragma once
// The social platform. This edition has no platform to sign in to: authentication always fails,
// and score submissions complete at once, in order.
#include "engine/Event.h"
#include "persistence/Neighbours.h"

#include <deque>
#include <functional>
#include <string>

class SocialManager : public ScoreService {
public:
    using Callback = std::function<void(bool)>;

    static SocialManager* Instance() { return dynamic_cast<SocialManager*>(ScoreService::Registered()); }
    // Raised when an authentication attempt ends.
    static inline engine::Event<bool> OnAuthenticate;

    bool IsLocalUserAuthenticated() const override { return false; }
    void Authenticate(bool force);
    void HandleAuthenticateResult(bool success);
    // Queues the request; each completes with success, in order, once those before it have.
    void SubmitScore(const std::string& leaderboardId, int32_t score, Callback callback) override;

protected:
    void Awake() override { Register(); }
    void OnDestroy() override { Unregister(); }

private:
    struct Request {
        std::string leaderboardId;
        int32_t score = 0;
        Callback callback;
    };
    std::deque<Request> m_queue;
    bool m_active = false;
};
