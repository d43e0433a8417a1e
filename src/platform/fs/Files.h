#pragma once
// File services for every subsystem that reads or writes files. Paths are UTF-8.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::fs {

// The whole file as bytes; nothing when it cannot be read.
std::optional<std::string> readFile(const std::string& path);

// Why a write failed, in words a user can be told in any language; the error
// text holds the system's own words.
enum class WriteFailure {
    None,
    NotAllowed, // the file is read-only, or the folder or the disk refuses it
    NoSpace,    // the disk or the user's quota is full
    Other
};
WriteFailure writeFailureOf(int errnoValue);

// Writes path + a temporary suffix in the same folder, flushes it, keeps the previous
// file as path + ".bak" when asked, then renames over path. A read-only target is
// refused. On failure the previous file stays as it was, the temporary is removed,
// and *error and *failure (when given) say why.
bool writeFileAtomically(const std::string& path, std::string_view bytes, bool keepBackup,
                         std::string* error = nullptr, WriteFailure* failure = nullptr);

bool fileExists(const std::string& path);      // a regular file (links followed)
bool directoryExists(const std::string& path);
// Creates the folder with its parents; true when it exists afterwards.
bool ensureDirectory(const std::string& path);
// The file exists and is not read-only (no write permission bit, or not writable by us).
bool isWritableFile(const std::string& path);
// False when from is missing, or when to exists and replace is false.
bool copyFile(const std::string& from, const std::string& to, bool replace);
// True when a file was removed.
bool removeFile(const std::string& path);

// Folder of the running program, with a trailing "/".
std::string executableDirectory();
// The system's temporary folder ($TMPDIR or /tmp), with a trailing "/".
std::string systemTempDirectory();
// A random identifier: 36 upper-case characters, without braces.
std::string newGuid();

// a + "/" + b, without doubling the "/"; b alone when a is empty.
std::string joinPath(const std::string& a, const std::string& b);
// The bare name; "\" counts as a separator too, for names written on Windows.
std::string fileName(const std::string& path);
// The extension with its dot (".ali"), empty when the bare name has none.
std::string extension(const std::string& path);

// Splits text at CRLF, LF or CR; a final line break adds no empty line.
std::vector<std::string> readTextLines(std::string_view bytes);

} // namespace vx::fs
