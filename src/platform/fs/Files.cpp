#include "platform/fs/Files.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::fs {
namespace {

namespace stdfs = std::filesystem;

void setError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

std::string errnoText(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string temporaryName(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    return path + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
}

} // namespace

std::optional<std::string> readFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

WriteFailure writeFailureOf(int errnoValue)
{
    switch (errnoValue) {
    case 0: return WriteFailure::None;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return WriteFailure::NotAllowed;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return WriteFailure::NoSpace;
    default: return WriteFailure::Other;
    }
}

bool writeFileAtomically(const std::string& path, std::string_view bytes, bool keepBackup, std::string* error,
                         WriteFailure* failure)
{
    auto fail = [&](const std::string& text, WriteFailure why) {
        setError(error, text);
        if (failure)
            *failure = why;
        return false;
    };
    if (failure)
        *failure = WriteFailure::None;
    struct stat previous {};
    const bool hadFile = ::stat(path.c_str(), &previous) == 0;
    if (hadFile && S_ISDIR(previous.st_mode))
        return fail("Cannot write " + path + ": it is a folder", WriteFailure::Other);
    if (hadFile && !isWritableFile(path))
        return fail("Cannot write " + path + ": the file is read-only", WriteFailure::NotAllowed);
    const std::string temp = temporaryName(path);
    const mode_t mode = hadFile ? (previous.st_mode & 07777) : 0666;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        const WriteFailure why = writeFailureOf(errno);
        return fail(errnoText("Cannot create", temp), why);
    }
    // The previous file's permissions carry over (the umask applied at creation).
    if (hadFile)
        (void)::fchmod(fd, mode);
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int writeErrno = written ? 0 : errno;
    const std::string writeError = written ? std::string() : errnoText("Cannot write", temp);
    if (::close(fd) != 0 || !written) {
        if (writeErrno == 0)
            writeErrno = errno;
        const std::string text = writeError.empty() ? errnoText("Cannot write", temp) : writeError;
        ::unlink(temp.c_str());
        return fail(text, writeFailureOf(writeErrno));
    }
    if (keepBackup && hadFile && !copyFile(path, path + ".bak", true)) {
        const WriteFailure why = writeFailureOf(errno);
        ::unlink(temp.c_str());
        return fail("Cannot keep the previous file as " + path + ".bak",
                    why == WriteFailure::None ? WriteFailure::Other : why);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string text = errnoText("Cannot replace", path);
        const WriteFailure why = writeFailureOf(errno);
        ::unlink(temp.c_str());
        return fail(text, why);
    }
    // Makes the rename itself durable.
    const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool fileExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && stdfs::is_regular_file(path, ec);
}

bool directoryExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && stdfs::is_directory(path, ec);
}

bool ensureDirectory(const std::string& path)
{
    if (path.empty())
        return false;
    std::error_code ec;
    stdfs::create_directories(path, ec);
    return directoryExists(path);
}

bool isWritableFile(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // The permission bits count even where access() says yes (as for root).
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;
    return ::access(path.c_str(), W_OK) == 0;
}

bool copyFile(const std::string& from, const std::string& to, bool replace)
{
    if (!fileExists(from))
        return false;
    std::error_code ec;
    if (!replace && stdfs::exists(to, ec))
        return false;
    const auto options = replace ? stdfs::copy_options::overwrite_existing : stdfs::copy_options::none;
    return stdfs::copy_file(from, to, options, ec) && !ec;
}

bool removeFile(const std::string& path)
{
    if (!fileExists(path))
        return false;
    return ::unlink(path.c_str()) == 0;
}

std::string executableDirectory()
{
    std::error_code ec;
    const auto exe = stdfs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return "./";
    std::string dir = exe.parent_path().string();
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

std::string systemTempDirectory()
{
    std::string dir;
    if (const char* env = std::getenv("TMPDIR"); env && *env && directoryExists(env))
        dir = env;
    else
        dir = "/tmp";
    if (dir.back() != '/')
        dir += '/';
    return dir;
}

std::string newGuid()
{
    static thread_local std::mt19937_64 engine = [] {
        std::random_device rd;
        std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
        return std::mt19937_64(seq);
    }();
    unsigned char bytes[16];
    for (int i = 0; i < 16; i += 8) {
        const auto v = engine();
        for (int j = 0; j < 8; ++j)
            bytes[i + j] = static_cast<unsigned char>(v >> (8 * j));
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // variant
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 0x0F];
    }
    return out;
}

std::string joinPath(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    const bool aSlash = a.back() == '/';
    const bool bSlash = b.front() == '/';
    if (aSlash && bSlash)
        return a + b.substr(1);
    if (aSlash || bSlash)
        return a + b;
    return a + "/" + b;
}

std::string fileName(const std::string& path)
{
    const auto sep = path.find_last_of("/\\");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string extension(const std::string& path)
{
    const std::string name = fileName(path);
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::vector<std::string> readTextLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.emplace_back(bytes.substr(start, i - start));
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.emplace_back(bytes.substr(start));
    return lines;
}

} // namespace vx::fs
