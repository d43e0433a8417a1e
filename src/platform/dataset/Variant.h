#pragma once
// A field value that may be null: integer, float (also dates), Boolean or text.
#include <cstdint>
#include <string>
#include <variant>

namespace vx {

class Variant {
public:
    Variant() = default;
    Variant(std::int32_t v) : m_v(v) {}
    Variant(double v) : m_v(v) {}
    Variant(bool v) : m_v(v) {}
    Variant(std::string v) : m_v(std::move(v)) {}
    Variant(const char* v) : m_v(std::string(v)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(m_v); }
    bool isInteger() const { return std::holds_alternative<std::int32_t>(m_v); }
    bool isFloat() const { return std::holds_alternative<double>(m_v); }
    bool isNumber() const { return isInteger() || isFloat(); }
    bool isBoolean() const { return std::holds_alternative<bool>(m_v); }
    bool isString() const { return std::holds_alternative<std::string>(m_v); }

    std::int32_t integer() const { return std::get<std::int32_t>(m_v); }
    double number() const { return isInteger() ? double(std::get<std::int32_t>(m_v)) : std::get<double>(m_v); }
    bool boolean() const { return std::get<bool>(m_v); }
    const std::string& string() const { return std::get<std::string>(m_v); }

    // Null equals only null; numbers compare exactly across integer and float;
    // texts compare byte-wise (case-sensitive); other kinds never equal each other.
    friend bool operator==(const Variant& a, const Variant& b);
    friend bool operator!=(const Variant& a, const Variant& b) { return !(a == b); }

private:
    std::variant<std::monostate, std::int32_t, double, bool, std::string> m_v;
};

inline bool operator==(const Variant& a, const Variant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.isNumber() && b.isNumber()) {
        if (a.isInteger() && b.isInteger())
            return a.integer() == b.integer();
        return a.number() == b.number();
    }
    if (a.isBoolean() && b.isBoolean())
        return a.boolean() == b.boolean();
    if (a.isString() && b.isString())
        return a.string() == b.string();
    return false;
}

} // namespace vx
