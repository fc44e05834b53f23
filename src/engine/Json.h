#pragma once
// JSON from files: a depth limit checked before parsing, since parsing, copying and writing a value
// recurse once per level and text nested deep enough would overflow the stack.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Lists and objects nested in one text, at most.
inline constexpr int kMaxJsonDepth = 128;

// The line at which the text nests lists and objects deeper than `limit`, or 0. Strings and
// comments are skipped.
size_t JsonLineTooDeep(std::string_view text, int limit = kMaxJsonDepth);

// Room past the end of a text's bytes that lets ParsePlainJson read it in place.
inline constexpr size_t kJsonReadPadding = 64;

// Parses plain JSON (no comments) nested at most `limit` deep into `out`, many times faster than the
// general parser and to the same value, number types included; false, with `out` untouched, for any
// other text, which the caller then gives to the general parser for its errors and comments. A text
// with kJsonReadPadding bytes of room past its end (its capacity) is read in place, any other copied.
bool ParsePlainJson(const std::string& text, nlohmann::json& out, int limit = kMaxJsonDepth);

// Parses text that comes from outside the game; throws std::runtime_error for text nested past the
// limit, and the parser's own exceptions for malformed text.
nlohmann::json ParseLimitedJson(std::string_view text, int limit = kMaxJsonDepth);

}  // namespace engine
