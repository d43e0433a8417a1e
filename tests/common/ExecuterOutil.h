#pragma once
// The developer tool run through the shell, as a user runs it: its printed
// lines (standard output only) and its exit status.
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

inline std::vector<std::string> executer(const std::string& arguments, int& status)
{
    const std::string cmd = std::string(VELANTIX_TOOL) + " " + arguments + " 2>/dev/null";
    std::vector<std::string> lignes;
    status = -1;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return lignes;
    std::string out;
    char buf[65536];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    const int st = pclose(p);
    status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::size_t start = 0;
    for (std::size_t nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1)
        lignes.push_back(out.substr(start, nl - start));
    return lignes;
}

inline bool commencePar(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }
