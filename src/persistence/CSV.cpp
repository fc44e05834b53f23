/*
 * Reads and writes comma-separated text held whole in memory. The reader loads the file once,
 * splits one line at a time into tokens, and each typed read takes the next token, so fields must
 * be read in column order. A bad or absent field gives a default value and marks the row failed,
 * which callers learn from RowFailed. The writer gathers its text row by row and touches the disk
 * only in Dispose.
 */
#include "persistence/CSV.h"

#include "engine/Log.h"
#include "platform/File.h"

#include <fmt/format.h>

namespace {

std::string_view TrimField(std::string_view s) {
    auto trimmed = [](char c) {
        for (char t : CSVReader::trimCharacters)
            if (c == t) return true;
        return false;
    };
    while (!s.empty() && trimmed(s.front())) s.remove_prefix(1);
    while (!s.empty() && trimmed(s.back())) s.remove_suffix(1);
    return s;
}

// Yields one part more than there are separators: "a,,b" gives "a", "" and "b", and empty text
// gives one empty part. The parts are copies, so a row's tokens outlive the file text.
std::vector<std::string> Split(std::string_view s, char at) {
    std::vector<std::string> parts;
    for (;;) {
        const size_t next = s.find(at);
        parts.emplace_back(s.substr(0, next));
        if (next == std::string_view::npos) return parts;
        s.remove_prefix(next + 1);
    }
}

}  // namespace

// ---------------------------------------------------------------- reader

CSVReader::CSVReader(const std::string& fileName, bool silent) : m_silent(silent) {
    if (auto bytes = platform::File::ReadAllBytes(fileName, kMaxFileBytes)) {
        m_file.emplace(bytes->begin(), bytes->end());
        // A UTF-8 byte-order mark is skipped, or it would become part of the first header field.
        if (m_file->starts_with("\xEF\xBB\xBF")) m_cursor = 3;
    } else if (!m_silent) {
        engine::Debug::LogWarning("Could not load: " + fileName + ", error: " + platform::File::LastError());
    }
    NextRow();
}

bool CSVReader::ReadLine(std::string_view& line) {
    const std::string& text = *m_file;
    if (m_cursor >= text.size()) return false;
    const size_t end = text.find_first_of("\r\n", m_cursor);
    if (end == std::string::npos) {
        line = std::string_view(text).substr(m_cursor);
        m_cursor = text.size();
        return true;
    }
    line = std::string_view(text).substr(m_cursor, end - m_cursor);
    m_cursor = end + 1;
    // "\r\n" counts as one line end; taken as two, it would put an empty row after each line.
    if (text[end] == '\r' && m_cursor < text.size() && text[m_cursor] == '\n') ++m_cursor;
    return true;
}

bool CSVReader::NextRow() {
    if (!m_file) return false;
    std::string_view line;
    // At the end of the text the last row's tokens and position stay as they were.
    if (!ReadLine(line)) return false;
    m_tokens = Split(line, separators[0]);
    ++m_lineIndex;
    m_tokenIndex = 0;
    m_rowFailed = false;
    return true;
}

std::optional<std::string_view> CSVReader::TakeToken() {
    if (m_tokenIndex < 0 || size_t(m_tokenIndex) >= m_tokens.size()) {
        OutOfTokens();
        return std::nullopt;
    }
    return TrimField(m_tokens[size_t(m_tokenIndex++)]);
}

void CSVReader::OutOfTokens() {
    m_rowFailed = true;
    // The index has not moved here, so one is added to count fields from one. ParseError runs
    // after TakeToken has moved it and prints it as it is.
    if (!m_silent)
        engine::Debug::LogError(
            fmt::format("Out of tokens on line {0}, requested token at index {1}", m_lineIndex + 1, m_tokenIndex + 1));
}

void CSVReader::ParseError(const char* what, const std::string& token) {
    m_rowFailed = true;
    if (!m_silent)
        engine::Debug::LogError(fmt::format("Could not parse {0} on line {1}, token {2}: {3}", what, m_lineIndex + 1,
                                            m_tokenIndex, token));
}

template <class T>
T CSVReader::ReadNumber(const char* what, std::optional<T> (*parse)(std::string_view)) {
    auto token = TakeToken();
    // TakeToken has already marked the row and logged. The zero returned looks like a real 0, so
    // only RowFailed tells them apart.
    if (!token) return T{};
    if (auto value = parse(*token)) return *value;
    ParseError(what, std::string(*token));
    return T{};
}

std::string CSVReader::ReadString() {
    auto token = TakeToken();
    return token ? std::string(*token) : std::string();
}

int32_t CSVReader::ReadInt() { return ReadNumber<int32_t>("int", platform::Text::ParseInt); }

float CSVReader::ReadFloat() { return ReadNumber<float>("float", platform::Text::ParseFloat); }

std::vector<std::string> CSVReader::ReadStringArray() {
    auto token = TakeToken();
    // Split would turn an empty field into a list of one empty string.
    if (!token || token->empty()) return {};
    return Split(*token, subSeparators[0]);
}

void CSVReader::Dispose() {
    if (m_disposed) return;
    m_disposed = true;
    m_file.reset();
}

// ---------------------------------------------------------------- writer

CSVWriter::CSVWriter(const std::string& fileName, std::span<const std::string> columns) : m_fileName(fileName) {
    if (fileName.empty() || !platform::File::DirectoryExists(platform::File::GetDirectoryName(fileName))) {
        engine::Debug::LogError("Could not open: " + fileName + ", error: no such folder");
    } else {
        m_file.emplace();
    }
    // Without an open file these calls do nothing, so the header needs no check of its own.
    for (const std::string& column : columns) WriteString(column);
    EndRow();
}

void CSVWriter::StartField() {
    // The separator goes before each field but the row's first, which leaves no trailing comma.
    // Callers check m_file first, since it is dereferenced here.
    if (!m_startOfLine) *m_file += separator;
    m_startOfLine = false;
}

void CSVWriter::WriteString(std::string_view val) {
    if (!m_file) return;
    StartField();
    *m_file += val;
}

void CSVWriter::WriteInt(int32_t val) {
    if (!m_file) return;
    StartField();
    *m_file += std::to_string(val);
}

void CSVWriter::WriteFloat(float val) {
    if (!m_file) return;
    StartField();
    *m_file += platform::Text::FormatInvariant(val);
}

void CSVWriter::WriteStringArray(std::span<const std::string> vals) {
    if (!m_file) return;
    // Even an empty list starts its field, so the columns after it keep their places.
    StartField();
    for (size_t i = 0; i < vals.size(); ++i) {
        if (i) *m_file += subSeparator;
        *m_file += vals[i];
    }
}

void CSVWriter::EndRow() {
    if (!m_file) return;
    *m_file += '\n';
    m_startOfLine = true;
}

bool CSVWriter::Dispose() {
    // A repeated call gives the first call's answer: the text is kept after a successful write and
    // dropped after a failed one.
    if (m_disposed) return m_file.has_value();
    m_disposed = true;
    if (!m_file) return false;
    if (platform::File::WriteAllText(m_fileName, *m_file)) return true;
    engine::Debug::LogError("Could not open: " + m_fileName + ", error: " + platform::File::LastError());
    m_file.reset();
    return false;
}
