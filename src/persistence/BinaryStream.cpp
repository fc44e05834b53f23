/*
 * Converts values to and from little-endian bytes. Writes reserve room through Grow, and reads are
 * bounded by what remains, so a short or malformed input throws StreamError or, in ReadUpTo,
 * yields fewer bytes. Reader calls must follow the order and types of the writes, since no type
 * marks are stored.
 */
#include "persistence/BinaryStream.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cstring>

void ByteWriter::WriteFloat(float v) { WriteLittleEndian(std::bit_cast<uint32_t>(v), 4); }

void ByteWriter::WriteByte(uint8_t v) { *Grow(1) = v; }

void ByteWriter::WriteBytes(std::span<const uint8_t> bytes) {
    // An empty span may hold a null pointer, which memcpy must not be given.
    if (bytes.empty()) return;
    std::memcpy(Grow(bytes.size()), bytes.data(), bytes.size());
}

void ByteWriter::WriteString(std::string_view text) {
    uint64_t n = text.size();
    uint8_t prefix[10];
    int used = 0;
    // Seven bits go out per byte, lowest first, with the top bit set while more follow: 300
    // becomes 0xAC 0x02. The loop body runs once even for 0, so an empty string still gets its
    // one-byte prefix.
    do {
        uint8_t b = uint8_t(n & 0x7F);
        n >>= 7;
        prefix[used++] = n ? uint8_t(b | 0x80) : b;
    } while (n);
    WriteBytes({prefix, size_t(used)});
    WriteBytes(text);
}

void ByteWriter::WriteLittleEndian(uint64_t v, int bytes) {
    uint8_t* out = Grow(size_t(bytes));
    for (int i = 0; i < bytes; ++i) out[i] = uint8_t(v >> (8 * i));
}

// The returned pointer holds only until the next Grow, which may move the buffer. Writing 10 bytes
// at length 250 of 256 needs 260, so the allocation doubles to 512; a larger need is met exactly.
uint8_t* ByteWriter::Grow(size_t bytes) {
    const size_t needed = m_length + bytes;
    if (needed > m_buffer.size()) {
        const size_t grown = m_buffer.empty() ? kFirstAllocation : 2 * m_buffer.size();
        m_buffer.resize(std::max(grown, needed), 0);
    }
    uint8_t* at = m_buffer.data() + m_length;
    m_length = needed;
    return at;
}

float ByteReader::ReadFloat() { return std::bit_cast<float>(uint32_t(ReadLittleEndian(4))); }

uint8_t ByteReader::ReadByte() {
    Need(1);
    return m_bytes[m_position++];
}

std::string ByteReader::ReadUpTo(size_t count) {
    const size_t n = std::min(count, Remaining());
    std::string text(reinterpret_cast<const char*>(m_bytes.data() + m_position), n);
    m_position += n;
    return text;
}

std::string ByteReader::ReadString() {
    uint64_t length = 0;
    for (int shift = 0;; shift += 7) {
        // Five groups hold any 32-bit length; a longer prefix is not a string.
        if (shift > 28) throw StreamError("Malformed string length.");
        const uint8_t b = ReadByte();
        length |= uint64_t(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
    }
    // Checked here because ReadUpTo would quietly shorten the string instead of failing.
    if (length > Remaining())
        throw StreamError(fmt::format("String of {} bytes is longer than the {} bytes left.", length, Remaining()));
    return ReadUpTo(size_t(length));
}

int32_t ByteReader::ReadCount(size_t minItemBytes) {
    const int32_t n = ReadInt32();
    if (n < 0) throw StreamError(fmt::format("Negative count {}.", n));
    // Dividing avoids an overflowing product: with 36 bytes left and 4 per item, 9 items pass and
    // 10 are refused.
    if (minItemBytes > 0 && uint64_t(n) > Remaining() / minItemBytes)
        throw StreamError(fmt::format("Count {} does not fit in the {} bytes left.", n, Remaining()));
    return n;
}

uint64_t ByteReader::ReadLittleEndian(int bytes) {
    // Tested before any byte is taken, so a failed read leaves the position unchanged.
    Need(size_t(bytes));
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint64_t(m_bytes[m_position + size_t(i)]) << (8 * i);
    m_position += size_t(bytes);
    return v;
}

void ByteReader::Need(size_t bytes) const {
    if (bytes > Remaining()) throw StreamError("Unable to read beyond the end of the stream.");
}
