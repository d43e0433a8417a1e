#include "platform/report/Json.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace vx::json {

namespace {

constexpr int kMaxDepth = 64;

class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text) {}

    bool run(Value& result, std::string& error)
    {
        if (m_text.substr(0, 3) == "\xEF\xBB\xBF")
            m_pos = 3;
        skipBlanks();
        if (!value(result, 0) || !(skipBlanks(), atEnd() || fail("text after the end of the document"))) {
            error = "line " + std::to_string(m_line) + ", column " + std::to_string(column()) + ": " + m_error;
            return false;
        }
        return true;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
    std::size_t column() const { return m_pos - m_lineStart + 1; }

    bool fail(const std::string& what)
    {
        if (m_error.empty())
            m_error = what;
        return false;
    }

    void skipBlanks()
    {
        while (!atEnd()) {
            const char c = m_text[m_pos];
            if (c == '\n') {
                ++m_line;
                m_lineStart = m_pos + 1;
            } else if (c != ' ' && c != '\t' && c != '\r') {
                return;
            }
            ++m_pos;
        }
    }

    bool literal(std::string_view word)
    {
        if (m_text.substr(m_pos, word.size()) != word)
            return fail("unexpected character");
        m_pos += word.size();
        return true;
    }

    bool value(Value& out, int depth)
    {
        if (depth > kMaxDepth)
            return fail("nesting too deep");
        switch (peek()) {
        case '{': return object(out, depth);
        case '[': return array(out, depth);
        case '"': {
            std::string s;
            if (!string(s))
                return false;
            out = Value::makeString(std::move(s));
            return true;
        }
        case 't': if (!literal("true")) return false; out = Value::makeBoolean(true); return true;
        case 'f': if (!literal("false")) return false; out = Value::makeBoolean(false); return true;
        case 'n': if (!literal("null")) return false; out = Value(); return true;
        case '\0':
            if (atEnd())
                return fail("unexpected end of the document");
            return fail("unexpected character");
        default: return number(out);
        }
    }

    bool object(Value& out, int depth)
    {
        ++m_pos; // '{'
        std::vector<std::pair<std::string, Value>> members;
        skipBlanks();
        if (peek() == '}') {
            ++m_pos;
            out = Value::makeObject(std::move(members));
            return true;
        }
        for (;;) {
            skipBlanks();
            if (peek() != '"')
                return fail("a member name in double quotes expected");
            std::string key;
            if (!string(key))
                return false;
            skipBlanks();
            if (peek() != ':')
                return fail("':' expected");
            ++m_pos;
            skipBlanks();
            Value v;
            if (!value(v, depth + 1))
                return false;
            members.emplace_back(std::move(key), std::move(v));
            skipBlanks();
            if (peek() == ',') {
                ++m_pos;
                continue;
            }
            if (peek() == '}') {
                ++m_pos;
                out = Value::makeObject(std::move(members));
                return true;
            }
            return fail("',' or '}' expected");
        }
    }

    bool array(Value& out, int depth)
    {
        ++m_pos; // '['
        std::vector<Value> items;
        skipBlanks();
        if (peek() == ']') {
            ++m_pos;
            out = Value::makeArray(std::move(items));
            return true;
        }
        for (;;) {
            skipBlanks();
            Value v;
            if (!value(v, depth + 1))
                return false;
            items.push_back(std::move(v));
            skipBlanks();
            if (peek() == ',') {
                ++m_pos;
                continue;
            }
            if (peek() == ']') {
                ++m_pos;
                out = Value::makeArray(std::move(items));
                return true;
            }
            return fail("',' or ']' expected");
        }
    }

    bool hex4(std::uint32_t& code)
    {
        if (m_text.size() - m_pos < 4)
            return fail("incomplete \\u escape");
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_pos++];
            code <<= 4;
            if (c >= '0' && c <= '9') code |= std::uint32_t(c - '0');
            else if (c >= 'a' && c <= 'f') code |= std::uint32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') code |= std::uint32_t(c - 'A' + 10);
            else return fail("bad \\u escape");
        }
        return true;
    }

    static void appendUtf8(std::string& s, std::uint32_t cp)
    {
        if (cp < 0x80) {
            s += char(cp);
        } else if (cp < 0x800) {
            s += char(0xC0 | (cp >> 6));
            s += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += char(0xE0 | (cp >> 12));
            s += char(0x80 | ((cp >> 6) & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        } else {
            s += char(0xF0 | (cp >> 18));
            s += char(0x80 | ((cp >> 12) & 0x3F));
            s += char(0x80 | ((cp >> 6) & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        }
    }

    bool string(std::string& out)
    {
        ++m_pos; // opening quote
        for (;;) {
            if (atEnd())
                return fail("unterminated text");
            const char c = m_text[m_pos++];
            if (c == '"')
                return true;
            if (static_cast<unsigned char>(c) < 0x20)
                return fail("control character in a text");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (atEnd())
                return fail("unterminated text");
            const char e = m_text[m_pos++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                std::uint32_t cp = 0;
                if (!hex4(cp))
                    return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    std::uint32_t low = 0;
                    if (m_text.substr(m_pos, 2) != "\\u")
                        return fail("lone surrogate in a \\u escape");
                    m_pos += 2;
                    if (!hex4(low))
                        return false;
                    if (low < 0xDC00 || low > 0xDFFF)
                        return fail("lone surrogate in a \\u escape");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    return fail("lone surrogate in a \\u escape");
                }
                appendUtf8(out, cp);
                break;
            }
            default: return fail("unknown escape in a text");
            }
        }
    }

    bool number(Value& out)
    {
        const std::size_t start = m_pos;
        if (peek() == '-')
            ++m_pos;
        if (!(peek() >= '0' && peek() <= '9'))
            return fail("unexpected character");
        while (!atEnd() && ((peek() >= '0' && peek() <= '9') || peek() == '.' || peek() == 'e' || peek() == 'E' ||
                            peek() == '+' || peek() == '-'))
            ++m_pos;
        const std::string_view digits = m_text.substr(start, m_pos - start);
        double d = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), d);
        if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(d)) {
            m_pos = start;
            return fail("bad number");
        }
        out = Value::makeNumber(d);
        return true;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_line = 1;
    std::size_t m_lineStart = 0;
    std::string m_error;
};

} // namespace

const Value* Value::find(std::string_view key) const
{
    const Value* found = nullptr;
    for (const auto& [name, v] : m_members)
        if (name == key)
            found = &v;
    return found;
}

Value Value::makeBoolean(bool b)
{
    Value v;
    v.m_type = Type::Boolean;
    v.m_bool = b;
    return v;
}

Value Value::makeNumber(double d)
{
    Value v;
    v.m_type = Type::Number;
    v.m_number = d;
    return v;
}

Value Value::makeString(std::string s)
{
    Value v;
    v.m_type = Type::String;
    v.m_string = std::move(s);
    return v;
}

Value Value::makeArray(std::vector<Value> items)
{
    Value v;
    v.m_type = Type::Array;
    v.m_array = std::move(items);
    return v;
}

Value Value::makeObject(std::vector<std::pair<std::string, Value>> members)
{
    Value v;
    v.m_type = Type::Object;
    v.m_members = std::move(members);
    return v;
}

bool parse(std::string_view text, Value& result, std::string& error)
{
    Value v;
    if (!Parser(text).run(v, error))
        return false;
    result = std::move(v);
    return true;
}

} // namespace vx::json
