#pragma once
// Opens the mail program with a message to the developers. The full problem report carries a report
// id (kept in the device preferences until a gift for it arrives), the rank, the coins, a summary of
// every profile the game state holds and the kept error and warning lines; feedback has a subject only.
#include "gui/GUIButton.h"

#include <cstdint>
#include <string>
#include <string_view>

class GUIEmailDeveloperButton : public GUIButton {
public:
    // The longest report body, in UTF-16 code units, before the closing rule.
    static constexpr int32_t MaxBodyLength = 9800;
    static constexpr std::string_view kTruncated = "<report truncated>";

    bool sendFullReport = true;
    static constexpr const char* kSupportAddress = "support@ski-game.example";
    std::string supportAddress = kSupportAddress;

    void Fields(engine::FieldVisitor& f) override {
        GUIButton::Fields(f);
        f("sendFullReport", sendFullReport);
        f("supportAddress", supportAddress);
    }

    void Click(engine::Vector3 position) override;
    void OnActivate() override;

    // The link the button opens.
    std::string MailLink() const;
    static std::string MailLink(std::string_view address, std::string_view subject, std::string_view body);
    static std::string Subject(bool fullReport);
    // The report id, made and stored the first time it is asked for.
    static std::string ReportId();
    // The full report's body, cut to MaxBodyLength and closed.
    static std::string ReportBody();
    // Percent-encodes the blank, the line feed and the punctuation of ASCII except '-' and '_'.
    static std::string UrlEncode(std::string_view str);
    // `body` cut to `maxUnits` UTF-16 code units ending in kTruncated, when it is longer; a character
    // is never split.
    static std::string Truncate(std::string body, size_t maxUnits);
};
