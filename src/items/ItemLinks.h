#pragma once
// What the items ask of the publisher layer above them.
// src/app/Wiring.cpp fills these at start-up; one nothing fills warns once when called and answers
// the value given here.
#include "engine/Link.h"

#include <functional>
#include <string>
#include <string_view>

// What the publisher answers to a product's payment.
enum class PayAnswer { Paid, Failed, Cancelled };

struct ItemLinks {
    // The named item is the slope of a seasonal window that is open now.
    engine::Link<bool(std::string_view itemName)> seasonalSlopeOpen{"publisher.seasonalSlopeOpen", false};
    // The slope of the season open now (Halloween first, then Christmas, then the New Year), by item
    // name; empty outside them all.
    engine::Link<std::string()> seasonalSlopeName{"publisher.seasonalSlopeName"};

    // Shows a rewarded video; the callback hears once, true only for a video watched to the end.
    // False, with the player told why, when there is none to show.
    engine::Link<bool(std::function<void(bool watched)>)> showRewardedVideo{"publisher.showRewardedVideo", false};

    // A rewarded video: whether one is ready, and showing one (true only for one watched to its end).
    engine::Link<bool()> videoReady{"publisher.videoReady", false};
    engine::Link<void(std::function<void(bool watched)>)> showVideo{"publisher.showVideo"};
    // The prompt toast of the video offers: a title and two lines.
    engine::Link<void(const std::string& title, const std::string& line1, const std::string& line2)> videoToast{
        "publisher.videoToast"};

    // Asks the publisher to be paid for a product (its id, the name and price the player reads);
    // `done` hears once, with the answer.
    engine::Link<void(const std::string& productId, const std::string& name, const std::string& price,
                      std::function<void(PayAnswer)> done)>
        payForProduct{"publisher.payForProduct"};

    static ItemLinks& Get();
    // Every link of this struct, for the links test.
    std::vector<const engine::LinkBase*> All() const { return engine::LinksOf(*this); }
};
