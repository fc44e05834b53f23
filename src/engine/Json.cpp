#include "engine/Json.h"

#include <fmt/format.h>

#include <stdexcept>

namespace engine {

size_t JsonLineTooDeep(std::string_view text, int limit) {
    int depth = 0;
    size_t line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
        } else if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            for (i += 2; i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'); ++i)
                if (text[i] == '\n') ++line;
            ++i;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return line;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return 0;
}

nlohmann::json ParseLimitedJson(std::string_view text, int limit) {
    if (const size_t line = JsonLineTooDeep(text, limit))
        throw std::runtime_error(fmt::format("line {}: nested more than {} levels deep", line, limit));
    return nlohmann::json::parse(text);
}

}  // namespace engine
