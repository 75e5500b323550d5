#pragma once
// A small dynamic value for the property maps of tile-map objects: none, int,
// float, bool, text, a list of values or a map of named values.
//
// Conversions follow the engine's usual loose rules: a text reads as a
// number by its leading digits ("12x" -> 12, "abc" -> 0), a number reads as
// its decimal text, and none reads as 0, false or "". Maps are ordered by key
// (std::map), so iterating an object's keys visits them in sorted order on
// every run.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng::tmx {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

class Value {
  public:
    enum class Type { NONE, INTEGER, FLOAT, BOOLEAN, STRING, VECTOR, MAP };

    Value() = default;
    Value(int v) : type_(Type::INTEGER), int_(v) {}
    Value(float v) : type_(Type::FLOAT), float_(v) {}
    Value(double v) : type_(Type::FLOAT), float_(static_cast<float>(v)) {}
    Value(bool v) : type_(Type::BOOLEAN), bool_(v) {}
    Value(const char* v) : type_(Type::STRING), string_(v ? v : "") {}
    Value(std::string v) : type_(Type::STRING), string_(std::move(v)) {}
    Value(ValueVector v);
    Value(ValueMap v);

    Value(const Value& o);
    Value(Value&& o) noexcept = default;
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept = default;
    ~Value() = default;

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::NONE; }

    int asInt() const;
    float asFloat() const;
    bool asBool() const;
    std::string asString() const;
    /// The list or map held; an empty one for any other type.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

    /// A shared none value (what a missing key reads as).
    static const Value Null;

  private:
    Type type_ = Type::NONE;
    int int_ = 0;
    float float_ = 0.f;
    bool bool_ = false;
    std::string string_;
    std::unique_ptr<ValueVector> vector_;
    std::unique_ptr<ValueMap> map_;
};

/// The value of `key`, or Value::Null when the map lacks it.
const Value& valueAt(const ValueMap& map, const std::string& key);
/// True when the map holds `key` with a value that is not none.
bool hasValue(const ValueMap& map, const std::string& key);

}  // namespace eng::tmx
