#pragma once
// The text of a PDF file as pdftotext lays it out; empty when it cannot be read.
// Options go to pdftotext as they stand (such as a crop: "-x 10 -y 0 -W 100 -H 595").
#include <array>
#include <cstdio>
#include <string>

inline std::string pdfText(const std::string& pdf, const std::string& options = {})
{
    std::string out;
    const std::string command = "pdftotext -layout " + options + " '" + pdf + "' - 2>/dev/null";
    if (FILE* p = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        std::size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0)
            out.append(buffer.data(), n);
        ::pclose(p);
    }
    return out;
}
