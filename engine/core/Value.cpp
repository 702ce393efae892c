/*
 * Holds one value of a changing type and converts it on reading. Small types sit directly in a
 * union, while text, lists and dictionaries are heap objects that the value owns alone, so the
 * type tag decides which union member may be read and what must be deleted. Copies are deep and
 * moves hand the pointer over. Const reads of the wrong type fall back to zero, empty or shared
 * constant objects, whereas the non-const list and dictionary accessors change the value itself.
 */
#include "core/Value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core/DecimalText.h"

namespace keel {

namespace {

// One shared object, so the const accessor can return a reference even when the value holds no
// list.
const ValueVector& emptyVector()
{
    static const ValueVector empty;
    return empty;
}

const ValueMap& emptyMap()
{
    static const ValueMap empty;
    return empty;
}

// Truncates toward zero and clamps to the target range (NaN → 0) so no conversion is UB.
template <class Int>
Int truncateReal(double v)
{
    if (std::isnan(v)) {
        return 0;
    }
    // The largest int64_t is not exact as a double and rounds up to 2^63; comparing with >=
    // catches that value too, which the cast below could not represent.
    if (v >= static_cast<double>(std::numeric_limits<Int>::max())) {
        return std::numeric_limits<Int>::max();
    }
    if (v <= static_cast<double>(std::numeric_limits<Int>::min())) {
        return std::numeric_limits<Int>::min();
    }
    return static_cast<Int>(v);
}

// The fewest significant digits that read back as the same number; a float is compared as
// a float, or 0.1F would print as "0.100000001".
std::string shortestReal(double v, bool isFloat)
{
    // Nine digits identify any float and seventeen any double, so the loop ends early for every
    // number; NaN never equals itself and is printed after the loop.
    const int maxDigits = isFloat ? 9 : 17;
    char buffer[64];
    for (int digits = 1; digits <= maxDigits; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, v);
        const double back = std::strtod(buffer, nullptr);
        if (isFloat ? roundToFloat(back) == static_cast<float>(v) : back == v) {
            return buffer;
        }
    }
    std::snprintf(buffer, sizeof buffer, "%.*g", maxDigits, v);
    return buffer;
}

}  // namespace

Value::Value(int v) : type_(Type::INTEGER)
{
    data_.integer = v;
}
Value::Value(int64_t v) : type_(Type::INTEGER)
{
    data_.integer = v;
}
Value::Value(float v) : type_(Type::FLOAT)
{
    data_.real = v;
}
Value::Value(double v) : type_(Type::DOUBLE)
{
    data_.doubleReal = v;
}
Value::Value(bool v) : type_(Type::BOOLEAN)
{
    data_.boolean = v;
}
// Without this overload a string literal would convert to bool rather than to std::string. A null
// pointer becomes empty text, not a null value.
Value::Value(const char* v) : type_(Type::STRING)
{
    data_.text = new std::string(v != nullptr ? v : "");
}
Value::Value(std::string v) : type_(Type::STRING)
{
    data_.text = new std::string(std::move(v));
}
Value::Value(ValueVector v) : type_(Type::VECTOR)
{
    data_.vector = new ValueVector(std::move(v));
}
Value::Value(ValueMap v) : type_(Type::MAP)
{
    data_.map = new ValueMap(std::move(v));
}

Value::Value(const Value& other)
{
    copyFrom(other);
}

Value::Value(Value&& other) noexcept : type_(other.type_), data_(other.data_)
{
    // The source must give up its type, or both destructors would delete the same heap object.
    other.type_ = Type::NONE;
    other.data_.integer = 0;
}

Value& Value::operator=(const Value& other)
{
    if (this != &other) {
        // The copy is complete before the old content goes, so a failed allocation leaves this
        // value unchanged, and other may be an element of this value's own list or dictionary.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept
{
    // Moving a value onto itself must do nothing, because clear() would destroy the content about
    // to be taken.
    if (this != &other) {
        clear();
        type_ = other.type_;
        data_ = other.data_;
        other.type_ = Type::NONE;
        other.data_.integer = 0;
    }
    return *this;
}

Value::~Value()
{
    clear();
}

// Deletes the owned object, which for a list or dictionary destroys the nested values in turn, and
// leaves a null value that can be cleared again harmlessly.
void Value::clear()
{
    switch (type_) {
    case Type::STRING:
        delete data_.text;
        break;
    case Type::VECTOR:
        delete data_.vector;
        break;
    case Type::MAP:
        delete data_.map;
        break;
    default:
        break;
    }
    type_ = Type::NONE;
    data_.integer = 0;
}

// Overwrites the union without freeing anything, so it may run only on a value that owns nothing,
// as in the copy constructor.
void Value::copyFrom(const Value& other)
{
    type_ = other.type_;
    switch (type_) {
    case Type::STRING:
        data_.text = new std::string(*other.data_.text);
        break;
    case Type::VECTOR:
        data_.vector = new ValueVector(*other.data_.vector);
        break;
    case Type::MAP:
        data_.map = new ValueMap(*other.data_.map);
        break;
    default:
        data_ = other.data_;
        break;
    }
}

int Value::asInt() const
{
    switch (type_) {
    case Type::INTEGER:
        // Integers are stored in 64 bits, so 3000000000 reads as 2147483647 here instead of
        // wrapping.
        if (data_.integer > std::numeric_limits<int>::max()) {
            return std::numeric_limits<int>::max();
        }
        if (data_.integer < std::numeric_limits<int>::min()) {
            return std::numeric_limits<int>::min();
        }
        return static_cast<int>(data_.integer);
    case Type::FLOAT:
        return truncateReal<int>(data_.real);
    case Type::DOUBLE:
        return truncateReal<int>(data_.doubleReal);
    case Type::BOOLEAN:
        return data_.boolean ? 1 : 0;
    case Type::STRING:
        return readDecimalInt32(*data_.text);
    default:
        return 0;
    }
}

int64_t Value::asInt64() const
{
    switch (type_) {
    case Type::INTEGER:
        return data_.integer;
    case Type::FLOAT:
        return truncateReal<int64_t>(data_.real);
    case Type::DOUBLE:
        return truncateReal<int64_t>(data_.doubleReal);
    case Type::BOOLEAN:
        return data_.boolean ? 1 : 0;
    case Type::STRING:
        return readDecimalInteger(*data_.text);
    default:
        return 0;
    }
}

float Value::asFloat() const
{
    switch (type_) {
    case Type::FLOAT:
        return data_.real;
    default:
        // Everything but a stored float takes the conversions of asDouble() and is then narrowed.
        return roundToFloat(asDouble());
    }
}

double Value::asDouble() const
{
    switch (type_) {
    case Type::INTEGER:
        return static_cast<double>(data_.integer);
    case Type::FLOAT:
        return static_cast<double>(data_.real);
    case Type::DOUBLE:
        return data_.doubleReal;
    case Type::BOOLEAN:
        return data_.boolean ? 1.0 : 0.0;
    case Type::STRING:
        return readDecimalReal(*data_.text);
    default:
        return 0.0;
    }
}

bool Value::asBool() const
{
    switch (type_) {
    case Type::INTEGER:
        return data_.integer != 0;
    case Type::FLOAT:
        return data_.real != 0.0F && !std::isnan(data_.real);  // NaN is no meaningful "on"
    case Type::DOUBLE:
        return data_.doubleReal != 0.0 && !std::isnan(data_.doubleReal);
    case Type::BOOLEAN:
        return data_.boolean;
    case Type::STRING: {
        const std::string& t = *data_.text;
        // Only these four spellings count as words; other text is judged as a number, so "2" is
        // true while "0.0" and "on" are false.
        if (t == "true" || t == "yes" || t == "YES" || t == "TRUE") {
            return true;
        }
        return readDecimalReal(t) != 0.0;
    }
    default:
        return false;
    }
}

std::string Value::asString() const
{
    switch (type_) {
    case Type::INTEGER:
        return std::to_string(data_.integer);
    case Type::FLOAT:
        return shortestReal(static_cast<double>(data_.real), true);
    case Type::DOUBLE:
        return shortestReal(data_.doubleReal, false);
    case Type::BOOLEAN:
        return data_.boolean ? "true" : "false";
    case Type::STRING:
        return *data_.text;
    default:
        // Lists and dictionaries, like null, have no text form and give empty text.
        return {};
    }
}

const ValueVector& Value::asValueVector() const
{
    return type_ == Type::VECTOR ? *data_.vector : emptyVector();
}
const ValueMap& Value::asValueMap() const
{
    return type_ == Type::MAP ? *data_.map : emptyMap();
}

// Unlike the const version this changes the value: anything that is not a list is discarded and
// replaced by an empty one, so the caller can append straight away.
ValueVector& Value::asValueVector()
{
    if (type_ != Type::VECTOR) {
        *this = Value(ValueVector());
    }
    return *data_.vector;
}

ValueMap& Value::asValueMap()
{
    if (type_ != Type::MAP) {
        *this = Value(ValueMap());
    }
    return *data_.map;
}

// Never inserts the key. The reference points into this value's dictionary or at the shared null
// value, so it must not outlive the entry.
const Value& Value::operator[](const std::string& key) const
{
    if (type_ != Type::MAP) {
        return null();
    }
    const auto it = data_.map->find(key);
    return it == data_.map->end() ? null() : it->second;
}

// Types must match before contents are compared: integer 1 differs from double 1.0, and a NaN
// differs even from itself.
bool Value::operator==(const Value& other) const
{
    if (type_ != other.type_) {
        return false;
    }
    switch (type_) {
    case Type::NONE:
        return true;
    case Type::INTEGER:
        return data_.integer == other.data_.integer;
    case Type::FLOAT:
        return data_.real == other.data_.real;
    case Type::DOUBLE:
        return data_.doubleReal == other.data_.doubleReal;
    case Type::BOOLEAN:
        return data_.boolean == other.data_.boolean;
    case Type::STRING:
        return *data_.text == *other.data_.text;
    case Type::VECTOR:
        return *data_.vector == *other.data_.vector;
    case Type::MAP:
        return *data_.map == *other.data_.map;
    }
    return false;
}

const Value& Value::null()
{
    static const Value none;
    return none;
}

}  // namespace keel
