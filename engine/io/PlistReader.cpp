#include "io/PlistReader.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/Base64.h"
#include "core/Log.h"

namespace keel {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
           (static_cast<unsigned char>(c) >= 0x80);
}

// Characters XML forbids in a document: the C0 controls other than tab, line feed and
// carriage return (a NUL or a bell in a content file is damage, not text).
bool isForbiddenControl(uint32_t c)
{
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

bool hasForbiddenControl(const char* begin, const char* end)
{
    for (const char* c = begin; c < end; ++c) {
        if (isForbiddenControl(static_cast<unsigned char>(*c))) {
            return true;
        }
    }
    return false;
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string trimmed(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && isSpace(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// Decimal integer with an optional sign; out-of-range values saturate.
bool parseInteger(const std::string& text, int64_t& out)
{
    const std::string t = trimmed(text);
    if (t.empty()) {
        return false;
    }
    size_t i = 0;
    const bool negative = t[0] == '-';
    if (t[0] == '-' || t[0] == '+') {
        i = 1;
    }
    if (i == t.size()) {
        return false;
    }
    uint64_t magnitude = 0;
    bool overflow = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c < '0' || c > '9') {
            return false;
        }
        const auto digit = static_cast<uint64_t>(c - '0');
        if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10U) {
            overflow = true;
        } else {
            magnitude = magnitude * 10U + digit;
        }
    }
    const auto maxPositive = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (negative) {
        out = (overflow || magnitude > maxPositive) ? std::numeric_limits<int64_t>::min()
                                                    : -static_cast<int64_t>(magnitude);
    } else {
        out = (overflow || magnitude > maxPositive) ? std::numeric_limits<int64_t>::max()
                                                    : static_cast<int64_t>(magnitude);
    }
    return true;
}

// A real as strtod reads it (decimal, exponent, "nan", "inf"), with nothing left over.
bool parseReal(const std::string& text, double& out)
{
    const std::string t = trimmed(text);
    if (t.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    out = std::strtod(t.c_str(), &end);
    return end == t.c_str() + t.size();
}

class Parser {
public:
    Parser(const char* data, size_t size) : begin_(data), p_(data), end_(data + size) {}

    bool parseDocument(Value& out);
    const char* error() const { return error_; }
    int line() const;

private:
    struct Tag {
        std::string name;
        bool closing = false;
        bool empty = false;  // <name/>
    };

    bool fail(const char* why)
    {
        if (error_ == nullptr) {
            error_ = why;
            failAt_ = p_;
        }
        return false;
    }
    bool atEnd() const { return p_ >= end_; }
    bool lookingAt(const char* text) const
    {
        const size_t n = std::strlen(text);
        return static_cast<size_t>(end_ - p_) >= n && std::memcmp(p_, text, n) == 0;
    }
    void skipSpace()
    {
        while (!atEnd() && isSpace(*p_)) {
            ++p_;
        }
    }
    bool skipPast(const char* terminator, const char* why);
    bool skipComment() { return skipPast("-->", "unterminated comment"); }
    bool skipDoctype();
    // White space and comments between elements; prolog also allows <?...?> and <!DOCTYPE>.
    bool skipMisc(bool prolog);
    bool readTag(Tag& tag);
    bool readName(std::string& name);
    bool readEntity(std::string& out);
    bool readText(const std::string& element, std::string& out);
    bool expectClose(const std::string& element);
    bool parseValue(const Tag& open, Value& out, int depth);
    bool parseDict(Value& out, int depth);
    bool parseArray(Value& out, int depth);

    const char* begin_;
    const char* p_;
    const char* end_;
    const char* error_ = nullptr;
    const char* failAt_ = nullptr;
    bool sawDoctype_ = false;
};

int Parser::line() const
{
    const char* at = failAt_ != nullptr ? failAt_ : p_;
    int n = 1;
    for (const char* c = begin_; c < at && c < end_; ++c) {
        if (*c == '\n') {
            ++n;
        }
    }
    return n;
}

bool Parser::skipPast(const char* terminator, const char* why)
{
    const size_t n = std::strlen(terminator);
    while (static_cast<size_t>(end_ - p_) >= n) {
        if (std::memcmp(p_, terminator, n) == 0) {
            p_ += n;
            return true;
        }
        ++p_;
    }
    p_ = end_;
    return fail(why);
}

bool Parser::skipDoctype()
{
    if (sawDoctype_) {
        return fail("a second DOCTYPE");
    }
    sawDoctype_ = true;
    p_ += 9;  // "<!DOCTYPE"
    char quote = 0;
    int bracket = 0;
    while (!atEnd()) {
        const char c = *p_++;
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++bracket;
        } else if (c == ']') {
            --bracket;
        } else if (c == '>' && bracket <= 0) {
            return true;
        }
    }
    return fail("unterminated DOCTYPE");
}

bool Parser::skipMisc(bool prolog)
{
    for (;;) {
        skipSpace();
        if (lookingAt("<!--")) {
            p_ += 4;
            if (!skipComment()) {
                return false;
            }
        } else if (prolog && lookingAt("<?")) {
            if (!skipPast("?>", "unterminated processing instruction")) {
                return false;
            }
        } else if (prolog && lookingAt("<!DOCTYPE")) {
            if (!skipDoctype()) {
                return false;
            }
        } else {
            return true;
        }
    }
}

bool Parser::readName(std::string& name)
{
    if (atEnd() || !isNameStart(*p_)) {
        return fail("expected an element name");
    }
    const char* start = p_;
    while (!atEnd() && isNameChar(*p_)) {
        ++p_;
    }
    name.assign(start, p_);
    return true;
}

// At '<': reads an opening, closing or empty element tag; attributes are checked for form
// and dropped (the plist version attribute means nothing to us).
bool Parser::readTag(Tag& tag)
{
    if (atEnd() || *p_ != '<') {
        return fail(atEnd() ? "unexpected end of input" : "expected an element");
    }
    ++p_;
    tag = Tag();
    if (!atEnd() && *p_ == '/') {
        tag.closing = true;
        ++p_;
    }
    if (!readName(tag.name)) {
        return false;
    }
    for (;;) {
        const char* beforeSpace = p_;
        skipSpace();
        if (atEnd()) {
            return fail("unterminated tag");
        }
        if (*p_ == '>') {
            ++p_;
            return true;
        }
        if (*p_ == '/' && !tag.closing) {
            ++p_;
            if (atEnd() || *p_ != '>') {
                return fail("malformed empty element");
            }
            ++p_;
            tag.empty = true;
            return true;
        }
        if (tag.closing || p_ == beforeSpace) {
            return fail("malformed tag");
        }
        std::string attribute;
        if (!readName(attribute)) {
            return false;
        }
        skipSpace();
        if (atEnd() || *p_ != '=') {
            return fail("attribute without a value");
        }
        ++p_;
        skipSpace();
        if (atEnd() || (*p_ != '"' && *p_ != '\'')) {
            return fail("attribute value without quotes");
        }
        const char quote = *p_++;
        while (!atEnd() && *p_ != quote) {
            if (*p_ == '<') {
                return fail("'<' in an attribute value");
            }
            ++p_;
        }
        if (atEnd()) {
            return fail("unterminated attribute value");
        }
        ++p_;
    }
}

// At '&': one of the five predefined entities or a numeric character reference.
bool Parser::readEntity(std::string& out)
{
    ++p_;
    const char* start = p_;
    while (!atEnd() && *p_ != ';' && p_ - start < 12) {
        ++p_;
    }
    if (atEnd() || *p_ != ';') {
        return fail("unterminated entity reference");
    }
    const std::string name(start, p_);
    ++p_;
    if (name == "lt") {
        out += '<';
    } else if (name == "gt") {
        out += '>';
    } else if (name == "amp") {
        out += '&';
    } else if (name == "quot") {
        out += '"';
    } else if (name == "apos") {
        out += '\'';
    } else if (name.size() >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x';
        const size_t first = hex ? 2 : 1;
        if (first >= name.size()) {
            return fail("empty character reference");
        }
        uint32_t cp = 0;
        for (size_t i = first; i < name.size(); ++i) {
            const char c = name[i];
            uint32_t digit = 0;
            if (c >= '0' && c <= '9') {
                digit = static_cast<uint32_t>(c - '0');
            } else if (hex && c >= 'a' && c <= 'f') {
                digit = static_cast<uint32_t>(c - 'a' + 10);
            } else if (hex && c >= 'A' && c <= 'F') {
                digit = static_cast<uint32_t>(c - 'A' + 10);
            } else {
                return fail("bad character reference");
            }
            cp = cp * (hex ? 16U : 10U) + digit;
            if (cp > 0x10FFFF) {
                return fail("character reference out of range");
            }
        }
        if (isForbiddenControl(cp) || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return fail("character reference out of range");
        }
        appendUtf8(out, cp);
    } else {
        return fail("unknown entity");
    }
    return true;
}

// The character content of a text element up to and including its closing tag.
bool Parser::readText(const std::string& element, std::string& out)
{
    for (;;) {
        if (atEnd()) {
            return fail("unexpected end of input in text");
        }
        const char c = *p_;
        if (c == '&') {
            if (!readEntity(out)) {
                return false;
            }
        } else if (c == '<') {
            if (lookingAt("<![CDATA[")) {
                p_ += 9;
                const char* start = p_;
                if (!skipPast("]]>", "unterminated CDATA section")) {
                    return false;
                }
                if (hasForbiddenControl(start, p_ - 3)) {
                    return fail("a control character in text");
                }
                out.append(start, p_ - 3);
            } else if (lookingAt("<!--")) {
                p_ += 4;
                if (!skipComment()) {
                    return false;
                }
            } else if (lookingAt("</")) {
                return expectClose(element);
            } else {
                return fail("an element inside text");
            }
        } else {
            const char* start = p_;
            while (!atEnd() && *p_ != '<' && *p_ != '&') {
                if (isForbiddenControl(static_cast<unsigned char>(*p_))) {
                    return fail("a control character in text");
                }
                ++p_;
            }
            out.append(start, p_);
        }
    }
}

bool Parser::expectClose(const std::string& element)
{
    Tag tag;
    if (!readTag(tag)) {
        return false;
    }
    if (!tag.closing || tag.name != element) {
        return fail("mismatched closing tag");
    }
    return true;
}

bool Parser::parseDict(Value& out, int depth)
{
    ValueMap map;
    for (;;) {
        if (!skipMisc(false)) {
            return false;
        }
        Tag tag;
        if (!readTag(tag)) {
            return false;
        }
        if (tag.closing) {
            if (tag.name != "dict") {
                return fail("mismatched closing tag");
            }
            out = Value(std::move(map));
            return true;
        }
        if (tag.name != "key") {
            return fail("a dict entry without a key");
        }
        std::string key;
        if (!tag.empty && !readText("key", key)) {
            return false;
        }
        if (!skipMisc(false)) {
            return false;
        }
        Tag valueTag;
        if (!readTag(valueTag)) {
            return false;
        }
        if (valueTag.closing) {
            return fail("a key without a value");
        }
        Value value;
        if (!parseValue(valueTag, value, depth + 1)) {
            return false;
        }
        map[key] = std::move(value);  // a repeated key: the later entry wins
    }
}

bool Parser::parseArray(Value& out, int depth)
{
    ValueVector vector;
    for (;;) {
        if (!skipMisc(false)) {
            return false;
        }
        Tag tag;
        if (!readTag(tag)) {
            return false;
        }
        if (tag.closing) {
            if (tag.name != "array") {
                return fail("mismatched closing tag");
            }
            out = Value(std::move(vector));
            return true;
        }
        Value value;
        if (!parseValue(tag, value, depth + 1)) {
            return false;
        }
        vector.push_back(std::move(value));
    }
}

bool Parser::parseValue(const Tag& open, Value& out, int depth)
{
    const std::string& name = open.name;
    if (name == "dict" || name == "array") {
        if (depth > PlistReader::MAX_DEPTH) {
            return fail("nested too deeply");
        }
        if (open.empty) {
            out = name == "dict" ? Value(ValueMap()) : Value(ValueVector());
            return true;
        }
        return name == "dict" ? parseDict(out, depth) : parseArray(out, depth);
    }
    if (name == "true" || name == "false") {
        if (!open.empty) {
            std::string text;
            if (!readText(name, text)) {
                return false;
            }
            if (!trimmed(text).empty()) {
                return fail("text inside a boolean");
            }
        }
        out = Value(name == "true");
        return true;
    }
    std::string text;
    if (!open.empty && !readText(name, text)) {
        return false;
    }
    if (name == "string") {
        out = Value(std::move(text));
    } else if (name == "integer") {
        int64_t v = 0;
        if (!parseInteger(text, v)) {
            return fail("not an integer");
        }
        out = Value(v);
    } else if (name == "real") {
        double v = 0.0;
        if (!parseReal(text, v)) {
            return fail("not a real");
        }
        out = Value(v);
    } else if (name == "date") {
        out = Value(trimmed(text));
    } else if (name == "data") {
        std::string bytes;
        if (!base64Decode(text, bytes)) {
            return fail("bad Base64 in data");
        }
        out = Value(std::move(bytes));
    } else {
        return fail(name == "key" ? "a key outside a dict" : "unknown element");
    }
    return true;
}

bool Parser::parseDocument(Value& out)
{
    if (lookingAt("\xEF\xBB\xBF")) {
        p_ += 3;  // UTF-8 byte-order mark
    }
    if (!skipMisc(true)) {
        return false;
    }
    if (atEnd()) {
        return fail("no content");
    }
    Tag root;
    if (!readTag(root)) {
        return false;
    }
    if (root.closing || root.name != "plist") {
        return fail("the root element is not <plist>");
    }
    if (!root.empty) {
        if (!skipMisc(false)) {
            return false;
        }
        Tag tag;
        if (!readTag(tag)) {
            return false;
        }
        if (!tag.closing) {
            if (!parseValue(tag, out, 1)) {
                return false;
            }
            if (!skipMisc(false) || !readTag(tag)) {
                return false;
            }
        }
        if (!tag.closing || tag.name != "plist") {
            return fail(tag.closing ? "mismatched closing tag" : "more than one value in <plist>");
        }
    }
    if (!skipMisc(true)) {
        return false;
    }
    if (!atEnd()) {
        return fail("content after </plist>");
    }
    return true;
}

}  // namespace

bool PlistReader::parse(const char* data, size_t size, const std::string& source, Value& out)
{
    out = Value();
    if (data == nullptr || size == 0) {
        log("PlistReader: \"%s\" is not a property list (it is empty)", source.c_str());
        return false;
    }
    Parser parser(data, size);
    Value root;
    if (!parser.parseDocument(root)) {
        log("PlistReader: \"%s\" is not a valid property list (%s, line %d)", source.c_str(), parser.error(),
            parser.line());
        return false;
    }
    out = std::move(root);
    return true;
}

Value PlistReader::parse(const char* data, size_t size, const std::string& source)
{
    Value root;
    parse(data, size, source, root);
    return root;
}

}  // namespace keel
