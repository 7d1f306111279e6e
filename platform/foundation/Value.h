#pragma once
// A dynamically typed value: null, bool, integer (64-bit exact), real, text (UTF-8), data (bytes), date
// (seconds since 1970), array, ordered dictionary and a reference to a runtime object. This is what JSON
// answers, property lists, user defaults and archives are made of.
//
// Copies are cheap: scalars and short texts live inline, everything else in shared storage that is copied
// only when a shared value is changed (copy on write). Reading never throws: a missing key, an index out of range or
// a value of another kind reads as null, and the lenient readers (intValue, stringValue, ...) convert
// numbers and texts the way the system's code expects.

#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rt {
class Object;
}

namespace fnd {

using Bytes = std::vector<std::uint8_t>;

class Value;
class Dictionary;
using Array = std::vector<Value>;

class Value {
public:
    enum class Type : std::uint8_t { Null, Bool, Integer, Real, String, Data, Date, Array, Dictionary, Object };

    Value() noexcept = default;
    Value(std::nullptr_t) noexcept {}
    Value(bool b) noexcept : m_type(Type::Bool) { m_storage.b = b; }
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    Value(T i) noexcept {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t)) {
            // Beyond the signed range an unsigned number can only be kept approximately.
            if (i > static_cast<T>(INT64_MAX)) {
                m_type = Type::Real;
                m_storage.d = static_cast<double>(i);
                return;
            }
        }
        m_type = Type::Integer;
        m_storage.i = static_cast<std::int64_t>(i);
    }
    Value(double d) noexcept : m_type(Type::Real) { m_storage.d = d; }
    Value(float f) noexcept : Value(static_cast<double>(f)) {}
    Value(const char* s);  // a null pointer makes a null value
    template <class T>
    Value(const T*) = delete;  // no other pointer is silently read as a bool
    Value(std::string s);
    Value(std::string_view s);
    Value(Bytes data);
    Value(Array array);
    Value(Dictionary dictionary);
    Value(std::shared_ptr<rt::Object> object);
    Value(Date date) noexcept : m_type(Type::Date) { m_storage.d = date.timeIntervalSince1970(); }
    template <class T>
        requires(!std::same_as<T, rt::Object> && std::convertible_to<T*, rt::Object*>)
    Value(std::shared_ptr<T> object) : Value(std::shared_ptr<rt::Object>(std::move(object))) {}

    // A moved-from value is null.
    Value(const Value& other);
    Value(Value&& other) noexcept { takeFrom(other); }
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value() { release(); }

    // Builders.
    static Value date(TimeInterval secondsSince1970);
    static Value data(std::string_view bytes);
    static Value data(Bytes bytes) { return Value(std::move(bytes)); }
    static Value array(std::initializer_list<Value> items = {});
    static Value dictionary(std::initializer_list<std::pair<std::string, Value>> entries = {});
    static Value object(std::shared_ptr<rt::Object> object) { return Value(std::move(object)); }

    Type type() const { return m_type; }
    static const char* typeName(Type type);
    bool isNull() const { return m_type == Type::Null; }
    bool isBool() const { return m_type == Type::Bool; }
    bool isInteger() const { return m_type == Type::Integer; }
    bool isReal() const { return m_type == Type::Real; }
    bool isNumber() const { return m_type == Type::Integer || m_type == Type::Real; }
    bool isString() const { return m_type == Type::String; }
    bool isData() const { return m_type == Type::Data; }
    bool isDate() const { return m_type == Type::Date; }
    bool isArray() const { return m_type == Type::Array; }
    bool isDictionary() const { return m_type == Type::Dictionary; }
    bool isObject() const { return m_type == Type::Object; }

    // Conversions of numbers, booleans and texts; none for every other kind (and for null).
    // Text is read by prefix: leading blanks, a sign, digits up to the first other character, 0 for none.
    // A bool from text is true when the text starts (after blanks, sign and zeros) with y, t or 1-9.
    // A number as text: integers in decimal, reals in their shortest exact form, bools as "1"/"0".
    std::optional<std::int64_t> asInt() const;
    std::optional<double> asReal() const;
    std::optional<bool> asBool() const;
    std::optional<std::string> asString() const;
    // The date of a date value; none for every other kind.
    std::optional<TimeInterval> asDate() const;

    // The same with a default: 0, 0.0, false, "" for none.
    std::int64_t intValue() const { return asInt().value_or(0); }
    double realValue() const { return asReal().value_or(0.0); }
    double doubleValue() const { return realValue(); }
    bool boolValue() const { return asBool().value_or(false); }
    std::string stringValue() const { return asString().value_or(std::string()); }
    TimeInterval dateValue() const { return asDate().value_or(0.0); }

    // Exact access without conversion: the stored item, or an empty one of the kind for other kinds.
    const std::string& string() const;
    const Bytes& bytes() const;
    const Array& arrayValue() const;
    const Dictionary& dictionaryValue() const;
    std::shared_ptr<rt::Object> objectValue() const;
    // Pointers to the stored item, null for other kinds.
    const std::string* getString() const;
    const Array* getArray() const;
    const Dictionary* getDictionary() const;

    // Lookup: the element, or null when missing, out of range or not a container.
    const Value& operator[](std::string_view key) const;
    const Value& operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    const Value& at(std::size_t index) const;
    const Value* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // Elements of an array or dictionary; 0 for every other kind.
    std::size_t count() const;
    bool empty() const { return count() == 0; }

    // Changes. set/remove turn a value that is not a dictionary into an empty dictionary first, append
    // one that is not an array into an empty array. Each answers *this for chaining.
    Value& set(std::string_view key, Value value);
    Value& remove(std::string_view key);
    Value& append(Value value);
    Array& mutableArray();
    Dictionary& mutableDictionary();

    // Kinds must match (an integer never equals a bool or a real); dictionaries compare regardless of
    // order; objects by identity.
    bool operator==(const Value& other) const;

    // A short readable form for test messages and logs (not JSON).
    std::string debugDescription() const;

    static const Value& null();

private:
    // Texts up to this many bytes fit in a string's own room and are kept in the value itself.
    static constexpr std::size_t kInlineTextLimit = 15;

    template <class T>
    const T* payload() const {
        return static_cast<const T*>(m_storage.shared.get());
    }
    const std::string& text() const { return m_inlineText ? m_storage.text : *payload<std::string>(); }
    bool holdsShared() const;
    void setText(std::string&& s);
    void takeFrom(Value& other) noexcept;
    void release() noexcept;
    template <class T>
    T& detached();

    Type m_type = Type::Null;
    bool m_inlineText = false;  // a text kept in m_storage.text rather than shared
    union Storage {
        Storage() noexcept : i(0) {}
        ~Storage() {}
        bool b;
        std::int64_t i;
        double d;
        std::string text;
        std::shared_ptr<void> shared;  // a longer text, data, array, dictionary or object
    } m_storage;
};

// A dictionary that keeps its insertion order (JSON objects keep their document order). Setting an
// existing key replaces its value in place.
class Dictionary {
public:
    using Entry = std::pair<std::string, Value>;
    using const_iterator = std::vector<Entry>::const_iterator;

    Dictionary() = default;
    Dictionary(std::initializer_list<Entry> entries);
    Dictionary(const Dictionary& other);
    Dictionary& operator=(const Dictionary& other);
    Dictionary(Dictionary&&) noexcept = default;
    Dictionary& operator=(Dictionary&&) noexcept = default;
    ~Dictionary() = default;

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    const Value* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    const Value& operator[](std::string_view key) const;
    void set(std::string_view key, Value value);
    // Room for count entries in all, so that setting up to that many new keys never moves the others.
    void reserve(std::size_t count) { m_entries.reserve(count); }
    bool remove(std::string_view key);
    void clear();
    std::vector<std::string> keys() const;

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

    bool operator==(const Dictionary& other) const;

private:
    std::ptrdiff_t indexOf(std::string_view key) const;
    void rebuildIndex();

    std::vector<Entry> m_entries;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using Index = std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>>;
    // Only for larger dictionaries; small ones are searched in order and take no room for it.
    std::unique_ptr<Index> m_index;
};

}  // namespace fnd
