#include "feeds/EnteteAliment.h"

#include "platform/binary/RecordCodec.h"
#include "platform/text/Cp1252.h"

#include <algorithm>

namespace {

std::string slot(const std::array<unsigned char, EnteteAliment::kSize>& b, std::size_t off, std::size_t cap)
{
    vx::bin::RecordReader r(b.data(), b.size());
    return vx::cp1252ToUtf8(r.shortString(off, cap));
}

void setSlot(std::array<unsigned char, EnteteAliment::kSize>& b, std::size_t off, std::size_t cap,
             const std::string& utf8)
{
    vx::bin::RecordWriter w(b.data(), b.size());
    w.shortString(off, cap, vx::utf8ToCp1252(vx::truncateToChars(utf8, cap)));
}

} // namespace

std::string EnteteAliment::version() const { return slot(bytes, 0, 20); }
std::string EnteteAliment::productVersion() const { return slot(bytes, 21, 20); }
std::string EnteteAliment::description() const { return slot(bytes, 42, 100); }
std::string EnteteAliment::date() const { return slot(bytes, 143, 10); }
std::string EnteteAliment::freeText() const { return slot(bytes, 154, 100); }
std::string EnteteAliment::password() const { return slot(bytes, 255, 20); }

void EnteteAliment::setVersion(const std::string& v)
{
    const std::string raw = vx::utf8ToCp1252(vx::truncateToChars(v, 20));
    bytes[0] = static_cast<unsigned char>(raw.size());
    std::copy(raw.begin(), raw.end(), bytes.begin() + 1);
}
void EnteteAliment::setProductVersion(const std::string& v) { setSlot(bytes, 21, 20, v); }
void EnteteAliment::setDescription(const std::string& v) { setSlot(bytes, 42, 100, v); }
void EnteteAliment::setDate(const std::string& v) { setSlot(bytes, 143, 10, v); }
void EnteteAliment::setFreeText(const std::string& v) { setSlot(bytes, 154, 100, v); }
void EnteteAliment::setPassword(const std::string& v) { setSlot(bytes, 255, 20, v); }

bool EnteteAliment::namesProduct() const
{
    return vx::upperCase(description()).find("VELANTIX") != std::string::npos;
}

std::uint16_t BlocAliment::keptWord() const
{
    vx::bin::RecordReader r(bytes.data(), bytes.size());
    return r.u16(2);
}

std::int32_t BlocAliment::recordCount() const
{
    vx::bin::RecordReader r(bytes.data(), bytes.size());
    return r.i32(4);
}

void BlocAliment::setRecordCount(std::int32_t n)
{
    vx::bin::RecordWriter w(bytes.data(), bytes.size());
    w.i32(4, n);
}

std::array<unsigned char, BlocAliment::kSize> BlocAliment::toWrite() const
{
    std::array<unsigned char, kSize> out{};
    vx::bin::RecordWriter w(out.data(), out.size());
    w.u16(0, 1030);
    w.u16(2, keptWord());
    w.i32(4, recordCount());
    return out;
}
