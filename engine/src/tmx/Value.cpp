/*
 * A variant value that holds a scalar, a string, a vector or a map, with type_ saying which one
 * counts. The scalar getters convert between types and fall back to zero, false or an empty string
 * when no conversion applies. Containers sit behind owning pointers and are copied deeply, so two
 * values never share one. The free functions at the end read map entries without inserting missing
 * keys.
 */
#include "eng/tmx/Value.h"

#include <cstdio>
#include <cstdlib>

namespace eng::tmx {

const Value Value::Null;

Value::Value(ValueVector v) : type_(Type::VECTOR), vector_(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : type_(Type::MAP), map_(std::make_unique<ValueMap>(std::move(v))) {}

Value::Value(const Value& o)
    : type_(o.type_), int_(o.int_), float_(o.float_), bool_(o.bool_), string_(o.string_) {
    if (o.vector_) vector_ = std::make_unique<ValueVector>(*o.vector_);
    if (o.map_) map_ = std::make_unique<ValueMap>(*o.map_);
}

Value& Value::operator=(const Value& o) {
    if (this != &o) {
        // The full copy is made before the old content goes, so assigning an element of this
        // value's own vector or map to the value itself works.
        Value copy(o);
        *this = std::move(copy);
    }
    return *this;
}

int Value::asInt() const {
    switch (type_) {
        case Type::INTEGER:
            return int_;
        case Type::FLOAT:
            return static_cast<int>(float_);
        case Type::BOOLEAN:
            return bool_ ? 1 : 0;
        case Type::STRING: {
            // Parsing stops at the first character that isn't a digit: "12abc" gives 12 and "abc"
            // gives 0. Where long is wider than int, the checks below pin "3000000000" to
            // 2147483647 instead of letting the cast wrap.
            long v = std::strtol(string_.c_str(), nullptr, 10);
            if (v > 2147483647L) return 2147483647;
            if (v < -2147483647L - 1) return -2147483647 - 1;
            return static_cast<int>(v);
        }
        default:
            return 0;
    }
}

float Value::asFloat() const {
    switch (type_) {
        case Type::INTEGER:
            return static_cast<float>(int_);
        case Type::FLOAT:
            return float_;
        case Type::BOOLEAN:
            return bool_ ? 1.f : 0.f;
        case Type::STRING:
            return std::strtof(string_.c_str(), nullptr);
        default:
            return 0.f;
    }
}

bool Value::asBool() const {
    switch (type_) {
        case Type::INTEGER:
            return int_ != 0;
        case Type::FLOAT:
            return float_ != 0.f;
        case Type::BOOLEAN:
            return bool_;
        case Type::STRING:
            // Only these exact texts are false, so "False" and "0.0" count as true.
            return !(string_.empty() || string_ == "0" || string_ == "false");
        default:
            return false;
    }
}

std::string Value::asString() const {
    switch (type_) {
        case Type::INTEGER:
            return std::to_string(int_);
        case Type::FLOAT: {
            char buf[32];
            // Seven significant digits hide float noise, so 0.1f prints as "0.1". Larger numbers
            // lose digits: 16777216 becomes "1.677722e+07".
            std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(float_));
            return buf;
        }
        case Type::BOOLEAN:
            return bool_ ? "true" : "false";
        case Type::STRING:
            return string_;
        default:
            return {};
    }
}

const ValueVector& Value::asValueVector() const {
    // Static, so the returned reference stays valid when this value holds no vector.
    static const ValueVector empty;
    return vector_ ? *vector_ : empty;
}

const ValueMap& Value::asValueMap() const {
    static const ValueMap empty;
    return map_ ? *map_ : empty;
}

ValueVector& Value::asValueVector() {
    // Asking for a mutable vector converts the value in place, and whatever scalar, string or map
    // it held is lost. The const overload leaves it alone.
    if (!vector_) {
        *this = Value(ValueVector{});
    }
    return *vector_;
}

ValueMap& Value::asValueMap() {
    // Converts in place like the mutable vector getter, dropping the previous content.
    if (!map_) {
        *this = Value(ValueMap{});
    }
    return *map_;
}

bool Value::operator==(const Value& o) const {
    // No conversion takes place here: integer 1 and float 1.0 are unequal, although asInt() agrees
    // on both.
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::NONE:
            return true;
        case Type::INTEGER:
            return int_ == o.int_;
        case Type::FLOAT:
            return float_ == o.float_;
        case Type::BOOLEAN:
            return bool_ == o.bool_;
        case Type::STRING:
            return string_ == o.string_;
        case Type::VECTOR:
            return asValueVector() == o.asValueVector();
        case Type::MAP:
            return asValueMap() == o.asValueMap();
    }
    return false;
}

const Value& valueAt(const ValueMap& map, const std::string& key) {
    auto it = map.find(key);
    // The result refers into the map or to the shared Null, so it must not outlive the map entry.
    return it == map.end() ? Value::Null : it->second;
}

bool hasValue(const ValueMap& map, const std::string& key) {
    auto it = map.find(key);
    // A key that is present but holds a null value counts as missing.
    return it != map.end() && !it->second.isNull();
}

}  // namespace eng::tmx
