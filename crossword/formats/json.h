// A small JSON reader for puzzle files and the string quoting their writer
// needs. Strict RFC 8259 text: a file that is not valid JSON is refused with
// the line and column where it goes wrong, never half read.
#pragma once
#include <string>
#include <vector>

namespace written::formats {

struct JsonMember;

struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;  // a string's value (UTF-8), or a number as written
    std::vector<JsonValue> items;
    std::vector<JsonMember> members;  // an object's, in the file's order

    bool is_null() const { return kind == Kind::Null; }
    bool is_string() const { return kind == Kind::String; }
    bool is_number() const { return kind == Kind::Number; }
    bool is_array() const { return kind == Kind::Array; }
    bool is_object() const { return kind == Kind::Object; }
    // The member named `name` of an object, or nullptr (the first when a
    // name repeats).
    const JsonValue* find(const std::string& name) const;
    // True when this is a number with no fraction, giving it in `out`.
    bool whole_number(long& out) const;
};

struct JsonMember {
    std::string name;
    JsonValue value;
};

// Parses `text` into `out`; false with the reason (and its line and column)
// in `why`. Nesting deeper than 64 levels is refused.
bool parse_json(const std::string& text, JsonValue& out, std::string& why);

// `text` (UTF-8) as a JSON string literal, quotes included.
std::string json_quote(const std::string& text);

}  // namespace written::formats
