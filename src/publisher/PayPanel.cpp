/*
 * Shows what is being bought and hands the player's choice to the stored callback once, whether it
 * comes from a button or from the panel's own destruction.
 */
#include "publisher/PayPanel.h"

#include "scoring/Achievement.h"

#include "engine/GameObject.h"
#include "engine/World.h"

void PayPanel::Play(const platform::PublisherSdk::PayOrder& order, std::function<void(PayResult)> done) {
    m_done = std::move(done);
    if (auto* text = messageText.Get())
        text->text = FormatLocalised("GUI_SHOP_PAY_CONFIRM", {order.productName, order.price});
}

void PayPanel::Answer(PayResult result) {
    // Taken out before the destruction below, so OnDestroy finds no callback and can't report a
    // Failure after the real answer. The explicit null matters because a moved-from std::function
    // has an unspecified value.
    auto done = std::move(m_done);
    m_done = nullptr;
    gameObject().SetActive(false);
    engine::Destroy(&gameObject());
    if (done) done(result);
}

// A panel that goes with its scene before the player answered: nothing was paid.
void PayPanel::OnDestroy() {
    if (auto done = std::move(m_done)) {
        m_done = nullptr;
        done(PayResult::Failure);
    }
}

void PayPanelButton::Click(engine::Vector3 position) {
    GUIButton::Click(position);
    if (PayPanel* p = panel.Get(); p && p->Waiting()) p->Answer(pay ? PayPanel::PayResult::Success : PayPanel::PayResult::Cancel);
}
