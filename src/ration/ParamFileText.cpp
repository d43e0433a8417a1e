#include "ration/ParamFileText.h"

#include <cctype>

namespace paramtext {

std::vector<Record> splitRecords(std::string_view plain)
{
    const auto headerEnd = plain.find(RecordEnd);
    if (headerEnd != std::string_view::npos)
        plain.remove_prefix(headerEnd + 1);

    std::vector<Record> records;
    Record current;
    std::string value;
    for (char c : plain) {
        if (c == ValueSeparator) {
            current.push_back(std::move(value));
            value.clear();
        } else if (c == RecordEnd) {
            current.push_back(std::move(value));
            value.clear();
            records.push_back(std::move(current));
            current.clear();
        } else {
            value += c;
        }
    }
    current.push_back(std::move(value));
    // A text ending with 0xA4 leaves no empty record behind.
    if (!current.front().empty())
        records.push_back(std::move(current));
    return records;
}

bool isDecimalNumber(std::string_view v)
{
    std::size_t i = 0;
    if (i < v.size() && (v[i] == '+' || v[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i]))) {
        ++i;
        ++digits;
    }
    if (i < v.size() && (v[i] == '.' || v[i] == ',')) {
        ++i;
        while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i]))) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < v.size() && (v[i] == 'E' || v[i] == 'e')) {
        ++i;
        if (i < v.size() && (v[i] == '+' || v[i] == '-'))
            ++i;
        std::size_t expDigits = 0;
        while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i]))) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    return i == v.size();
}

std::string adaptDecimalSeparator(std::string_view value, char machineSeparator)
{
    std::string out(value);
    if ((machineSeparator != '.' && machineSeparator != ',') || !isDecimalNumber(value))
        return out;
    for (char& c : out)
        if (c == '.' || c == ',')
            c = machineSeparator;
    return out;
}

std::string joinRecord(const std::vector<std::string>& values)
{
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += ValueSeparator;
        for (char c : values[i])
            out += (c == ValueSeparator || c == RecordEnd) ? ' ' : c;
    }
    out += RecordEnd;
    return out;
}

std::string toLines(std::string_view plain, int emptyTabs)
{
    const std::string allEmpty(static_cast<std::size_t>(emptyTabs), ValueSeparator);
    std::string out;
    std::size_t start = 0;
    while (true) {
        const auto end = plain.find(RecordEnd, start);
        const auto record = plain.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (record != allEmpty) {
            out += record;
            out += LineEnd;
        }
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return out;
}

std::string fromLines(std::string_view lines)
{
    std::string out;
    std::size_t i = 0;
    bool first = true;
    while (i < lines.size()) {
        std::size_t j = i;
        while (j < lines.size() && lines[j] != '\r' && lines[j] != '\n')
            ++j;
        if (!first)
            out += RecordEnd;
        out.append(lines.substr(i, j - i));
        first = false;
        if (j < lines.size() && lines[j] == '\r')
            ++j;
        if (j < lines.size() && lines[j] == '\n')
            ++j;
        i = j;
    }
    return out;
}

} // namespace paramtext
