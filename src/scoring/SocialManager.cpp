#include "scoring/SocialManager.h"

#include "platform/PlayerPrefs.h"
#include "platform/PrefKeys.h"

void SocialManager::Authenticate(bool /*force*/) {
    platform::PlayerPrefs::SetInt(prefkeys::kSocialAuthFailures, platform::PlayerPrefs::GetInt(prefkeys::kSocialAuthFailures) + 1);
    HandleAuthenticateResult(false);
    OnAuthenticate(false);
}

void SocialManager::HandleAuthenticateResult(bool success) {
    // Only a signed-in platform user has a name and an id to keep; there is none in this edition.
    (void)success;
}

void SocialManager::SubmitScore(const std::string& leaderboardId, int32_t score, Callback callback) {
    m_queue.push_back({leaderboardId, score, std::move(callback)});
    // A callback may submit again: it queues behind, and this loop takes it in turn.
    if (m_active) return;
    m_active = true;
    while (!m_queue.empty()) {
        Request request = std::move(m_queue.front());
        m_queue.pop_front();
        if (request.callback) request.callback(true);
    }
    m_active = false;
}
