#include "platform/binary/RecordCodec.h"

#include <algorithm>
#include <cstring>

namespace vx::bin {

std::uint8_t RecordReader::u8(std::size_t offset)
{
    if (!fits(offset, 1)) {
        m_ok = false;
        return 0;
    }
    return m_data[offset];
}

std::uint16_t RecordReader::u16(std::size_t offset)
{
    if (!fits(offset, 2)) {
        m_ok = false;
        return 0;
    }
    return static_cast<std::uint16_t>(m_data[offset] | (m_data[offset + 1] << 8));
}

std::int32_t RecordReader::i32(std::size_t offset)
{
    if (!fits(offset, 4)) {
        m_ok = false;
        return 0;
    }
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | m_data[offset + i];
    return static_cast<std::int32_t>(v);
}

double RecordReader::f64(std::size_t offset)
{
    if (!fits(offset, 8)) {
        m_ok = false;
        return 0.0;
    }
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | m_data[offset + i];
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
}

std::string RecordReader::shortString(std::size_t offset, std::size_t capacity)
{
    if (!fits(offset, capacity + 1)) {
        m_ok = false;
        return {};
    }
    const std::size_t n = std::min<std::size_t>(m_data[offset], capacity);
    return std::string(reinterpret_cast<const char*>(m_data + offset + 1), n);
}

void RecordWriter::u8(std::size_t offset, std::uint8_t v)
{
    if (!fits(offset, 1)) {
        m_ok = false;
        return;
    }
    m_data[offset] = v;
}

void RecordWriter::u16(std::size_t offset, std::uint16_t v)
{
    if (!fits(offset, 2)) {
        m_ok = false;
        return;
    }
    m_data[offset] = static_cast<unsigned char>(v & 0xFF);
    m_data[offset + 1] = static_cast<unsigned char>(v >> 8);
}

void RecordWriter::i32(std::size_t offset, std::int32_t v)
{
    if (!fits(offset, 4)) {
        m_ok = false;
        return;
    }
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i, u >>= 8)
        m_data[offset + i] = static_cast<unsigned char>(u & 0xFF);
}

void RecordWriter::f64(std::size_t offset, double v)
{
    if (!fits(offset, 8)) {
        m_ok = false;
        return;
    }
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    for (int i = 0; i < 8; ++i, u >>= 8)
        m_data[offset + i] = static_cast<unsigned char>(u & 0xFF);
}

void RecordWriter::shortString(std::size_t offset, std::size_t capacity, std::string_view raw)
{
    if (capacity > 255 || !fits(offset, capacity + 1)) {
        m_ok = false;
        return;
    }
    const std::size_t n = std::min(raw.size(), capacity);
    m_data[offset] = static_cast<unsigned char>(n);
    if (n > 0) // an empty view may hold no pointer at all
        std::memcpy(m_data + offset + 1, raw.data(), n);
    std::memset(m_data + offset + 1 + n, 0, capacity - n);
}

} // namespace vx::bin
