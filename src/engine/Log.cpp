#include "engine/Log.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace engine {
namespace {
struct ReceiverSlot {
    int id;
    Debug::Receiver fn;
};
std::vector<ReceiverSlot>& Receivers() {
    static std::vector<ReceiverSlot> receivers;
    return receivers;
}
int g_nextId = 1;
bool g_echo = true;
int g_echoRank = 1;
bool g_writing = false;

int Rank(LogType t) {
    switch (t) {
    case LogType::Log: return 0;
    case LogType::Warning: return 1;
    default: return 2;
    }
}
}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
    }
    return "Log";
}

std::string Debug::TerminalSafe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    auto escape = [&out](unsigned char c) { out += fmt::format("\\x{:02X}", c); };
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F)
                escape(c);
            else
                out += char(c);
            ++i;
            continue;
        }
        // A whole UTF-8 sequence passes; anything else goes byte by byte.
        const size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
        uint32_t code = length == 2 ? c & 0x1Fu : length == 3 ? c & 0x0Fu : c & 0x07u;
        bool whole = length > 0 && i + length <= text.size();
        for (size_t k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            whole = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3Fu);
        }
        const uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        whole = whole && code >= least && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) &&
                !(code >= 0x80 && code <= 0x9F);
        if (whole) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            escape(c);
            ++i;
        }
    }
    return out;
}

void Debug::Write(LogType type, std::string_view text, std::string_view trace) {
    if (g_echo && Rank(type) >= g_echoRank) {
        const std::string safe = TerminalSafe(text);
        if (type == LogType::Log)
            std::fprintf(stderr, "%s\n", safe.c_str());
        else
            std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), safe.c_str());
    }
    // A receiver that logs must not recurse into the receivers.
    if (g_writing) return;
    g_writing = true;
    auto snapshot = Receivers();
    for (auto& r : snapshot) r.fn(text, trace, type);
    g_writing = false;
}

int Debug::AddReceiver(Receiver receiver) {
    int id = g_nextId++;
    Receivers().push_back({id, std::move(receiver)});
    return id;
}

void Debug::RemoveReceiver(int id) {
    auto& v = Receivers();
    std::erase_if(v, [id](const ReceiverSlot& s) { return s.id == id; });
}

void Debug::SetEchoLevel(LogType minimum) { g_echoRank = Rank(minimum); }
void Debug::SetEcho(bool on) { g_echo = on; }

}  // namespace engine
