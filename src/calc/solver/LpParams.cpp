// Parameter list, messages, the solver log and the small text and number routines.
#include "LpModel.h"

#include "platform/ui/UiPort.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace {

// The built-in host reaches the user through the program's user-interface port:
// a plain box with OK and Cancel, and the pending window events.
class UiPortHost final : public TLpHost {
public:
    bool message(const std::string& text) override
    {
        return vx::ui::ui().message(text, vx::ui::Plain, vx::ui::ButtonOk | vx::ui::ButtonCancel) ==
               vx::ui::ResultOk;
    }
    void processEvents() override { vx::ui::ui().processEvents(); }
};

UiPortHost g_portHost;
TLpHost* g_defaultHost = nullptr;

class SteadyClock final : public TLpClock {
public:
    double now() override
    {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
};

void say(TLpHost* host, const std::string& text)
{
    (host ? *host : LpDefaultHost()).message(text);
}

std::string firstWord(std::string& text)
{
    text = LpTrimLeft(text);
    return LpSplitWord(text, ' ');
}

} // namespace

TLpHost& LpDefaultHost()
{
    return g_defaultHost ? *g_defaultHost : g_portHost;
}

void LpSetDefaultHost(TLpHost* host)
{
    g_defaultHost = host;
}

TLpClock& LpSteadyClock()
{
    static SteadyClock clock;
    return clock;
}

double TLpModel::random()
{
    // splitmix64: the same sequence on every platform for a given seed.
    uint64_t z = (RandomState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return double(z >> 11) * (1.0 / 9007199254740992.0);
}

const std::vector<std::string>& LpBuiltInParams()
{
    static const std::vector<std::string> lines = {
        "17",
        "1 ITERLOG=0 0 30000",
        "2 LOGFILE=N",
        "1 PRICING=100 1 30000",
        "1 SUCH-TIEFE=7 1 30000",
        "0 INTEGER-CRIT=1E-6 0 1",
        "1 MIN-NODES=100 2 30000",
        "1 BASIS-INTERVALL=0 0 100000",
        "1 MAXTIME=2E9 0 2E9",
        "0 LO-LIMIT=-1E30 -1E30 1E30",
        "0 UP-LIMIT=1E30 -1E30 1E30",
        "0 MAXMEMORY[MB]=10 0 500",
        "1 MAX-NODES=20000 0 1E7",
        "2 TIGHT=N",
        "2 ASSESS-PSE=Y",
        "2 RESTART=Y",
        "2 PSE=Y",
        "2 CRASH=N",
    };
    return lines;
}

void ParamListParse(TLpParamList& list, const std::vector<std::string>& lines, TLpHost* host)
{
    list = TLpParamList{};
    list.Items.resize(TLpParamList::Room);
    if (lines.empty())
        return;
    std::string first = lines[0];
    const int32_t count = LpParseInt(first, host);
    if (count <= 0)
        return;
    // The list has room for 50 entries; lines beyond it or beyond the text are left out.
    list.Count = std::min<int32_t>(count, int32_t(list.Items.size()));
    for (int32_t k = 1; k <= list.Count && size_t(k) < lines.size(); ++k) {
        TLpParam& p = list.Items[size_t(k - 1)];
        std::string line = LpUpperCase(LpTrimRight(LpTrimLeft(lines[size_t(k)])));
        if (line.empty())
            continue;
        p.Kind = uint8_t(LpParseInt(line, host));
        std::string rest = LpTrimLeft(line);
        std::string value;
        const size_t eq = rest.find('=');
        if (eq == std::string::npos) {
            say(host, "Error in File in row " + rest);
            p.Name.clear();
            value = rest;
        } else {
            p.Name = LpTrimRight(rest.substr(0, eq));
            value = LpTrimLeft(rest.substr(eq + 1));
        }
        switch (p.Kind) {
        case 0:
        case 1:
            p.Value = LpParseReal(value, host);
            p.Minimum = LpParseReal(value, host);
            p.Maximum = LpParseReal(value, host);
            if (p.Kind == 1 && p.Value != std::floor(p.Value))
                say(host, "Value for PARAMETER " + p.Name + " is not LONGINT");
            break;
        case 2: {
            const std::string w = firstWord(value);
            if (w == "Y" || w == "J")
                p.Value = 1;
            else if (w == "N")
                p.Value = 0;
            else
                say(host, "Value for PARAMETER " + p.Name + " is not BOOLEAN");
            break;
        }
        default:
            p.Text = value;
            break;
        }
    }
}

int32_t ParamListFind(const TLpParamList& list, const std::string& name, bool report, TLpHost* host)
{
    for (int32_t k = 0; k < list.Count; ++k)
        if (list.Items[size_t(k)].Name == name)
            return k + 1;
    if (report)
        say(host, "Parameter " + name + " not found");
    // Only the solver's own code asks, by names of its built-in list.
    throw std::logic_error("Parameter " + name + " not found");
}

double ParamListGetReal(const TLpParamList& list, const std::string& name, TLpHost* host)
{
    const TLpParam& p = list.Items[size_t(ParamListFind(list, name, true, host) - 1)];
    if (p.Kind != 0) {
        say(host, "Wrong Parametertype " + name);
        return 0;
    }
    return p.Value;
}

int32_t ParamListGetInt(const TLpParamList& list, const std::string& name, TLpHost* host)
{
    const TLpParam& p = list.Items[size_t(ParamListFind(list, name, true, host) - 1)];
    if (p.Kind != 1) {
        say(host, "Wrong Parametertype " + name);
        return 0;
    }
    return int32_t(std::llround(std::clamp(p.Value, -2147483648.0, 2147483647.0)));
}

bool ParamListGetBool(const TLpParamList& list, const std::string& name, TLpHost* host)
{
    const TLpParam& p = list.Items[size_t(ParamListFind(list, name, true, host) - 1)];
    if (p.Kind != 2) {
        say(host, "Wrong Parametertype " + name);
        return false;
    }
    return p.Value == 1;
}

void LpReadParams(TLpModel& m)
{
    TLpHost* h = &m.host();
    const auto& l = m.Params;
    m.IterLog = ParamListGetInt(l, "ITERLOG", h);
    m.BasisInterval = ParamListGetInt(l, "BASIS-INTERVALL", h);
    m.MinNodes = ParamListGetInt(l, "MIN-NODES", h);
    m.MaxNodes = ParamListGetInt(l, "MAX-NODES", h);
    m.MaxTime = ParamListGetInt(l, "MAXTIME", h);
    m.Pricing = ParamListGetInt(l, "PRICING", h);
    m.LoLimit = ParamListGetReal(l, "LO-LIMIT", h);
    m.UpLimit = ParamListGetReal(l, "UP-LIMIT", h);
    m.IntegerCrit = ParamListGetReal(l, "INTEGER-CRIT", h);
    m.MaxMemory = ParamListGetReal(l, "MAXMEMORY[MB]", h);
    m.Restart = ParamListGetBool(l, "RESTART", h);
    m.Pse = ParamListGetBool(l, "PSE", h);
    m.LogFile = ParamListGetBool(l, "LOGFILE", h);
    m.AssessPse = ParamListGetBool(l, "ASSESS-PSE", h);
    m.PerturbStepRequest = false;
    if (m.Direction) {
        m.ObjectiveBound[0] = m.ObjectiveValue;
        m.ObjectiveBound[1] = m.LoLimit;
    } else {
        m.ObjectiveBound[0] = m.UpLimit;
        m.ObjectiveBound[1] = m.ObjectiveValue;
    }
}

void LpMessage(TLpModel& m, const std::string& text)
{
    m.host().message(text);
}

void LpLogLine(TLpModel& m, const std::string& line)
{
    std::string dir = m.LogDirectory;
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    std::ofstream out(dir + "LP.LOG", std::ios::app | std::ios::binary);
    if (!out)
        throw std::runtime_error("Cannot write " + dir + "LP.LOG");
    out << line << "\r\n";
    if (!out)
        throw std::runtime_error("Cannot write " + dir + "LP.LOG");
}

std::string LpUpperCase(std::string s)
{
    for (char& ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 'a' && c <= 'z')
            ch = char(c - 32);
        else if (c == 228 || c == 246 || c == 252)
            ch = char(c - 32);
    }
    return s;
}

std::string LpTrimLeft(const std::string& s)
{
    const size_t k = s.find_first_not_of(' ');
    return k == std::string::npos ? std::string() : s.substr(k);
}

std::string LpTrimRight(const std::string& s)
{
    const size_t k = s.find_last_not_of(' ');
    return k == std::string::npos ? std::string() : s.substr(0, k + 1);
}

std::string LpSplitWord(std::string& text, char separator)
{
    const size_t k = text.find(separator);
    std::string word;
    if (k == std::string::npos) {
        word = text;
        text.clear();
    } else {
        word = text.substr(0, k);
        text = LpTrimLeft(text.substr(k + 1));
    }
    return word;
}

std::string LpPadRight(std::string s, size_t width, char fill)
{
    if (s.size() < width)
        s.append(width - s.size(), fill);
    return s;
}

std::string LpPadLeft(std::string s, size_t width, char fill)
{
    if (s.size() < width)
        s.insert(0, width - s.size(), fill);
    return s;
}

int32_t LpParseInt(std::string& text, TLpHost* host)
{
    const std::string w = firstWord(text);
    char* end = nullptr;
    errno = 0;
    const long long v = w.empty() ? 0 : std::strtoll(w.c_str(), &end, 10);
    if (w.empty() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) {
        say(host, "WRONG INT NUMBER FORMAT " + w);
        return 0;
    }
    return int32_t(v);
}

double LpParseReal(std::string& text, TLpHost* host)
{
    std::string w = firstWord(text);
    const size_t dot = w.find('.');
    if (dot != std::string::npos) {
        auto digit = [](char c) { return c >= '0' && c <= '9'; };
        std::string s = w;
        if (dot + 1 == s.size() || !digit(s[dot + 1]))
            s.insert(dot + 1, "0");
        if (dot == 0 || !digit(s[dot - 1]))
            s.insert(dot, "0");
        w = s;
    }
    char* end = nullptr;
    const double v = w.empty() ? 0 : std::strtod(w.c_str(), &end);
    if (w.empty() || *end != '\0' || !std::isfinite(v)) {
        say(host, "WRONG FLOAT NUMBER FORMAT " + w);
        return 0;
    }
    return v;
}

double LpLog10(double x)
{
    return std::log(x) / 2.302585;
}

std::string LpFormatFixed(double x, int width, int decimals)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, "%*.*f", width, std::clamp(decimals, 0, 40), x);
    return buf;
}

namespace {

// Mantissa with the given digits and a signed four-digit exponent, as "-d.dddddE+dddd".
std::string scientific(double x, int digits)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*E", digits, x);
    std::string s = buf;
    const size_t e = s.find('E');
    std::string mant = s.substr(0, e);
    const int exp = std::atoi(s.c_str() + e + 1);
    char eb[16];
    std::snprintf(eb, sizeof eb, "E%c%04d", exp < 0 ? '-' : '+', std::abs(exp));
    if (mant[0] != '-')
        mant = " " + mant;
    return mant + eb;
}

// Drops zeros and a bare point before "E", then the exponent's leading zeros and "+".
std::string compactExponent(std::string s)
{
    size_t e = s.find('E');
    if (e == std::string::npos)
        return s;
    std::string mant = s.substr(0, e), exp = s.substr(e + 1);
    if (mant.find('.') != std::string::npos) {
        while (!mant.empty() && mant.back() == '0')
            mant.pop_back();
        if (!mant.empty() && mant.back() == '.')
            mant.pop_back();
    }
    std::string sign;
    if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) {
        if (exp[0] == '-')
            sign = "-";
        exp.erase(0, 1);
    }
    while (exp.size() > 1 && exp[0] == '0')
        exp.erase(0, 1);
    return mant + "E" + sign + exp;
}

} // namespace

std::string LpFormatShort(double x)
{
    if (x == 0)
        return "0";
    const double a = std::fabs(x);
    std::string s;
    if (a >= 1000000 || a <= 1e-6) {
        s = compactExponent(scientific(x, 5));
    } else {
        const int dec = 7 - std::max(0, int(std::lround(std::log10(a))));
        s = LpFormatFixed(x, 0, dec);
        if (s.find('.') != std::string::npos) {
            while (s.back() == '0')
                s.pop_back();
            if (s.back() == '.')
                s.pop_back();
        }
    }
    return LpTrimLeft(s);
}

std::string LpFormatNumber(int width, double x)
{
    std::string s = compactExponent(scientific(x, 14));
    if (s.size() >= 2 && s.compare(s.size() - 2, 2, "E0") == 0)
        s.erase(s.size() - 2);
    while (int(s.size()) > width) {
        const size_t e = s.find('E');
        if (e == std::string::npos || e == 0)
            s.pop_back();
        else
            s.erase(e - 1, 1);
    }
    return LpPadLeft(s, size_t(std::max(width, 0)));
}

std::string LpFormatDuration(double seconds)
{
    const long long whole = (long long)std::floor(std::max(0.0, seconds));
    const long long days = whole / 86400;
    long long rest = whole - days * 86400;
    const long long hours = rest / 3600;
    rest -= hours * 3600;
    const long long minutes = rest / 60;
    const double secs = std::max(0.0, seconds) - double(days * 86400 + hours * 3600 + minutes * 60);
    std::string s;
    if (days > 0)
        s += std::to_string(days) + "d";
    if (hours > 0)
        s += LpPadLeft(std::to_string(hours), 2) + "h";
    if (minutes > 0)
        s += hours > 0 ? LpPadLeft(std::to_string(minutes), 2) + "'" : std::to_string(minutes) + "'";
    s += LpFormatFixed(secs, 4, 1) + "\"";
    return s;
}
