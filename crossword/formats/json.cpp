// Recursive-descent JSON reader. The depth limit keeps a hostile file from
// exhausting the stack; positions are counted so that a puzzle maker can
// find the broken spot in an editor.
#include "formats/json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "formats/utf8.h"

namespace written::formats {

const JsonValue* JsonValue::find(const std::string& name) const {
    for (const JsonMember& member : members)
        if (member.name == name) return &member.value;
    return nullptr;
}

bool JsonValue::whole_number(long& out) const {
    if (kind != Kind::Number) return false;
    if (!std::isfinite(number) || number != std::floor(number) || std::fabs(number) > 1e9)
        return false;
    out = static_cast<long>(number);
    return true;
}

namespace {

constexpr int kMaxDepth = 64;

class Parser {
public:
    explicit Parser(const std::string& text) : s_(text) {}

    bool document(JsonValue& out, std::string& why) {
        // A byte-order mark is not JSON, but editors write one; allow it.
        if (s_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
        skip_space();
        if (!value(out, 0)) return fail(why);
        skip_space();
        if (pos_ != s_.size()) {
            error_ = "text follows the end of the JSON value";
            return fail(why);
        }
        return true;
    }

private:
    bool fail(std::string& why) const {
        size_t line = 1, column = 1;
        for (size_t i = 0; i < pos_ && i < s_.size(); ++i) {
            if (s_[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        char where[64];
        std::snprintf(where, sizeof where, "line %zu, column %zu: ", line, column);
        why = std::string("not valid JSON at ") + where + error_ + ".";
        return false;
    }

    bool error(const char* what) {
        error_ = what;
        return false;
    }

    void skip_space() {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }

    bool literal(const char* word) {
        size_t i = 0;
        while (word[i]) {
            if (pos_ + i >= s_.size() || s_[pos_ + i] != word[i]) return error("unknown word");
            ++i;
        }
        pos_ += i;
        return true;
    }

    bool value(JsonValue& out, int depth) {
        if (depth > kMaxDepth) return error("nested more than 64 levels deep");
        if (pos_ >= s_.size()) return error("the text ends where a value should be");
        const char ch = s_[pos_];
        switch (ch) {
            case '{': return object(out, depth);
            case '[': return array(out, depth);
            case '"': out.kind = JsonValue::Kind::String; return string(out.text);
            case 't': out.kind = JsonValue::Kind::Bool; out.boolean = true; return literal("true");
            case 'f': out.kind = JsonValue::Kind::Bool; out.boolean = false; return literal("false");
            case 'n': out.kind = JsonValue::Kind::Null; return literal("null");
            default:
                if (ch == '-' || (ch >= '0' && ch <= '9')) return number(out);
                return error("unexpected character");
        }
    }

    bool object(JsonValue& out, int depth) {
        out.kind = JsonValue::Kind::Object;
        ++pos_;
        skip_space();
        if (pos_ < s_.size() && s_[pos_] == '}') {
            ++pos_;
            return true;
        }
        for (;;) {
            skip_space();
            if (pos_ >= s_.size() || s_[pos_] != '"') return error("a member name in quotes expected");
            std::string name;
            if (!string(name)) return false;
            skip_space();
            if (pos_ >= s_.size() || s_[pos_] != ':') return error("\":\" expected after a member name");
            ++pos_;
            skip_space();
            JsonValue member;
            if (!value(member, depth + 1)) return false;
            out.members.push_back(JsonMember{std::move(name), std::move(member)});
            skip_space();
            if (pos_ < s_.size() && s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < s_.size() && s_[pos_] == '}') {
                ++pos_;
                return true;
            }
            return error("\",\" or \"}\" expected");
        }
    }

    bool array(JsonValue& out, int depth) {
        out.kind = JsonValue::Kind::Array;
        ++pos_;
        skip_space();
        if (pos_ < s_.size() && s_[pos_] == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            skip_space();
            JsonValue item;
            if (!value(item, depth + 1)) return false;
            out.items.push_back(std::move(item));
            skip_space();
            if (pos_ < s_.size() && s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < s_.size() && s_[pos_] == ']') {
                ++pos_;
                return true;
            }
            return error("\",\" or \"]\" expected");
        }
    }

    bool digits() {
        const size_t start = pos_;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
        return pos_ > start;
    }

    bool number(JsonValue& out) {
        const size_t start = pos_;
        if (s_[pos_] == '-') ++pos_;
        if (pos_ < s_.size() && s_[pos_] == '0') {
            ++pos_;
        } else if (!digits()) {
            return error("a digit expected");
        }
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            if (!digits()) return error("a digit expected after the decimal point");
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
            if (!digits()) return error("a digit expected in the exponent");
        }
        out.kind = JsonValue::Kind::Number;
        out.text = s_.substr(start, pos_ - start);
        out.number = std::strtod(out.text.c_str(), nullptr);
        return true;
    }

    bool hex4(unsigned& out) {
        if (pos_ + 4 > s_.size()) return error("four hex digits expected after \\u");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = s_[pos_++];
            out <<= 4;
            if (c >= '0' && c <= '9') out |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f') out |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') out |= static_cast<unsigned>(c - 'A' + 10);
            else return error("four hex digits expected after \\u");
        }
        return true;
    }

    bool string(std::string& out) {
        ++pos_;  // the opening quote
        for (;;) {
            if (pos_ >= s_.size()) return error("the text ends inside a string");
            const unsigned char c = static_cast<unsigned char>(s_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c < 0x20) return error("a control character inside a string");
            if (c != '\\') {
                out.push_back(static_cast<char>(c));
                ++pos_;
                continue;
            }
            ++pos_;
            if (pos_ >= s_.size()) return error("the text ends inside a string");
            const char e = s_[pos_++];
            switch (e) {
                case '"': out.push_back('"'); break;
                case '\\': out.push_back('\\'); break;
                case '/': out.push_back('/'); break;
                case 'b': out.push_back('\b'); break;
                case 'f': out.push_back('\f'); break;
                case 'n': out.push_back('\n'); break;
                case 'r': out.push_back('\r'); break;
                case 't': out.push_back('\t'); break;
                case 'u': {
                    unsigned cp = 0;
                    if (!hex4(cp)) return false;
                    if (cp >= 0xD800 && cp < 0xDC00) {
                        unsigned low = 0;
                        if (pos_ + 2 > s_.size() || s_[pos_] != '\\' || s_[pos_ + 1] != 'u')
                            return error("a lone surrogate in a \\u escape");
                        pos_ += 2;
                        if (!hex4(low)) return false;
                        if (low < 0xDC00 || low > 0xDFFF) return error("a lone surrogate in a \\u escape");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return error("a lone surrogate in a \\u escape");
                    }
                    put_utf8(cp, out);
                    break;
                }
                default: return error("an unknown escape in a string");
            }
        }
    }

    const std::string& s_;
    size_t pos_ = 0;
    const char* error_ = "";
};

}  // namespace

bool parse_json(const std::string& text, JsonValue& out, std::string& why) {
    out = JsonValue();
    Parser parser(text);
    return parser.document(out, why);
}

std::string json_quote(const std::string& text) {
    std::string out = "\"";
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char esc[8];
                    std::snprintf(esc, sizeof esc, "\\u%04x", c);
                    out += esc;
                } else {
                    out.push_back(ch);
                }
        }
    }
    out += "\"";
    return out;
}

}  // namespace written::formats
