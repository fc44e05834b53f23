#pragma once
// One remark for the commentator's window: a text and the face it is said with. The comments of the
// scoring layer make them; the window of the screens shows them.
#include "engine/Fields.h"

#include <cstdint>
#include <string>

enum class CommentatorExpression : int32_t {
    None = -1,
    Face_Blank_blink, Face_Blank_half, Face_Blank_wide,
    Face_Grrr_blink, Face_Grrr_half, Face_Grrr_wide,
    Face_Roar_blink, Face_Roar_half, Face_Roar_wide,
    Face_Talk_blink, Face_Talk_half, Face_Talk_wide,
};
ENGINE_ENUM(CommentatorExpression, None, Face_Blank_blink, Face_Blank_half, Face_Blank_wide, Face_Grrr_blink,
            Face_Grrr_half, Face_Grrr_wide, Face_Roar_blink, Face_Roar_half, Face_Roar_wide, Face_Talk_blink,
            Face_Talk_half, Face_Talk_wide)

struct CommentatorMessage {
    std::string text;  // a locale key; may be empty
    CommentatorExpression expression = CommentatorExpression::None;

    void Fields(engine::FieldVisitor& f) {
        f("text", text);
        f("expression", expression);
    }
};
