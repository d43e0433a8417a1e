#pragma once
// Fixed-size little-endian records: int32, float64, one-byte Booleans and
// short texts (a length byte then the characters). Every access is checked
// against the buffer, so a bad offset or length never reads or writes outside it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vx::bin {

// Read access to bytes owned elsewhere. Out-of-range reads give zero values
// and clear ok(); they never touch memory outside the view.
class RecordReader {
public:
    RecordReader(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {}
    explicit RecordReader(std::string_view bytes)
        : m_data(reinterpret_cast<const unsigned char*>(bytes.data())), m_size(bytes.size()) {}

    std::size_t size() const { return m_size; }
    bool ok() const { return m_ok; }
    bool fits(std::size_t offset, std::size_t width) const { return offset <= m_size && width <= m_size - offset; }

    std::uint8_t u8(std::size_t offset);
    std::uint16_t u16(std::size_t offset);
    std::int32_t i32(std::size_t offset);
    double f64(std::size_t offset);
    bool boolean(std::size_t offset) { return u8(offset) != 0; }
    // The raw characters of a text slot of the given capacity (slot = capacity + 1 bytes).
    // A length byte above the capacity is cut to the capacity.
    std::string shortString(std::size_t offset, std::size_t capacity);

private:
    const unsigned char* m_data;
    std::size_t m_size;
    bool m_ok = true;
};

// Write access to a caller's buffer; out-of-range writes are dropped and clear ok().
class RecordWriter {
public:
    RecordWriter(unsigned char* data, std::size_t size) : m_data(data), m_size(size) {}
    explicit RecordWriter(std::string& bytes)
        : m_data(reinterpret_cast<unsigned char*>(bytes.data())), m_size(bytes.size()) {}

    bool ok() const { return m_ok; }
    bool fits(std::size_t offset, std::size_t width) const { return offset <= m_size && width <= m_size - offset; }

    void u8(std::size_t offset, std::uint8_t v);
    void u16(std::size_t offset, std::uint16_t v);
    void i32(std::size_t offset, std::int32_t v);
    void f64(std::size_t offset, double v);
    void boolean(std::size_t offset, bool v) { u8(offset, v ? 1 : 0); }
    // Writes the length byte and the characters, cut to the capacity; the rest
    // of the slot is zero-filled.
    void shortString(std::size_t offset, std::size_t capacity, std::string_view raw);

private:
    unsigned char* m_data;
    std::size_t m_size;
    bool m_ok = true;
};

} // namespace vx::bin
