#include "io/PlistReader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <pugixml.hpp>

#include "core/Base64.h"
#include "core/Log.h"

namespace keel {

namespace {

// What pugixml is asked to keep. Text keeps its bytes as written: no end-of-line folding and no
// entity expansion, which is done below so that an unknown entity is refused instead of being
// passed through. CDATA, processing instructions, the declaration and the DOCTYPE are kept as
// nodes so that the rules below can refuse them where a property list has no place for them.
// As a fragment, text and elements beside the root stay in the tree, where the rules below
// refuse them too. The text before an element's first child is kept as the element's value
// (one node fewer for every scalar).
// pugixml never reads anything but the given bytes: it has no entity or DTD loading at all.
constexpr unsigned int COMMON_OPTIONS = pugi::parse_cdata | pugi::parse_pi | pugi::parse_declaration |
                                        pugi::parse_doctype | pugi::parse_fragment | pugi::parse_embed_pcdata;
// A list is read twice at most. The quick reading drops the white space between elements (most
// of a written list's nodes) and keeps comments as nodes. Text that is white space only is kept
// where it is all an element holds (a string of spaces is a value), but beside a comment, a
// CDATA section or markup it may be gone; so a list with anything inside its text, and any list
// the quick reading refuses, is read again with every run of text kept, and that reading decides
// (its errors are the ones logged).
constexpr unsigned int QUICK_OPTIONS = COMMON_OPTIONS | pugi::parse_ws_pcdata_single | pugi::parse_comments;
constexpr unsigned int EXACT_OPTIONS = COMMON_OPTIONS | pugi::parse_ws_pcdata;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isBlank(const char* text)
{
    for (; *text != '\0'; ++text) {
        if (!isSpace(*text)) {
            return false;
        }
    }
    return true;
}

// Characters XML forbids in a document: the C0 controls other than tab, line feed and
// carriage return (a NUL or a bell in a content file is damage, not text).
bool isForbiddenControl(uint32_t c)
{
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// The end of the plain run of text from p: the first '&', forbidden control or the NUL that
// ends pugixml's strings.
const char* plainEnd(const char* p)
{
    static const auto STOPS = [] {
        std::array<bool, 256> stops{};
        for (uint32_t c = 0; c < 0x20; ++c) {
            stops[c] = isForbiddenControl(c);
        }
        stops['&'] = true;
        return stops;
    }();
    while (!STOPS[static_cast<unsigned char>(*p)]) {
        ++p;
    }
    return p;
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

// Decimal integer with an optional sign; out-of-range values saturate (as strtoll does).
bool parseInteger(const std::string& text, int64_t& out)
{
    const std::string t = trimmed(text);
    if (t.empty() || !(std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '-' || t[0] == '+')) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(t.c_str(), &end, 10);
    out = static_cast<int64_t>(v);
    return end == t.c_str() + t.size() && end != t.c_str();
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

// A DOCTYPE ends at its first '>' outside quotes and brackets. pugixml, which reads the
// declarations inside, can find another end in a malformed one (a declaration outside the
// brackets, a stray or a missing ']'); such a DOCTYPE is refused rather than read two ways.
bool isWholeDoctype(const char* body)
{
    char quote = 0;
    int bracket = 0;
    for (; *body != '\0'; ++body) {
        const char c = *body;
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
            return false;
        }
    }
    return quote == 0 && bracket <= 0;  // the closing '>' must stand outside them too
}

// pugixml's verdict on the XML itself, in our words; `atEnd` tells an input cut short from a
// closing tag that names another element (pugixml reports both as a mismatch).
const char* xmlError(pugi::xml_parse_status status, bool atEnd)
{
    switch (status) {
    case pugi::status_unrecognized_tag:
        return atEnd ? "unexpected end of input" : "malformed markup";
    case pugi::status_bad_pi:
        return "malformed or unterminated processing instruction";
    case pugi::status_bad_comment:
        return "malformed or unterminated comment";
    case pugi::status_bad_cdata:
        return "unterminated CDATA section";
    case pugi::status_bad_doctype:
        return "malformed or misplaced DOCTYPE";
    case pugi::status_bad_pcdata:
        return "malformed text";
    case pugi::status_bad_start_element:
        return atEnd ? "unexpected end of input" : "malformed tag";
    case pugi::status_bad_attribute:
        return atEnd ? "unexpected end of input" : "malformed attribute";
    case pugi::status_bad_end_element:
        return atEnd ? "unexpected end of input" : "malformed closing tag";
    case pugi::status_end_element_mismatch:
        return atEnd ? "unexpected end of input" : "mismatched closing tag";
    case pugi::status_out_of_memory:
        return "out of memory";
    default:
        return "not XML";
    }
}

// The property-list rules over the tree pugixml built. The walk goes down only through dict
// and array, so it is never deeper than MAX_DEPTH, however deep the XML (pugixml itself builds
// its tree without recursion).
class Reader {
public:
    Reader(const char* data, size_t size) : data_(data), size_(size) {}

    bool read(Value& out);
    const char* error() const { return error_; }
    int line() const;

private:
    bool fail(const char* why, ptrdiff_t at)
    {
        if (error_ == nullptr) {
            error_ = why;
            failAt_ = at;
        }
        return false;
    }
    // Where a node stands in the input: pugixml parses our own copy in place, so its names and
    // texts point into that copy.
    ptrdiff_t offsetOf(const char* p) const
    {
        const char* base = buffer_.data();
        return p >= base && p <= base + buffer_.size() ? p - base : -1;
    }
    bool fail(const char* why, const pugi::xml_node& node)
    {
        const ptrdiff_t at = offsetOf(node.type() == pugi::node_element ? node.name() : node.value());
        return fail(why, at >= 0 ? at : node.offset_debug());
    }
    bool checkNul();
    bool readWith(unsigned int options, Value& out);
    bool checkAttributes(const pugi::xml_node& element);
    bool readDocument(const pugi::xml_document& document, Value& out);
    bool readRoot(const pugi::xml_node& plist, Value& out);
    bool readValue(const pugi::xml_node& element, Value& out, int depth);
    bool readDict(const pugi::xml_node& dict, Value& out, int depth);
    bool readArray(const pugi::xml_node& array, Value& out, int depth);
    bool readText(const pugi::xml_node& element, std::string& out);
    bool decodeText(const char* text, std::string& out);
    bool decodeEntity(const char*& p, std::string& out);
    // The next element among the children of a container, past the white space and comments
    // between them; a null node at the end. Text there is an error.
    bool nextElement(pugi::xml_node& node, const char* where);
    // The text before a container's first child: pugixml keeps it as the element's value.
    bool leadingSpaceOnly(const pugi::xml_node& element, const char* where)
    {
        return isBlank(element.value()) || fail(where, offsetOf(element.value()));
    }

    const char* data_;
    size_t size_;
    std::string buffer_;
    bool quick_ = false;
    const char* error_ = nullptr;
    ptrdiff_t failAt_ = 0;
};

int Reader::line() const
{
    const size_t at = failAt_ < 0 ? 0 : std::min(static_cast<size_t>(failAt_), size_);
    int n = 1;
    for (size_t i = 0; i < at; ++i) {
        if (data_[i] == '\n') {
            ++n;
        }
    }
    return n;
}

// A NUL ends pugixml's view of its buffer: refused first, so nothing after one slips past unseen.
bool Reader::checkNul()
{
    const void* nul = std::memchr(data_, '\0', size_);
    return nul == nullptr || fail("a NUL byte", static_cast<const char*>(nul) - data_);
}

bool Reader::read(Value& out)
{
    if (!checkNul()) {
        return false;
    }
    // pugixml overwrites the last byte of its buffer with the NUL that ends its strings and, in
    // a fragment, only checks it for a '<' left open: text after the root would lose its last
    // character unseen ("<plist/>x" would pass). Our own NUL is that byte, so every given byte
    // is read, and the check for a '<' left open at the very end is ours ("<plist/> <").
    if (data_[size_ - 1] == '<') {
        return fail("unexpected end of input", static_cast<ptrdiff_t>(size_ - 1));
    }
    if (readWith(QUICK_OPTIONS, out)) {
        return true;
    }
    error_ = nullptr;
    out = Value();
    return readWith(EXACT_OPTIONS, out);
}

bool Reader::readWith(unsigned int options, Value& out)
{
    quick_ = options == QUICK_OPTIONS;
    buffer_.reserve(size_ + 1);
    buffer_.assign(data_, size_);
    buffer_.push_back('\0');
    pugi::xml_document document;
    const pugi::xml_parse_result result =
        document.load_buffer_inplace(buffer_.data(), buffer_.size(), options, pugi::encoding_utf8);
    if (!result) {
        // pugixml places an error found at the end of the input on its last byte or just past it.
        const bool atEnd = result.offset >= 0 && static_cast<size_t>(result.offset) + 1 >= size_;
        return fail(xmlError(result.status, atEnd), result.offset);
    }
    return readDocument(document, out);
}

// The attributes mean nothing to us (the plist version least of all) but must be well formed.
bool Reader::checkAttributes(const pugi::xml_node& element)
{
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        if (std::strchr(attribute.value(), '<') != nullptr) {
            return fail("'<' in an attribute value", element);
        }
    }
    return true;
}

bool Reader::nextElement(pugi::xml_node& node, const char* where)
{
    for (; node; node = node.next_sibling()) {
        const pugi::xml_node_type type = node.type();
        if (type == pugi::node_element) {
            return true;
        }
        if (type != pugi::node_comment && (type != pugi::node_pcdata || !isBlank(node.value()))) {
            return fail(where, node);
        }
    }
    return true;
}

// Around the root: white space, comments, processing instructions, the declaration and one
// DOCTYPE, which is skipped, never acted on.
bool Reader::readDocument(const pugi::xml_document& document, Value& out)
{
    bool sawDoctype = false;
    bool sawRoot = false;
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        switch (node.type()) {
        case pugi::node_pi:
        case pugi::node_declaration:
        case pugi::node_comment:
            break;
        case pugi::node_doctype:
            if (sawDoctype) {
                return fail("a second DOCTYPE", node);
            }
            if (!isWholeDoctype(node.value())) {
                return fail("malformed DOCTYPE", node);
            }
            sawDoctype = true;
            break;
        case pugi::node_element:
            if (sawRoot) {
                return fail("content after </plist>", node);
            }
            if (std::strcmp(node.name(), "plist") != 0) {
                return fail("the root element is not <plist>", node);
            }
            sawRoot = true;
            if (!readRoot(node, out)) {
                return false;
            }
            break;
        default:
            if (node.type() != pugi::node_pcdata || !isBlank(node.value())) {
                return fail(sawRoot ? "content after </plist>" : "text before <plist>", node);
            }
            break;
        }
    }
    return sawRoot || fail("no content", static_cast<ptrdiff_t>(size_));
}

bool Reader::readRoot(const pugi::xml_node& plist, Value& out)
{
    const char* const where = "text or markup that is not a value in <plist>";
    if (!checkAttributes(plist) || !leadingSpaceOnly(plist, where)) {
        return false;
    }
    pugi::xml_node node = plist.first_child();
    if (!nextElement(node, where)) {
        return false;
    }
    if (!node) {
        return true;  // an empty list
    }
    if (!readValue(node, out, 1)) {
        return false;
    }
    node = node.next_sibling();
    if (!nextElement(node, where)) {
        return false;
    }
    return !node || fail("more than one value in <plist>", node);
}

bool Reader::readDict(const pugi::xml_node& dict, Value& out, int depth)
{
    const char* const where = "text or markup that is not an entry of a dict";
    if (!leadingSpaceOnly(dict, where)) {
        return false;
    }
    ValueMap map;
    pugi::xml_node node = dict.first_child();
    for (;;) {
        if (!nextElement(node, where)) {
            return false;
        }
        if (!node) {
            out = Value(std::move(map));
            return true;
        }
        if (std::strcmp(node.name(), "key") != 0) {
            return fail("a dict entry without a key", node);
        }
        std::string key;
        if (!readText(node, key)) {
            return false;
        }
        const pugi::xml_node keyNode = node;
        node = node.next_sibling();
        if (!nextElement(node, where)) {
            return false;
        }
        if (!node) {
            return fail("a key without a value", keyNode);
        }
        Value value;
        if (!readValue(node, value, depth + 1)) {
            return false;
        }
        map.insert_or_assign(std::move(key), std::move(value));  // a repeated key: the later entry wins
        node = node.next_sibling();
    }
}

bool Reader::readArray(const pugi::xml_node& array, Value& out, int depth)
{
    const char* const where = "text or markup that is not a value in an array";
    if (!leadingSpaceOnly(array, where)) {
        return false;
    }
    ValueVector vector;
    for (pugi::xml_node node = array.first_child();; node = node.next_sibling()) {
        if (!nextElement(node, where)) {
            return false;
        }
        if (!node) {
            break;
        }
        Value value;
        if (!readValue(node, value, depth + 1)) {
            return false;
        }
        vector.push_back(std::move(value));
    }
    out = Value(std::move(vector));
    return true;
}

// The character content of a text element: its text with the entities expanded and its CDATA
// sections as written; an element or a processing instruction inside is an error. The text
// before the first child is the element's own value, the rest are child nodes.
bool Reader::readText(const pugi::xml_node& element, std::string& out)
{
    if (quick_ && element.first_child()) {
        return fail("text with something inside, to be read again whole", element);
    }
    if (!checkAttributes(element) || !decodeText(element.value(), out)) {
        return false;
    }
    for (pugi::xml_node node = element.first_child(); node; node = node.next_sibling()) {
        switch (node.type()) {
        case pugi::node_pcdata:
            if (!decodeText(node.value(), out)) {
                return false;
            }
            break;
        case pugi::node_cdata: {
            const char* text = node.value();
            const char* end = plainEnd(text);
            while (*end == '&') {
                end = plainEnd(end + 1);
            }
            if (*end != '\0') {
                return fail("a control character in text", offsetOf(end));
            }
            out.append(text, end);
            break;
        }
        case pugi::node_element:
            return fail("an element inside text", node);
        default:
            return fail("a processing instruction inside text", node);
        }
    }
    return true;
}

bool Reader::decodeText(const char* text, std::string& out)
{
    for (;;) {
        const char* end = plainEnd(text);
        out.append(text, end);
        if (*end == '\0') {
            return true;
        }
        if (*end != '&') {
            return fail("a control character in text", offsetOf(end));
        }
        text = end;
        if (!decodeEntity(text, out)) {
            return false;
        }
    }
}

// At '&': one of the five predefined entities or a numeric character reference. Any other
// entity is refused, those a DOCTYPE declares included: nothing is looked up, inside the file
// or outside it.
bool Reader::decodeEntity(const char*& p, std::string& out)
{
    const ptrdiff_t at = offsetOf(p);
    ++p;
    const char* start = p;
    while (*p != '\0' && *p != ';' && p - start < 12) {
        ++p;
    }
    if (*p != ';') {
        return fail("unterminated entity reference", at);
    }
    const std::string name(start, p);
    ++p;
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
            return fail("empty character reference", at);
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
                return fail("bad character reference", at);
            }
            cp = cp * (hex ? 16U : 10U) + digit;
            if (cp > 0x10FFFF) {
                return fail("character reference out of range", at);
            }
        }
        if (isForbiddenControl(cp) || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return fail("character reference out of range", at);
        }
        appendUtf8(out, cp);
    } else {
        return fail("unknown entity", at);
    }
    return true;
}

enum class Kind { UNKNOWN, KEY, DICT, ARRAY, BOOLEAN, STRING, INTEGER, REAL, DATE, DATA };

Kind kindOf(const char* name)
{
    const auto is = [name](const char* word) { return std::strcmp(name, word) == 0; };
    switch (name[0]) {
    case 'a':
        return is("array") ? Kind::ARRAY : Kind::UNKNOWN;
    case 'd':
        return is("dict") ? Kind::DICT : is("date") ? Kind::DATE : is("data") ? Kind::DATA : Kind::UNKNOWN;
    case 'f':
        return is("false") ? Kind::BOOLEAN : Kind::UNKNOWN;
    case 'i':
        return is("integer") ? Kind::INTEGER : Kind::UNKNOWN;
    case 'k':
        return is("key") ? Kind::KEY : Kind::UNKNOWN;
    case 'r':
        return is("real") ? Kind::REAL : Kind::UNKNOWN;
    case 's':
        return is("string") ? Kind::STRING : Kind::UNKNOWN;
    case 't':
        return is("true") ? Kind::BOOLEAN : Kind::UNKNOWN;
    default:
        return Kind::UNKNOWN;
    }
}

bool Reader::readValue(const pugi::xml_node& element, Value& out, int depth)
{
    const Kind kind = kindOf(element.name());
    switch (kind) {
    case Kind::UNKNOWN:
        return fail("unknown element", element);
    case Kind::KEY:
        return fail("a key outside a dict", element);
    case Kind::DICT:
    case Kind::ARRAY:
        if (depth > PlistReader::MAX_DEPTH) {
            return fail("nested too deeply", element);
        }
        if (!checkAttributes(element)) {
            return false;
        }
        return kind == Kind::DICT ? readDict(element, out, depth) : readArray(element, out, depth);
    default:
        break;
    }
    std::string text;
    if (!readText(element, text)) {
        return false;
    }
    switch (kind) {
    case Kind::BOOLEAN:
        if (!trimmed(text).empty()) {
            return fail("text inside a boolean", element);
        }
        out = Value(element.name()[0] == 't');
        return true;
    case Kind::INTEGER: {
        int64_t v = 0;
        if (!parseInteger(text, v)) {
            return fail("not an integer", element);
        }
        out = Value(v);
        return true;
    }
    case Kind::REAL: {
        double v = 0.0;
        if (!parseReal(text, v)) {
            return fail("not a real", element);
        }
        out = Value(v);
        return true;
    }
    case Kind::DATE:
        out = Value(trimmed(text));
        return true;
    case Kind::DATA: {
        std::string bytes;
        if (!base64Decode(text, bytes)) {
            return fail("bad Base64 in data", element);
        }
        out = Value(std::move(bytes));
        return true;
    }
    default:  // string
        out = Value(std::move(text));
        return true;
    }
}

}  // namespace

bool PlistReader::parse(const char* data, size_t size, const std::string& source, Value& out)
{
    out = Value();
    if (data == nullptr || size == 0) {
        log("PlistReader: \"%s\" is not a property list (it is empty)", source.c_str());
        return false;
    }
    Reader reader(data, size);
    Value root;
    if (!reader.read(root)) {
        log("PlistReader: \"%s\" is not a valid property list (%s, line %d)", source.c_str(), reader.error(),
            reader.line());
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
