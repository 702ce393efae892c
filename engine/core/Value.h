// A dynamic value: what property lists and configuration are read into.
// Conversions never fail: a real converts to an integer by truncating toward zero, a text
// converts to a number as core/DecimalText.h reads it (an integer from its leading digits, a
// real from its leading decimal number; nothing parsable → 0; hex, "inf" and "nan" are not
// numbers), out-of-range results saturate, a double beyond the float range rounds to the
// nearest float or infinity, a missing or null value reads as 0, false, empty text, empty
// list or empty dictionary.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace keel {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

class Value {
public:
    enum class Type { NONE, INTEGER, FLOAT, DOUBLE, BOOLEAN, STRING, VECTOR, MAP };

    Value() = default;
    explicit Value(int v);
    explicit Value(int64_t v);
    explicit Value(float v);
    explicit Value(double v);
    explicit Value(bool v);
    explicit Value(const char* v);
    explicit Value(std::string v);
    explicit Value(ValueVector v);
    explicit Value(ValueMap v);

    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::NONE; }
    bool isNumber() const { return type_ == Type::INTEGER || type_ == Type::FLOAT || type_ == Type::DOUBLE; }

    int asInt() const;
    int64_t asInt64() const;
    float asFloat() const;
    double asDouble() const;
    // Numbers are true when non-zero (NaN is false); texts "true"/"yes"/non-zero numbers are true.
    bool asBool() const;
    // Integers print in decimal, reals with the shortest text that reads back the same.
    std::string asString() const;
    // The list or dictionary itself; an empty one for any other type.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    // Dictionary look-up: a missing key (or a non-dictionary) gives a null value.
    const Value& operator[](const std::string& key) const;

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    static const Value& null();

private:
    void clear();
    void copyFrom(const Value& other);

    Type type_ = Type::NONE;
    union {
        int64_t integer;
        float real;
        double doubleReal;
        bool boolean;
        std::string* text;
        ValueVector* vector;
        ValueMap* map;
    } data_{};
};

}  // namespace keel
