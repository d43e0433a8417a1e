#pragma once
// Zip containers over libzip: the feed files and workbooks are archives that
// hold one binary file. Only the first entry of an archive is ever taken, and
// it is written under its bare name into the folder the caller names, so an
// entry called "../x" or "/etc/x" cannot land anywhere else.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vx::zip {

// True when the bytes start with the two characters "PK".
bool hasZipSignature(std::string_view firstBytes);

// The last path component of an entry name, "/" and "\" both counting as
// separators; empty when nothing usable is left ("", ".", "..", "a/").
std::string bareEntryName(std::string_view entryName);

// Upper bound of an extracted entry; a larger one is refused rather than
// filling the disk.
inline constexpr std::size_t kMaxEntrySize = std::size_t(512) << 20;

// Extracts the first entry of the archive at archivePath into destFolder under its
// bare name, replacing a file of that name. On success extractedPath is the written
// file. False (with a reason in *error) for a missing, empty or corrupt archive, an
// entry without a usable name or an entry over kMaxEntrySize; a partial file is removed.
bool extractFirstEntry(const std::string& archivePath, const std::string& destFolder,
                       std::string& extractedPath, std::string* error = nullptr);

// The first entry of an archive held in memory; same refusals as above.
bool readFirstEntry(std::string_view archiveBytes, std::string& content,
                    std::string* entryName = nullptr, std::string* error = nullptr);

// Creates (or replaces) archivePath holding sourcePath as its only entry, named
// entryName (reduced to its bare name), deflated at level 9.
bool createSingleEntryArchive(const std::string& archivePath, const std::string& sourcePath,
                              const std::string& entryName, std::string* error = nullptr);
// The same with the entry's content in memory.
bool createSingleEntryArchiveFromMemory(const std::string& archivePath, std::string_view content,
                                        const std::string& entryName, std::string* error = nullptr);

struct Deflated;

// Builds, in memory, an archive holding one entry already deflated (see
// Deflate.h), named entryName reduced to its bare name.
bool buildSingleEntryArchive(const Deflated& deflated, const std::string& entryName, std::string& archive,
                             std::string* error = nullptr);

// The first entry of an archive held in memory, taken in pieces so that it is
// never held whole. open() inflates the whole entry once and checks its CRC,
// with the refusals of readFirstEntry; the pieces are then inflated again as
// they are asked for. The archive's bytes must outlive the reader.
class EntryReader {
public:
    EntryReader();
    ~EntryReader();
    EntryReader(const EntryReader&) = delete;
    EntryReader& operator=(const EntryReader&) = delete;

    bool open(std::string_view archiveBytes, std::string* entryName = nullptr, std::string* error = nullptr);
    void close();
    std::uint64_t size() const;      // of the entry; 0 while closed
    std::uint64_t remaining() const; // not read yet
    // The next n bytes, valid until the next call; false (nothing consumed)
    // when fewer remain.
    bool read(std::size_t n, std::string_view& bytes);

private:
    struct Impl;
    std::unique_ptr<Impl> m_d;
};

} // namespace vx::zip
