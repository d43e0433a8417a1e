#include "platform/report/Json.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <iterator>

namespace vx::json {

namespace {

constexpr std::size_t kMaxDepth = 64;

// Hands the text to the reader byte by byte and counts what it took, so that a
// refusal of our own (nesting too deep) can say where the reader stood.
class CountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator(const char* p, std::size_t* taken) : m_p(p), m_taken(taken) {}
    reference operator*() const { return *m_p; }
    CountingIterator& operator++()
    {
        ++m_p;
        ++*m_taken;
        return *this;
    }
    bool operator==(const CountingIterator& o) const { return m_p == o.m_p; }
    bool operator!=(const CountingIterator& o) const { return m_p != o.m_p; }

private:
    const char* m_p;
    std::size_t* m_taken;
};

// The reader's reasons, in the words the template editor shows.
std::string reason(const nlohmann::json::exception& ex, bool atNul)
{
    const std::string what = ex.what();
    const auto has = [&what](const char* s) { return what.find(s) != std::string::npos; };
    if (ex.id == 406) // number out of range
        return "bad number";
    if (has("; expected end of input"))
        return "text after the end of the document";
    if (has("; last read: '")) { // the text is not even made of JSON tokens
        if (has("surrogate"))
            return "lone surrogate in a \\u escape";
        if (has("'\\u' must be followed by 4 hex digits"))
            return "bad \\u escape";
        if (has("control character"))
            return "control character in a text";
        if (has("missing closing quote"))
            return "unterminated text";
        if (has("forbidden character after backslash"))
            return "unknown escape in a text";
        if (has("ill-formed UTF-8"))
            return "text not in UTF-8";
        if (has("invalid number"))
            return "bad number";
        return "unexpected character";
    }
    if (has("while parsing object key"))
        return "a member name in double quotes expected";
    if (has("while parsing object separator"))
        return "':' expected";
    if (has("while parsing object "))
        return "',' or '}' expected";
    if (has("while parsing array "))
        return "',' or ']' expected";
    if (has("unexpected end of input") && !atNul)
        return "unexpected end of the document";
    return "unexpected character";
}

bool isLetter(char c) { return c >= 'a' && c <= 'z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Builds the values as the reader meets them; members keep their file order
// and repeated names.
class Builder {
public:
    explicit Builder(std::string_view text, const std::size_t& taken) : m_text(text), m_taken(taken) {}

    bool null() { return add(Value()); }
    bool boolean(bool b) { return add(Value::makeBoolean(b)); }
    bool number_integer(nlohmann::json::number_integer_t n) { return add(Value::makeNumber(double(n))); }
    bool number_unsigned(nlohmann::json::number_unsigned_t n) { return add(Value::makeNumber(double(n))); }
    bool number_float(nlohmann::json::number_float_t d, const std::string&) { return add(Value::makeNumber(d)); }
    bool string(std::string& s) { return add(Value::makeString(std::move(s))); }
    bool binary(nlohmann::json::binary_t&) { return fail("unexpected character", m_taken); }
    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    bool key(std::string& k)
    {
        m_open.back().key = std::move(k);
        return true;
    }
    bool end_object() { return close(Value::makeObject(std::move(m_open.back().members))); }
    bool end_array() { return close(Value::makeArray(std::move(m_open.back().items))); }

    bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::json::exception& ex)
    {
        // position counts the bytes read, the end of the text included: the fault
        // lies on the last one, or on the token that ends there.
        std::size_t at = position == 0 ? 0 : position - 1;
        if (at > m_text.size())
            at = m_text.size();
        const bool atNul = at < m_text.size() && m_text[at] == '\0';
        const bool tokenFault = std::string(ex.what()).find("; last read: '") == std::string::npos;
        if (tokenFault && at < m_text.size()) {
            const char c = m_text[at];
            if (isLetter(c)) {
                while (at > 0 && isLetter(m_text[at - 1]))
                    --at;
            } else if ((c == '"' || isDigit(c)) && lastToken.size() <= position) {
                at = position - lastToken.size(); // a text or a number, read whole
            }
        }
        return fail(reason(ex, atNul), at + 1);
    }

    // A NUL byte ends the reader's text early: whatever follows it was not read.
    bool finish(Value& result)
    {
        const std::size_t nul = m_text.find('\0');
        if (nul != std::string_view::npos)
            return fail("text after the end of the document", nul + 1);
        result = std::move(m_root);
        return true;
    }

    // "line L, column C: what", from the byte offset of the fault.
    std::string error() const
    {
        const std::string_view before = m_text.substr(0, m_errorAt);
        std::size_t line = 1;
        for (char c : before)
            line += c == '\n';
        const std::size_t lineStart = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
        return "line " + std::to_string(line) + ", column " + std::to_string(m_errorAt - lineStart + 1) + ": " +
               m_error;
    }

private:
    struct Open {
        bool object = false;
        std::string key;
        std::vector<Value> items;
        std::vector<std::pair<std::string, Value>> members;
    };

    // read: bytes read when the fault was found; it lies on the last of them.
    bool fail(std::string what, std::size_t read)
    {
        m_error = std::move(what);
        m_errorAt = read == 0 ? 0 : read - 1;
        return false;
    }

    bool add(Value v)
    {
        if (m_open.size() > kMaxDepth)
            return fail("nesting too deep", m_taken);
        if (m_open.empty())
            m_root = std::move(v);
        else if (m_open.back().object)
            m_open.back().members.emplace_back(std::move(m_open.back().key), std::move(v));
        else
            m_open.back().items.push_back(std::move(v));
        return true;
    }

    bool open(bool object)
    {
        if (m_open.size() > kMaxDepth)
            return fail("nesting too deep", m_taken);
        m_open.emplace_back().object = object;
        return true;
    }

    bool close(Value v)
    {
        m_open.pop_back();
        return add(std::move(v));
    }

    std::string_view m_text;
    const std::size_t& m_taken;
    std::vector<Open> m_open;
    Value m_root;
    std::string m_error;
    std::size_t m_errorAt = 0;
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
    std::size_t taken = 0;
    Builder builder(text, taken);
    const CountingIterator first(text.data(), &taken);
    const CountingIterator last(text.data() + text.size(), &taken);
    Value v;
    if (!nlohmann::json::sax_parse(first, last, &builder) || !builder.finish(v)) {
        error = builder.error();
        return false;
    }
    result = std::move(v);
    return true;
}

} // namespace vx::json
