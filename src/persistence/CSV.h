#pragma once
// The small comma-separated files of the old leaderboards: one record per line, fields split at
// every ",", list items joined by "+", no quoting. Numbers are read and written with "." whatever
// the device's language, so a file reads back as it was written.
#include "engine/Fields.h"
#include "platform/Text.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CSVReader {
public:
    static constexpr char separators[] = {','};
    static constexpr char subSeparators[] = {'+'};
    static constexpr char trimCharacters[] = {' ', '"'};
    static constexpr uint64_t kMaxFileBytes = 1u << 20;

    // Opens the file and makes its header line the current line.
    CSVReader(const std::string& fileName, bool silent);
    ~CSVReader() { Dispose(); }
    CSVReader(const CSVReader&) = delete;
    CSVReader& operator=(const CSVReader&) = delete;

    // Moves to the next line; false at the end or when no file is open.
    bool NextRow();
    const std::vector<std::string>& Tokens() const { return m_tokens; }
    bool IsOpen() const { return m_file.has_value(); }
    // Whether a read on the current line found no field or could not parse it.
    bool RowFailed() const { return m_rowFailed; }

    std::string ReadString();
    int32_t ReadInt();
    float ReadFloat();
    std::vector<std::string> ReadStringArray();
    template <engine::NamedEnum E>
    E ReadEnum(E defaultValue) {
        const std::string text = ReadString();
        if (text.empty()) return defaultValue;
        const engine::EnumInfo& info = EngineEnumInfo(static_cast<E*>(nullptr));
        for (size_t i = 0; i < info.names.size(); ++i)
            if (platform::Text::EqualsIgnoreCase(info.names[i], text)) return static_cast<E>(info.values[i]);
        if (auto number = platform::Text::ParseInt(text)) return static_cast<E>(*number);
        return defaultValue;
    }

    void Dispose();

private:
    // The current line's next field, trimmed; none, and the line marked failed, past its last one.
    std::optional<std::string_view> TakeToken();
    void OutOfTokens();
    void ParseError(const char* what, const std::string& token);
    template <class T>
    T ReadNumber(const char* what, std::optional<T> (*parse)(std::string_view));
    bool ReadLine(std::string_view& line);

    std::optional<std::string> m_file;  // the whole text; nullopt when opening failed or after Dispose
    size_t m_cursor = 0;
    std::vector<std::string> m_tokens;
    int32_t m_lineIndex = -1;
    int32_t m_tokenIndex = 0;
    bool m_silent = false;
    bool m_disposed = false;
    bool m_rowFailed = false;
};

class CSVWriter {
public:
    static constexpr char separator = ',';
    static constexpr char subSeparator = '+';

    // Starts the file with a header line; the file is written, whole, by Dispose.
    CSVWriter(const std::string& fileName, std::span<const std::string> columns);
    ~CSVWriter() { Dispose(); }
    CSVWriter(const CSVWriter&) = delete;
    CSVWriter& operator=(const CSVWriter&) = delete;

    void WriteString(std::string_view val);
    void WriteInt(int32_t val);
    void WriteFloat(float val);
    void WriteStringArray(std::span<const std::string> vals);
    void EndRow();
    // Writes the file; false (logged) when it could not be written.
    bool Dispose();

private:
    void StartField();

    std::string m_fileName;
    std::optional<std::string> m_file;  // the text so far; nullopt when the file cannot be made
    bool m_startOfLine = true;
    bool m_disposed = false;
};
