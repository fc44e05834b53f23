#pragma once
// Little-endian binary streams for the profile record: a growable write buffer whose whole
// allocation is the file, and a reader that never reads past what is left.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A read that ran off the end of the bytes or met a length that cannot be right.
class StreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ByteWriter {
public:
    static constexpr size_t kFirstAllocation = 256;

    void WriteInt32(int32_t v) { WriteLittleEndian(uint32_t(v), 4); }
    void WriteInt64(int64_t v) { WriteLittleEndian(uint64_t(v), 8); }
    void WriteFloat(float v);
    void WriteBool(bool v) { WriteByte(v ? 1 : 0); }
    void WriteByte(uint8_t v);
    void WriteBytes(std::span<const uint8_t> bytes);
    void WriteBytes(std::string_view text) { WriteBytes({reinterpret_cast<const uint8_t*>(text.data()), text.size()}); }
    // Byte count as a base-128 varint, then the UTF-8 bytes.
    void WriteString(std::string_view text);

    // Bytes written so far.
    int64_t Length() const { return int64_t(m_length); }
    // The whole allocation: the record followed by zeros up to its end.
    std::span<const uint8_t> Buffer() const { return m_buffer; }
    std::span<uint8_t> Buffer() { return m_buffer; }

private:
    void WriteLittleEndian(uint64_t v, int bytes);
    uint8_t* Grow(size_t bytes);
    std::vector<uint8_t> m_buffer;  // size() is the allocation, zero-filled past m_length
    size_t m_length = 0;
};

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    size_t Position() const { return m_position; }
    size_t Remaining() const { return m_bytes.size() - m_position; }

    int32_t ReadInt32() { return int32_t(ReadLittleEndian(4)); }
    int64_t ReadInt64() { return int64_t(ReadLittleEndian(8)); }
    float ReadFloat();
    bool ReadBool() { return ReadByte() != 0; }
    uint8_t ReadByte();
    // Up to `count` bytes as text: fewer when fewer are left.
    std::string ReadUpTo(size_t count);
    // A varint-prefixed string whose length must fit in what is left.
    std::string ReadString();
    // An int32 item count, refused when negative or when `minItemBytes` per item would not fit.
    int32_t ReadCount(size_t minItemBytes);

private:
    uint64_t ReadLittleEndian(int bytes);
    void Need(size_t bytes) const;
    std::span<const uint8_t> m_bytes;
    size_t m_position = 0;
};
