/*
 * Builds a whole XML property list in one string, which can then be handed to Files for saving.
 * write() puts down the header and the root element, writeValue() walks the value recursively and
 * appends to that same string, and small helpers choose the spelling of text and numbers. No state
 * outlives a call.
 */
#include "io/PlistWriter.h"

#include <cmath>
#include <cstdint>

#include "core/Base64.h"
#include "io/Files.h"

namespace keel {

namespace {

bool needsData(const std::string& text)
{
    for (const char c : text) {
        // The cast matters: where char is signed, UTF-8 bytes from 0x80 up are negative, would
        // count as below 0x20 and would send accented text to base64.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            return true;
        }
    }
    return false;
}

// Working byte by byte suits UTF-8 too: no byte of a multi-byte character equals an ASCII one.
void escapeInto(std::string& out, const std::string& text)
{
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            if (c == '\r') {
                out += "&#13;";  // a raw CR would be folded into a line end by other readers
            } else {
                out += c;
            }
            break;
        }
    }
}

std::string realText(const Value& value)
{
    const double v = value.asDouble();
    // NaN and the infinities are spelled here, so only finite numbers rely on asString().
    if (std::isnan(v)) {
        return "nan";
    }
    if (std::isinf(v)) {
        return v > 0 ? "inf" : "-inf";
    }
    return value.asString();
}

void writeValue(std::string& out, const Value& value, int indent)
{
    const std::string pad(static_cast<size_t>(indent), '\t');
    switch (value.getType()) {
    case Value::Type::NONE:
        // write() and the MAP case test for null before they call, so this serves array elements.
        out += pad + "<string/>\n";
        break;
    case Value::Type::INTEGER:
        out += pad + "<integer>" + std::to_string(value.asInt64()) + "</integer>\n";
        break;
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE:
        out += pad + "<real>" + realText(value) + "</real>\n";
        break;
    case Value::Type::BOOLEAN:
        out += pad + (value.asBool() ? "<true/>\n" : "<false/>\n");
        break;
    case Value::Type::STRING:
        // One control character turns the whole string into base64: the bytes 61 01 62 become
        // YQFi.
        if (needsData(value.asString())) {
            out += pad + "<data>";
            out += base64Encode(value.asString());
            out += "</data>\n";
            break;
        }
        out += pad + "<string>";
        escapeInto(out, value.asString());
        out += "</string>\n";
        break;
    case Value::Type::VECTOR: {
        const ValueVector& vector = value.asValueVector();
        if (vector.empty()) {
            out += pad + "<array/>\n";
            break;
        }
        out += pad + "<array>\n";
        for (const Value& element : vector) {
            writeValue(out, element, indent + 1);
        }
        out += pad + "</array>\n";
        break;
    }
    case Value::Type::MAP: {
        const ValueMap& map = value.asValueMap();
        out += pad + "<dict>\n";
        for (const auto& entry : map) {
            // Tested before the key is written, since a key without a value would break the
            // pairing inside the dict.
            if (entry.second.isNull()) {
                continue;
            }
            out += pad + "\t<key>";
            escapeInto(out, entry.first);
            out += "</key>\n";
            writeValue(out, entry.second, indent + 1);
        }
        out += pad + "</dict>\n";
        break;
    }
    }
}

}  // namespace

std::string PlistWriter::write(const Value& root)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    if (root.isNull()) {
        out += "<plist version=\"1.0\"/>\n";
        return out;
    }
    out += "<plist version=\"1.0\">\n";
    writeValue(out, root, 0);
    out += "</plist>\n";
    return out;
}

bool PlistWriter::writeToFile(const Value& root, const std::string& path)
{
    return Files::getInstance()->writeAtomically(path, write(root));
}

}  // namespace keel
