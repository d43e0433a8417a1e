#pragma once
// The 276-byte header and the 1032-byte block that open every feed file. Both
// are kept as the bytes last read, so a save rewrites them in place and the
// bytes no field covers (and the free text, and the block's second word)
// survive from read to save.
#include <array>
#include <cstdint>
#include <string>

struct EnteteAliment {
    static constexpr std::size_t kSize = 276;
    std::array<unsigned char, kSize> bytes{};

    // Texts in UTF-8; setters convert to Windows-1252 and cut to the slot.
    std::string version() const;        // offset 0, capacity 20
    std::string productVersion() const; // offset 21, capacity 20
    std::string description() const;    // offset 42, capacity 100
    std::string date() const;           // offset 143, capacity 10
    std::string freeText() const;       // offset 154, capacity 100
    std::string password() const;       // offset 255, capacity 20
    // The version text is written over the length byte and its characters only;
    // the rest of its slot is left as it was.
    void setVersion(const std::string& v);
    void setProductVersion(const std::string& v);
    void setDescription(const std::string& v);
    void setDate(const std::string& v);
    void setFreeText(const std::string& v);
    void setPassword(const std::string& v);
    // The description holds the product name, in any case.
    bool namesProduct() const;
};

struct BlocAliment {
    static constexpr std::size_t kSize = 1032;
    std::array<unsigned char, kSize> bytes{};

    std::uint16_t keptWord() const;     // offset 2, kept as read
    std::int32_t recordCount() const;   // offset 4
    void setRecordCount(std::int32_t n);
    // The block as written: 1030 at offset 0, zeros from offset 8.
    std::array<unsigned char, kSize> toWrite() const;
};
