// Property lists from arbitrary bytes: the reader must never crash or misbehave, every value
// it returns must survive every conversion, and what it returns must write and read back to
// the same value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/Log.h"
#include "core/Value.h"
#include "io/PlistReader.h"
#include "io/PlistWriter.h"

namespace {

// Equality where NaN equals NaN (a real "nan" reads back as NaN).
bool same(const keel::Value& a, const keel::Value& b)
{
    if (a.getType() != b.getType()) {
        return false;
    }
    switch (a.getType()) {
    case keel::Value::Type::DOUBLE:
    case keel::Value::Type::FLOAT:
        return (std::isnan(a.asDouble()) && std::isnan(b.asDouble())) || a.asDouble() == b.asDouble();
    case keel::Value::Type::VECTOR: {
        const keel::ValueVector& x = a.asValueVector();
        const keel::ValueVector& y = b.asValueVector();
        if (x.size() != y.size()) {
            return false;
        }
        for (size_t i = 0; i < x.size(); ++i) {
            if (!same(x[i], y[i])) {
                return false;
            }
        }
        return true;
    }
    case keel::Value::Type::MAP: {
        const keel::ValueMap& x = a.asValueMap();
        const keel::ValueMap& y = b.asValueMap();
        if (x.size() != y.size()) {
            return false;
        }
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
            if (i->first != j->first || !same(i->second, j->second)) {
                return false;
            }
        }
        return true;
    }
    default:
        return a == b;
    }
}

// Every conversion of every node; the sanitizers catch any undefined behaviour in them.
size_t convertAll(const keel::Value& v)
{
    size_t sink = static_cast<size_t>(v.asInt()) + static_cast<size_t>(v.asInt64()) + v.asString().size();
    sink += v.asBool() ? 1 : 0;
    const float f = v.asFloat();
    const double d = v.asDouble();
    sink += std::isnan(f) || std::isnan(d) ? 1 : 0;
    for (const keel::Value& element : v.asValueVector()) {
        sink += convertAll(element);
    }
    for (const auto& entry : v.asValueMap()) {
        sink += convertAll(entry.second) + v[entry.first].asString().size();
    }
    return sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (keel::setLogEcho(false), true);
    (void)quiet;
    const keel::Value root = keel::PlistReader::parse(reinterpret_cast<const char*>(data), size, "fuzz input");
    if (root.isNull()) {
        return 0;
    }
    volatile size_t sink = convertAll(root);
    (void)sink;
    const keel::Value back = keel::PlistReader::parse(keel::PlistWriter::write(root), "rewritten");
    if (!same(root, back)) {
        std::abort();  // the writer and the reader disagree
    }
    return 0;
}
