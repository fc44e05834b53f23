#include "engine/Log.h"

#include "engine/Utf8.h"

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
    for (size_t i = 0; i < text.size();) {
        // Read by the game's one decoder, so that the terminal sees what the game draws.
        const Utf8Char c = DecodeUtf8(text, i);
        const bool control = (c.code < 0x20 && c.code != '\n' && c.code != '\t') || (c.code >= 0x7F && c.code <= 0x9F);
        if (c.valid && !control && !IsBidiControl(c.code))
            out.append(text.substr(i, c.bytes));
        else
            for (size_t k = 0; k < c.bytes; ++k) out += fmt::format("\\x{:02X}", static_cast<unsigned char>(text[i + k]));
        i += c.bytes;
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
    // Called from a copy, as a receiver may add or remove receivers; writing does not recurse, so
    // one copy serves every line and keeps its storage.
    static auto* snapshot = new std::vector<ReceiverSlot>();
    snapshot->assign(Receivers().begin(), Receivers().end());
    for (auto& r : *snapshot) r.fn(text, trace, type);
    snapshot->clear();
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
