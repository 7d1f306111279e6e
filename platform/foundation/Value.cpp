/*
 * Holds a tagged value and the dictionary it can contain. Scalars and short texts lie in the
 * value's own storage; longer texts, data, arrays, dictionaries and objects sit behind a shared
 * pointer, so copying such a value shares its payload. m_type and m_inlineText together tell which
 * member of m_storage is alive, and setText, takeFrom and release keep them in step. Changes to an
 * array or dictionary pass through detached(), which first copies a payload that another value
 * still shares. Dictionary keeps its entries in insertion order and adds an index of positions
 * once it is large enough.
 */
#include "platform/foundation/Value.h"

#include "platform/foundation/NumberParsing.h"

#include <algorithm>
#include <cmath>

namespace fnd {
namespace {

// Smaller dictionaries are searched entry by entry. The twelfth new key builds the index, and a
// removal that leaves eleven entries drops it again.
constexpr std::size_t kIndexThreshold = 12;

// string() answers by reference, so its empty answer must outlive the call.
const std::string& emptyString() {
    static const std::string empty;
    return empty;
}

}  // namespace

// A null pointer gives a null value, not an empty text; building a std::string from it would be
// undefined.
Value::Value(const char* s) {
    if (s == nullptr) return;
    setText(std::string(s));
}

Value::Value(std::string s) { setText(std::move(s)); }

Value::Value(std::string_view s) { setText(std::string(s)); }

// Placement new, because no shared_ptr is alive in the storage yet and an assignment would work on
// one that was never constructed.
Value::Value(Bytes data) : m_type(Type::Data) {
    new (&m_storage.shared) std::shared_ptr<void>(std::make_shared<Bytes>(std::move(data)));
}

Value::Value(Array array) : m_type(Type::Array) {
    new (&m_storage.shared) std::shared_ptr<void>(std::make_shared<Array>(std::move(array)));
}

Value::Value(Dictionary dictionary) : m_type(Type::Dictionary) {
    new (&m_storage.shared) std::shared_ptr<void>(std::make_shared<Dictionary>(std::move(dictionary)));
}

// An empty pointer makes a null value, so a value built here with Type::Object has an object
// behind it.
Value::Value(std::shared_ptr<rt::Object> object) {
    if (!object) return;
    m_type = Type::Object;
    new (&m_storage.shared) std::shared_ptr<void>(std::move(object));
}

Value::Value(const Value& other) : m_type(other.m_type), m_inlineText(other.m_inlineText) {
    if (m_inlineText) {
        new (&m_storage.text) std::string(other.m_storage.text);
    } else if (other.holdsShared()) {
        new (&m_storage.shared) std::shared_ptr<void>(other.m_storage.shared);
    } else {
        // The integer member carries the bits of a bool, real or date as well, so it must stay at
        // least as wide as each of them.
        m_storage.i = other.m_storage.i;
    }
}

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // Copied before release(): other may live inside this value's own payload, as in v =
        // v.at(0), and if the copy throws, this value is still unchanged.
        Value copy(other);
        release();
        takeFrom(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        // Taken out first: other may live inside what this value holds.
        Value taken(std::move(other));
        release();
        takeFrom(taken);
    }
    return *this;
}

// True when m_storage.shared is the live member. It reads m_type and m_inlineText, so ask before
// either of them changes.
bool Value::holdsShared() const {
    switch (m_type) {
        case Type::String: return !m_inlineText;
        case Type::Data:
        case Type::Array:
        case Type::Dictionary:
        case Type::Object: return true;
        default: return false;
    }
}

// Releases nothing, so it may run only on a value that holds nothing yet, as in the constructors.
void Value::setText(std::string&& s) {
#if !defined(__clang__)  // clang 14 cannot evaluate the constructor of a string here; the GCC builds check it
    static_assert(std::string().capacity() >= kInlineTextLimit, "an inline text must fit a string's own room");
#endif
    m_type = Type::String;
    if (s.size() <= kInlineTextLimit) {
        // Built from the bytes, not moved: a moved string could bring a heap buffer along.
        new (&m_storage.text) std::string(s.data(), s.size());
        m_inlineText = true;
    } else {
        // m_inlineText stays false here, which is how holdsShared() recognises a long text.
        new (&m_storage.shared) std::shared_ptr<void>(std::make_shared<std::string>(std::move(s)));
    }
}

// Overwrites the storage without looking at it: the caller must have released this value first.
// The final release() destroys the moved-from member and leaves other null.
void Value::takeFrom(Value& other) noexcept {
    m_type = other.m_type;
    m_inlineText = other.m_inlineText;
    if (m_inlineText) {
        new (&m_storage.text) std::string(std::move(other.m_storage.text));
    } else if (other.holdsShared()) {
        new (&m_storage.shared) std::shared_ptr<void>(std::move(other.m_storage.shared));
    } else {
        m_storage.i = other.m_storage.i;
    }
    other.release();
}

// The storage does not destroy its members itself, so the live one is destroyed by hand. The tags
// are reset only afterwards, because they choose the destructor; a second call then finds a null
// value and destroys nothing.
void Value::release() noexcept {
    if (m_inlineText) {
        m_storage.text.~basic_string();
    } else if (holdsShared()) {
        m_storage.shared.~shared_ptr();
    }
    m_type = Type::Null;
    m_inlineText = false;
    m_storage.i = 0;
}

// The seconds use the same member as a real number; only m_type keeps the two apart.
Value Value::date(TimeInterval secondsSince1970) {
    Value v;
    v.m_type = Type::Date;
    v.m_storage.d = secondsSince1970;
    return v;
}

Value Value::data(std::string_view bytes) {
    return Value(Bytes(bytes.begin(), bytes.end()));
}

Value Value::array(std::initializer_list<Value> items) {
    return Value(Array(items));
}

Value Value::dictionary(std::initializer_list<std::pair<std::string, Value>> entries) {
    return Value(Dictionary(entries));
}

const char* Value::typeName(Type type) {
    switch (type) {
        case Type::Null: return "null";
        case Type::Bool: return "bool";
        case Type::Integer: return "integer";
        case Type::Real: return "real";
        case Type::String: return "string";
        case Type::Data: return "data";
        case Type::Date: return "date";
        case Type::Array: return "array";
        case Type::Dictionary: return "dictionary";
        case Type::Object: return "object";
    }
    return "unknown";
}

std::optional<std::int64_t> Value::asInt() const {
    switch (m_type) {
        case Type::Bool: return m_storage.b ? 1 : 0;
        case Type::Integer: return m_storage.i;
        case Type::Real: {
            const double d = m_storage.d;
            // NaN would pass both range checks below and reach the cast, which is undefined for
            // it.
            if (std::isnan(d)) return 0;
            // Truncate towards zero, clamped to the 64-bit range (a plain cast is undefined beyond it).
            if (d >= 9223372036854775807.0) return INT64_MAX;
            // As a double, the upper limit above rounds to 2^63, the first value that no longer
            // fits, hence its >=. The lower limit -2^63 fits exactly. Between them -2.7 becomes
            // -2.
            if (d <= -9223372036854775808.0) return INT64_MIN;
            return static_cast<std::int64_t>(d);
        }
        case Type::String: return prefixInteger(text());
        default: return std::nullopt;
    }
}

std::optional<double> Value::asReal() const {
    switch (m_type) {
        case Type::Bool: return m_storage.b ? 1.0 : 0.0;
        // Beyond 2^53 not every integer has a double: 9007199254740993 reads as 9007199254740992.
        case Type::Integer: return static_cast<double>(m_storage.i);
        case Type::Real: return m_storage.d;
        case Type::String: return prefixDouble(text());
        default: return std::nullopt;
    }
}

std::optional<bool> Value::asBool() const {
    switch (m_type) {
        case Type::Bool: return m_storage.b;
        case Type::Integer: return m_storage.i != 0;
        // NaN differs from 0.0 and so reads as true, although asInt() answers 0 for it.
        case Type::Real: return m_storage.d != 0.0;
        case Type::String: return prefixBool(text());
        default: return std::nullopt;
    }
}

std::optional<std::string> Value::asString() const {
    switch (m_type) {
        case Type::Bool: return std::string(m_storage.b ? "1" : "0");
        case Type::Integer: return std::to_string(m_storage.i);
        case Type::Real: return shortestDouble(m_storage.d);
        case Type::String: return text();
        default: return std::nullopt;
    }
}

std::optional<TimeInterval> Value::asDate() const {
    // No conversion in either direction: a real is not a date, and asReal() answers none for a
    // date.
    if (m_type != Type::Date) return std::nullopt;
    return m_storage.d;
}

// Does not convert: the integer 5 answers an empty text here but "5" from asString().
const std::string& Value::string() const {
    return m_type == Type::String ? text() : emptyString();
}

const Bytes& Value::bytes() const {
    static const Bytes empty;
    return m_type == Type::Data ? *payload<Bytes>() : empty;
}

const Array& Value::arrayValue() const {
    static const Array empty;
    return m_type == Type::Array ? *payload<Array>() : empty;
}

const Dictionary& Value::dictionaryValue() const {
    static const Dictionary empty;
    return m_type == Type::Dictionary ? *payload<Dictionary>() : empty;
}

std::shared_ptr<rt::Object> Value::objectValue() const {
    if (m_type != Type::Object) return nullptr;
    // The constructor stored a pointer to rt::Object, so casting back to that same type is valid.
    // The result shares ownership with this value.
    return std::static_pointer_cast<rt::Object>(m_storage.shared);
}

// Unlike string(), this tells an empty text from a value that is no text. getArray() and
// getDictionary() do the same for their types.
const std::string* Value::getString() const {
    return m_type == Type::String ? &text() : nullptr;
}

const Array* Value::getArray() const {
    return m_type == Type::Array ? payload<Array>() : nullptr;
}

const Dictionary* Value::getDictionary() const {
    return m_type == Type::Dictionary ? payload<Dictionary>() : nullptr;
}

// A missing key or a value that is no dictionary answers the shared null, so v["a"]["b"] can be
// chained without checks.
const Value& Value::operator[](std::string_view key) const {
    const Value* found = find(key);
    return found ? *found : null();
}

const Value& Value::at(std::size_t index) const {
    if (m_type != Type::Array) return null();
    const Array& items = *payload<Array>();
    return index < items.size() ? items[index] : null();
}

const Value* Value::find(std::string_view key) const {
    return m_type == Type::Dictionary ? payload<Dictionary>()->find(key) : nullptr;
}

// Counts elements of containers only; a text or data answers 0 whatever its length.
std::size_t Value::count() const {
    if (m_type == Type::Array) return payload<Array>()->size();
    if (m_type == Type::Dictionary) return payload<Dictionary>()->size();
    return 0;
}

// The value must already hold a T, since the cast is unchecked. After b = a the count is 2, so
// b.append(x) gives b its own array and a keeps the old one. The copy is shallow: nested payloads
// remain shared until they are changed themselves.
template <class T>
T& Value::detached() {
    // Storage shared with another value is copied before it changes.
    if (m_storage.shared.use_count() > 1) m_storage.shared = std::make_shared<T>(*payload<T>());
    return *static_cast<T*>(m_storage.shared.get());
}

// A value of another type is replaced: appending x to the integer 5 leaves [x]. Do not keep the
// reference across a copy of this value, because a later write through it would show in both.
Array& Value::mutableArray() {
    if (m_type != Type::Array) *this = Value(Array());
    return detached<Array>();
}

Dictionary& Value::mutableDictionary() {
    if (m_type != Type::Dictionary) *this = Value(Dictionary());
    return detached<Dictionary>();
}

// value is a copy of its own, so v.set(key, v) on a dictionary stores the former state: the
// payload is then shared and gets detached before the change.
Value& Value::set(std::string_view key, Value value) {
    mutableDictionary().set(key, std::move(value));
    return *this;
}

// Goes through mutableDictionary(), so a value of another type becomes an empty dictionary even
// though there was no key to remove.
Value& Value::remove(std::string_view key) {
    mutableDictionary().remove(key);
    return *this;
}

Value& Value::append(Value value) {
    mutableArray().push_back(std::move(value));
    return *this;
}

bool Value::operator==(const Value& other) const {
    // Types are compared strictly: integer 1, real 1.0 and true are three different values.
    if (m_type != other.m_type) return false;
    switch (m_type) {
        case Type::Null: return true;
        case Type::Bool: return m_storage.b == other.m_storage.b;
        case Type::Integer: return m_storage.i == other.m_storage.i;
        case Type::Real:
        case Type::Date: return m_storage.d == other.m_storage.d;
        case Type::String: return text() == other.text();
        case Type::Data: return *payload<Bytes>() == *other.payload<Bytes>();
        case Type::Array: return *payload<Array>() == *other.payload<Array>();
        case Type::Dictionary: return *payload<Dictionary>() == *other.payload<Dictionary>();
        // Objects are equal by identity, not by content.
        case Type::Object: return m_storage.shared == other.m_storage.shared;
    }
    return false;
}

std::string Value::debugDescription() const {
    switch (m_type) {
        case Type::Null: return "null";
        case Type::Bool: return m_storage.b ? "true" : "false";
        case Type::Integer:
        case Type::Real: return stringValue();
        case Type::String: return "\"" + string() + "\"";
        case Type::Data: return "<" + std::to_string(bytes().size()) + " bytes>";
        case Type::Date: return "@" + shortestDouble(m_storage.d);
        case Type::Object: return "<object>";
        case Type::Array: {
            std::string out = "[";
            for (const Value& item : arrayValue()) {
                // A length above 1 means that an item already follows the opening bracket, so the
                // separator goes between items only: [1, "a"].
                if (out.size() > 1) out += ", ";
                out += item.debugDescription();
            }
            return out + "]";
        }
        case Type::Dictionary: {
            std::string out = "{";
            for (const auto& [key, item] : dictionaryValue()) {
                if (out.size() > 1) out += ", ";
                out += key + ": " + item.debugDescription();
            }
            return out + "}";
        }
    }
    return {};
}

const Value& Value::null() {
    static const Value none;
    return none;
}

// Dictionary

Dictionary::Dictionary(std::initializer_list<Entry> entries) {
    m_entries.reserve(entries.size());
    // set() replaces a repeated key in place, so a:1, b:2, a:3 gives a:3, b:2.
    for (const Entry& entry : entries) set(entry.first, entry.second);
}

// The index has a single owner and is not copied; the copy builds its own from its entries.
Dictionary::Dictionary(const Dictionary& other) : m_entries(other.m_entries) { rebuildIndex(); }

Dictionary& Dictionary::operator=(const Dictionary& other) {
    if (this != &other) {
        m_entries = other.m_entries;
        rebuildIndex();
    }
    return *this;
}

// Answers the position in m_entries, or -1. When there is an index, a miss in it is final, so it
// must cover all entries.
std::ptrdiff_t Dictionary::indexOf(std::string_view key) const {
    if (m_index) {
        const auto it = m_index->find(key);
        return it == m_index->end() ? -1 : static_cast<std::ptrdiff_t>(it->second);
    }
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].first == key) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

const Value* Dictionary::find(std::string_view key) const {
    const std::ptrdiff_t i = indexOf(key);
    return i < 0 ? nullptr : &m_entries[static_cast<std::size_t>(i)].second;
}

const Value& Dictionary::operator[](std::string_view key) const {
    const Value* found = find(key);
    return found ? *found : Value::null();
}

void Dictionary::set(std::string_view key, Value value) {
    const std::ptrdiff_t i = indexOf(key);
    if (i >= 0) {
        // The entry keeps its position, so the index stays right.
        m_entries[static_cast<std::size_t>(i)].second = std::move(value);
        return;
    }
    m_entries.emplace_back(std::string(key), std::move(value));
    if (m_index) {
        // Appending moves no earlier entry to another position, so one addition is enough here.
        m_index->emplace(m_entries.back().first, m_entries.size() - 1);
    } else if (m_entries.size() >= kIndexThreshold) {
        rebuildIndex();
    }
}

bool Dictionary::remove(std::string_view key) {
    const std::ptrdiff_t i = indexOf(key);
    if (i < 0) return false;
    m_entries.erase(m_entries.begin() + i);
    // Erasing shifts the later entries down by one: after position 3 is removed, the entry at 4 is
    // at 3 and its indexed position would be wrong.
    rebuildIndex();
    return true;
}

void Dictionary::clear() {
    m_entries.clear();
    // A kept index would answer positions in a vector that is now empty.
    m_index.reset();
}

void Dictionary::rebuildIndex() {
    // Dropped before the size check, so that a dictionary that shrank below the threshold keeps no
    // outdated index.
    m_index.reset();
    if (m_entries.size() < kIndexThreshold) return;
    m_index = std::make_unique<Index>();
    m_index->reserve(m_entries.size());
    for (std::size_t i = 0; i < m_entries.size(); ++i) m_index->emplace(m_entries[i].first, i);
}

std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> out;
    out.reserve(m_entries.size());
    for (const Entry& entry : m_entries) out.push_back(entry.first);
    return out;
}

// Order does not count: a:1, b:2 equals b:2, a:1. Keys are unique on both sides, so equal sizes
// and a match for each entry here leave no extra key in the other.
bool Dictionary::operator==(const Dictionary& other) const {
    if (size() != other.size()) return false;
    return std::all_of(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
        const Value* theirs = other.find(entry.first);
        return theirs && *theirs == entry.second;
    });
}

}  // namespace fnd
