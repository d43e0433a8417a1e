#pragma once
// The text of a PDF file as pdftotext lays it out; empty when it cannot be read.
#include <array>
#include <cstdio>
#include <string>

inline std::string pdfText(const std::string& pdf)
{
    std::string out;
    const std::string command = "pdftotext -layout '" + pdf + "' - 2>/dev/null";
    if (FILE* p = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        std::size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0)
            out.append(buffer.data(), n);
        ::pclose(p);
    }
    return out;
}
