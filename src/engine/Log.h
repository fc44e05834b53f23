#pragma once
// The engine's log: five kinds of line, handed to every receiver; warnings and worse are printed to
// stderr, plain lines only when asked for (--verbose).
#include <fmt/format.h>

#include <functional>
#include <iterator>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Error, Assert, Warning, Log, Exception };

const char* LogTypeName(LogType type);

class Debug {
public:
    using Receiver = std::function<void(std::string_view text, std::string_view trace, LogType type)>;

    static void Log(std::string_view text) { Write(LogType::Log, text); }
    static void LogWarning(std::string_view text) { Write(LogType::Warning, text); }
    static void LogError(std::string_view text) { Write(LogType::Error, text); }
    static void LogAssertion(std::string_view text) { Write(LogType::Assert, text); }
    static void LogException(std::string_view text) { Write(LogType::Exception, text); }

    template <class... A> static void LogF(fmt::format_string<A...> f, A&&... a) { WriteF(LogType::Log, f, std::forward<A>(a)...); }
    template <class... A> static void LogWarningF(fmt::format_string<A...> f, A&&... a) { WriteF(LogType::Warning, f, std::forward<A>(a)...); }
    template <class... A> static void LogErrorF(fmt::format_string<A...> f, A&&... a) { WriteF(LogType::Error, f, std::forward<A>(a)...); }
    // Formatted on the stack: a line of ordinary length costs no heap, which the frame's plain lines
    // would otherwise spend whether or not anything keeps them.
    template <class... A> static void WriteF(LogType type, fmt::format_string<A...> f, A&&... a) {
        fmt::memory_buffer line;
        fmt::format_to(std::back_inserter(line), f, std::forward<A>(a)...);
        Write(type, std::string_view(line.data(), line.size()));
    }

    static void Write(LogType type, std::string_view text, std::string_view trace = {});

    // Receivers are called in the order added; the id removes one.
    static int AddReceiver(Receiver receiver);
    static void RemoveReceiver(int id);

    // Lines of at least this severity reach stderr (Log < Warning < Error; Warning unless set);
    // receivers get everything.
    static void SetEchoLevel(LogType minimum);
    static void SetEcho(bool on);

    // The text as the terminal gets it: control characters, C1 controls, bidirectional controls and
    // bytes that are not UTF-8 (as DecodeUtf8 reads it) are written as \xNN, so text from outside
    // cannot move the cursor, recolour the terminal or reorder what it shows.
    static std::string TerminalSafe(std::string_view text);
};

}  // namespace engine
