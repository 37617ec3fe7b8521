/*
 * Reads a JSON text by recursive descent in one forward pass. ReadJson builds a Parser and calls
 * Document, which has Value read the outermost value and then refuses anything but blanks after
 * it. Value picks the branch by the first character and calls itself for list items and object
 * members. The readers share the cursor at_: each starts where the one before stopped, and a
 * mistake leaves by an exception from Fail, so no partial value is returned.
 */
#include "json_value.h"

#include "numbers.h"
#include "refusal.h"

namespace talvo {

std::string JsonValue::KindName() const
{
    // Indexed by the enumerator's value, so the order must match Kind in the header: array is 4
    // and gives "a list".
    static const char* const names[] = {"null", "true or false", "a number", "a text", "a list",
                                        "an object"};
    return names[static_cast<int>(kind)];
}

namespace {

// The outermost value has depth 0, so 65 nested empty lists are read, but a number inside the
// innermost would be at depth 65 and is refused.
constexpr int maxDepth = 64; // nesting a request never needs; bounds the recursion

class Parser {
public:
    explicit Parser(const std::string& text) : s_(text) {}
    JsonValue Document()
    {
        JsonValue v = Value(0);
        Blank();
        if (at_ != s_.size())
            Fail("more after the value");
        return v;
    }

private:
    [[noreturn]] void Fail(const std::string& why) const
    {
        // at_ counts from 0, the message from 1.
        throw Refusal("JSON at byte " + std::to_string(at_ + 1) + ": " + why);
    }
    void Blank()
    {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r'))
            ++at_;
    }
    // Skips blanks even when c is not found and false is returned; at_ then stands on the next
    // character that is not blank.
    bool Take(char c)
    {
        Blank();
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    void Expect(char c)
    {
        if (!Take(c))
            Fail(std::string("'") + c + "' expected");
    }
    // Skips no blanks and leaves at_ alone on a mismatch, so words can be tried in turn.
    bool Word(const char* w)
    {
        const std::string word(w);
        if (s_.compare(at_, word.size(), word) != 0)
            return false;
        at_ += word.size();
        return true;
    }
    JsonValue Value(int depth);
    JsonValue Number();
    std::string String();
    unsigned Hex4();

    // A reference, so the text must outlive the parser.
    const std::string& s_;
    size_t at_ = 0;
};

JsonValue Parser::Value(int depth)
{
    if (depth > maxDepth)
        Fail("nested too deep");
    Blank();
    JsonValue v;
    if (at_ == s_.size())
        Fail("a value expected, the text ends");
    const char c = s_[at_];
    if (c == '{') {
        ++at_;
        v.kind = JsonValue::Kind::object;
        if (Take('}'))
            return v;
        // After a comma another name must follow, which is what refuses {"a":1,}. A repeated name
        // is kept as a further member.
        do {
            Blank();
            if (at_ == s_.size() || s_[at_] != '"')
                Fail("a member's name expected");
            std::string name = String();
            Expect(':');
            v.members.emplace_back(std::move(name), Value(depth + 1));
        } while (Take(','));
        Expect('}');
    } else if (c == '[') {
        ++at_;
        v.kind = JsonValue::Kind::array;
        if (Take(']'))
            return v;
        do
            v.items.push_back(Value(depth + 1));
        while (Take(','));
        Expect(']');
    } else if (c == '"') {
        v.kind = JsonValue::Kind::string;
        v.text = String();
    } else if (Word("null")) {
    } else if (Word("true") || Word("false")) {
        v.kind = JsonValue::Kind::boolean;
        // Both words end in 'e'; the letter before it tells them apart, 'u' in true and 's' in
        // false.
        v.boolean = s_[at_ - 1] == 'e' && s_[at_ - 2] == 'u';
    } else
        v = Number();
    return v;
}

// -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, read to the nearest double.
JsonValue Parser::Number()
{
    const size_t from = at_;
    auto digits = [&] {
        const size_t d = at_;
        while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9')
            ++at_;
        return at_ > d;
    };
    if (at_ < s_.size() && s_[at_] == '-')
        ++at_;
    const size_t first = at_;
    // Value sends whatever it does not recognise here, so this also refuses a stray letter or the
    // ']' after a trailing comma. A leading 0 must stand alone: 0.5 passes, 01 does not.
    if (!digits() || (s_[first] == '0' && at_ > first + 1))
        Fail("a value expected");
    if (at_ < s_.size() && s_[at_] == '.' && (++at_, !digits()))
        Fail("digits expected after the decimal point");
    if (at_ < s_.size() && (s_[at_] == 'e' || s_[at_] == 'E')) {
        ++at_;
        if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-'))
            ++at_;
        if (!digits())
            Fail("digits expected in the exponent");
    }
    JsonValue v;
    v.kind = JsonValue::Kind::number;
    if (const std::string text = s_.substr(from, at_ - from); !ParseDouble(text, v.number)) {
        // Back to the number's start, so that the offset names where it begins.
        at_ = from;
        Fail(text + " " + NotADouble(text));
    }
    return v;
}

unsigned Parser::Hex4()
{
    unsigned u = 0;
    for (int i = 0; i < 4; ++i, ++at_) {
        // Past the end a zero byte stands in, which is no hex digit and so fails below.
        const char c = at_ < s_.size() ? s_[at_] : '\0';
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0)
            Fail("four hex digits expected after \\u");
        u = u * 16 + static_cast<unsigned>(d);
    }
    return u;
}

// A string at at_ (its opening quote), its escapes resolved, as UTF-8.
std::string Parser::String()
{
    std::string out;
    ++at_;
    for (;;) {
        if (at_ >= s_.size())
            Fail("the text ends inside a string");
        const char c = s_[at_++];
        if (c == '"')
            return out;
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
        // text would be refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20)
            Fail("a control character inside a string");
        if (c != '\\') {
            out += c;
            continue;
        }
        const char e = at_ < s_.size() ? s_[at_++] : '\0';
        // The two strings run in parallel: the letter at index 5, 'n', gives the line feed at
        // index 5.
        const char* const from = "\"\\/bfnrt";
        const char* const to = "\"\\/\b\f\n\r\t";
        if (const char* k = e ? std::char_traits<char>::find(from, 8, e) : nullptr) {
            out += to[k - from];
            continue;
        }
        if (e != 'u')
            Fail("an unknown escape");
        unsigned u = Hex4();
        if (u >= 0xD800 && u < 0xDC00 && s_.compare(at_, 2, "\\u") == 0) {
            at_ += 2;
            const unsigned low = Hex4();
            if (low < 0xDC00 || low >= 0xE000)
                Fail("a lone surrogate");
            u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
        } else if (u >= 0xD800 && u < 0xE000)
            Fail("a lone surrogate");
        if (u < 0x80)
            out += static_cast<char>(u);
        else if (u < 0x800)
            (out += static_cast<char>(0xC0 | (u >> 6))) += static_cast<char>(0x80 | (u & 0x3F));
        else if (u < 0x10000)
            ((out += static_cast<char>(0xE0 | (u >> 12))) += static_cast<char>(0x80 | ((u >> 6) & 0x3F))) +=
                static_cast<char>(0x80 | (u & 0x3F));
        else
            (((out += static_cast<char>(0xF0 | (u >> 18))) += static_cast<char>(0x80 | ((u >> 12) & 0x3F))) +=
             static_cast<char>(0x80 | ((u >> 6) & 0x3F))) += static_cast<char>(0x80 | (u & 0x3F));
    }
}

} // namespace

JsonValue ReadJson(const std::string& text) { return Parser(text).Document(); }

} // namespace talvo
