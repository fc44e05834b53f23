/*
 * Turns JSON text into nlohmann values under a nesting limit, by two routes. ParsePlainJson lets
 * simdjson read the text and Convert copy the result across recursively, giving up with false on
 * whatever it cannot reproduce. ParseLimitedJson scans the raw text with JsonLineTooDeep and
 * throws before the general parser sees text that is too deep.
 */
#include "engine/Json.h"

#include <fmt/format.h>
#include <simdjson.h>

#include <cmath>

#include <stdexcept>

namespace engine {

// Counts brackets without validating: both kinds share one depth and mismatched pairs go
// unnoticed. Lines start at 1, which leaves 0 free to mean within the limit.
size_t JsonLineTooDeep(std::string_view text, int limit) {
    int depth = 0;
    size_t line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
        } else if (c == '"') {
            // A backslash also skips the character after it, so an escaped quote does not end the
            // string.
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            // Newlines are counted here because the outer loop never sees the comment's
            // characters.
            for (i += 2; i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'); ++i)
                if (text[i] == '\n') ++line;
            // Steps from the star to the slash; the outer loop's increment then passes the slash.
            ++i;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return line;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return 0;
}

namespace {
static_assert(kJsonReadPadding >= simdjson::SIMDJSON_PADDING);

// The general parser's value for an element: a non-negative integer is unsigned there, a negative one
// signed. False for what the two would not read alike (a negative zero: an integer there) or for
// nesting past `limit`.
bool Convert(simdjson::dom::element e, nlohmann::json& out, int depth, int limit) {
    using Type = simdjson::dom::element_type;
    // Each value_unsafe below skips the error check, which holds only because the case label has
    // already established the type.
    switch (e.type()) {
    case Type::ARRAY: {
        // Depth counts the enclosing containers, so with limit 1 "[1]" passes and "[[1]]" fails,
        // matching JsonLineTooDeep.
        if (depth + 1 > limit) return false;
        const simdjson::dom::array items = e.get_array().value_unsafe();
        out = nlohmann::json::array();
        auto& list = out.get_ref<nlohmann::json::array_t&>();
        list.reserve(items.size());
        for (simdjson::dom::element item : items)
            if (!Convert(item, list.emplace_back(), depth + 1, limit)) return false;
        return true;
    }
    case Type::OBJECT: {
        if (depth + 1 > limit) return false;
        const simdjson::dom::object object = e.get_object().value_unsafe();
        out = nlohmann::json::object();
        auto& fields = out.get_ref<nlohmann::json::object_t&>();
        for (simdjson::dom::key_value_pair field : object) {
            // The last of two fields with one key stands, as in the general parser.
            nlohmann::json& value = fields[std::string(field.key)];
            // Clears what an earlier duplicate left: {"a":[1],"a":2} ends with 2.
            value = nullptr;
            if (!Convert(field.value, value, depth + 1, limit)) return false;
        }
        return true;
    }
    case Type::INT64: {
        // simdjson reports an integer as UINT64 only when it is too large for int64, so 5 arrives
        // here and is stored unsigned, while -5 stays signed.
        const int64_t v = e.get_int64().value_unsafe();
        if (v >= 0)
            out = uint64_t(v);
        else
            out = v;
        return true;
    }
    case Type::UINT64: out = e.get_uint64().value_unsafe(); return true;
    case Type::DOUBLE: {
        const double v = e.get_double().value_unsafe();
        if (v == 0.0 && std::signbit(v)) return false;
        out = v;
        return true;
    }
    case Type::STRING: out = std::string(e.get_string().value_unsafe()); return true;
    case Type::BOOL: out = e.get_bool().value_unsafe(); return true;
    case Type::NULL_VALUE: out = nullptr; return true;
    }
    return false;
}
}  // namespace

bool ParsePlainJson(const std::string& text, nlohmann::json& out, int limit) {
    // Kept from text to text: its buffers grow to the largest once.
    thread_local simdjson::dom::parser parser;
    simdjson::dom::element root;
    // The root points into the parser's own document, valid until this thread's next parse;
    // Convert copies everything out before then.
    if (parser.parse(text).get(root) != simdjson::SUCCESS) return false;
    // Built aside and moved at the end, since Convert can fail halfway through.
    nlohmann::json value;
    if (!Convert(root, value, 0, limit)) return false;
    out = std::move(value);
    return true;
}

nlohmann::json ParseLimitedJson(std::string_view text, int limit) {
    if (const size_t line = JsonLineTooDeep(text, limit))
        throw std::runtime_error(fmt::format("line {}: nested more than {} levels deep", line, limit));
    return nlohmann::json::parse(text);
}

}  // namespace engine
