/*
 * Runs a countdown and hands its outcome to a callback. Play stores the callback and the time, and
 * Update counts down until End answers true. Close and OnDestroy answer false, and whichever path
 * comes first takes the callback away from the others.
 */
#include "publisher/AdvertPanel.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"

#include <cmath>
#include <string>

void AdvertPanel::Play(std::function<void(bool)> done) {
    m_done = std::move(done);
    m_remaining = duration;
    ShowCountdown();
}

void AdvertPanel::Update() {
    if (!m_done) return;
    m_remaining -= engine::Time::unscaledDeltaTime();
    if (m_remaining <= 0.f) {
        End(true);
        return;
    }
    ShowCountdown();
}

void AdvertPanel::ShowCountdown() {
    // Rounds up, so 2.1 seconds shows as 3 and 0 appears only when no time is left.
    if (auto* text = countdownText.Get()) text->text = std::to_string(int(std::ceil(std::max(0.f, m_remaining))));
}

void AdvertPanel::End(bool finished) {
    // The callback leaves the member before the destroy, so OnDestroy finds none and cannot add a
    // second answer.
    auto done = std::move(m_done);
    m_done = nullptr;
    gameObject().SetActive(false);
    engine::Destroy(&gameObject());
    if (done) done(finished);
}

// A panel that goes with its scene still answers: the advert was not watched.
void AdvertPanel::OnDestroy() {
    if (auto done = std::move(m_done)) {
        m_done = nullptr;
        done(false);
    }
}

void AdvertCloseButton::Click(engine::Vector3 position) {
    GUIButton::Click(position);
    if (AdvertPanel* p = panel.Get()) p->Close();
}
