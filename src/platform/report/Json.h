#pragma once
// The JSON of hand-edited files (report templates), read by nlohmann-json into
// plain values that keep their members in file order. It trusts nothing: depth
// and number range are checked, and any fault gives an error text with the line
// and column instead of a value.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx::json {

class Value {
public:
    enum class Type { Null, Boolean, Number, String, Array, Object };

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isBoolean() const { return m_type == Type::Boolean; }
    bool isNumber() const { return m_type == Type::Number; }
    bool isString() const { return m_type == Type::String; }
    bool isArray() const { return m_type == Type::Array; }
    bool isObject() const { return m_type == Type::Object; }

    bool boolean() const { return m_bool; }
    double number() const { return m_number; }
    const std::string& string() const { return m_string; }
    const std::vector<Value>& array() const { return m_array; }
    // Members in file order; a repeated key keeps its last value on look-up.
    const std::vector<std::pair<std::string, Value>>& members() const { return m_members; }
    // The member of that name, null when absent or when this is not an object.
    const Value* find(std::string_view key) const;

    static Value makeBoolean(bool b);
    static Value makeNumber(double d);
    static Value makeString(std::string s);
    static Value makeArray(std::vector<Value> items);
    static Value makeObject(std::vector<std::pair<std::string, Value>> members);

private:
    Type m_type = Type::Null;
    bool m_bool = false;
    double m_number = 0;
    std::string m_string;
    std::vector<Value> m_array;
    std::vector<std::pair<std::string, Value>> m_members;
};

// Parses a whole text (UTF-8, an optional byte-order mark first). On failure
// returns false and sets error to "line L, column C: what".
bool parse(std::string_view text, Value& result, std::string& error);

} // namespace vx::json
