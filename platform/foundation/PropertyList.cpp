/*
 * Converts between Value trees and property lists in binary or XML form, through a library loaded
 * on demand. Reading first checks nesting and size on the raw bytes, then lets the library build
 * its node tree, then checks binary texts for NUL, and only then converts the nodes to a Value.
 * That order matters, since each step relies on what the earlier ones refused. Writing builds a
 * node tree from the Value, serialises it and copies the library's buffer into a string. Both
 * directions end with the node tree freed by its owning pointer.
 */
#include "platform/foundation/PropertyList.h"

#include "platform/foundation/LazyLibrary.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace fnd {
namespace {

// The property-list library is loaded with the first list read or written.
#define ZM_PLIST_FUNCTIONS(X)                                                                                   \
    X(plist_array_append_item) X(plist_array_get_item) X(plist_array_get_size) X(plist_dict_item_get_key)       \
    X(plist_dict_new_iter) X(plist_dict_next_item) X(plist_dict_set_item) X(plist_free) X(plist_from_memory)    \
    X(plist_get_bool_val) X(plist_get_data_ptr) X(plist_get_date_val) X(plist_get_key_val)                      \
    X(plist_get_node_type) X(plist_get_real_val) X(plist_get_string_ptr) X(plist_get_uid_val)                   \
    X(plist_get_uint_val) X(plist_is_binary) X(plist_new_array) X(plist_new_bool) X(plist_new_data)             \
    X(plist_new_date) X(plist_new_dict) X(plist_new_real) X(plist_new_string) X(plist_new_uint) X(plist_to_bin) \
    X(plist_to_bin_free) X(plist_to_xml) X(plist_to_xml_free)
ZM_LAZY_LIBRARY(Plist, "libplist-2.0.so.3", ZM_PLIST_FUNCTIONS)

// Only called once parse or write found the library.
const Plist& plistApi() { return **loadPlist(); }

// Seconds between 1970-01-01 and 2001-01-01, the reference date of property-list dates.
constexpr double kReferenceDateOffset = 978307200.0;

// Frees a node with everything below it, so a Node may own only a root or a child not yet attached
// to a container.
struct NodeDeleter {
    void operator()(void* node) const { plistApi().plist_free(static_cast<plist_t>(node)); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

// The caller checks that the range lies inside bytes and that width is at most 8. The unsigned
// cast stops a byte such as 0xFF from sign-extending over the others; bytes 01 02 give 258.
std::uint64_t readBigEndian(std::string_view bytes, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Whether every text object of a binary property list is free of NUL characters. The library keeps such
// texts, then aborts the process when asked for a dictionary key holding one, so they are refused up front.
// Runs on input the library has already accepted; every read is still bounds-checked.
bool binaryTextsHaveNoNul(std::string_view bytes) {
    constexpr std::size_t kTrailer = 32;
    if (bytes.size() < 8 + kTrailer) return false;
    const std::size_t tableEnd = bytes.size() - kTrailer;
    // The 32-byte trailer holds the offset width at byte 6 and the reference width at byte 7, then
    // three 8-byte numbers: object count at 8, top object at 16, offset table position at 24.
    const std::size_t offsetWidth = static_cast<unsigned char>(bytes[tableEnd + 6]);
    const std::uint64_t objectCount = readBigEndian(bytes, tableEnd + 8, 8);
    const std::uint64_t tableOffset = readBigEndian(bytes, tableEnd + 24, 8);
    // The order of tests protects the last one: the width is not zero when divided by, and
    // tableEnd - tableOffset cannot wrap. Dividing the space, rather than multiplying the count,
    // keeps a huge count from overflowing.
    if (offsetWidth < 1 || offsetWidth > 8 || tableOffset > tableEnd ||
        objectCount > (tableEnd - tableOffset) / offsetWidth) {
        return false;
    }
    for (std::uint64_t i = 0; i < objectCount; ++i) {
        const std::uint64_t offset = readBigEndian(bytes, tableOffset + i * offsetWidth, offsetWidth);
        if (offset >= tableEnd) return false;
        const unsigned char marker = static_cast<unsigned char>(bytes[offset]);
        const unsigned kind = marker >> 4;
        if (kind != 0x5 && kind != 0x6 && kind != 0x7) continue;  // ASCII, UTF-16 and UTF-8 texts
        std::uint64_t length = marker & 0xF;
        std::size_t at = offset + 1;
        // A low nibble of 0xF means that an integer object with the real length follows. In 5F 10
        // 14 the second byte gives a width of 1, so the length is 0x14, or 20, and the text starts
        // at the fourth byte.
        if (length == 0xF) {
            if (at >= tableEnd) return false;
            const unsigned char lengthMarker = static_cast<unsigned char>(bytes[at]);
            const std::size_t width = std::size_t{1} << (lengthMarker & 0x3);
            if ((lengthMarker & 0xF0) != 0x10 || (lengthMarker & 0xF) > 3 || at + 1 + width > tableEnd) return false;
            length = readBigEndian(bytes, at + 1, width);
            at += 1 + width;
        }
        const std::size_t unit = kind == 0x6 ? 2 : 1;
        // Here at never exceeds tableEnd, so the subtraction cannot wrap. The length of a UTF-16
        // text counts two-byte units, hence the division.
        if (length > (tableEnd - at) / unit) return false;
        for (std::uint64_t k = 0; k < length; ++k) {
            // A UTF-16 unit is NUL only when both its bytes are zero; 'A' is stored as 00 41 and
            // must pass.
            bool zero = true;
            for (std::size_t b = 0; b < unit; ++b) zero = zero && bytes[at + k * unit + b] == 0;
            if (zero) return false;
        }
    }
    return true;
}

// The size of a container's item list: the marker's low nibble, or an integer object after it.
std::optional<std::uint64_t> binaryCount(std::string_view bytes, std::size_t at, std::size_t end, std::size_t& next) {
    // The caller must have checked that at lies before end. On success next is the first byte
    // after the count, where the item references begin.
    std::uint64_t count = static_cast<unsigned char>(bytes[at]) & 0xF;
    next = at + 1;
    if (count != 0xF) return count;
    if (next >= end) return std::nullopt;
    const unsigned char lengthMarker = static_cast<unsigned char>(bytes[next]);
    const std::size_t width = std::size_t{1} << (lengthMarker & 0x3);
    if ((lengthMarker & 0xF0) != 0x10 || (lengthMarker & 0xF) > 3 || next + 1 + width > end) return std::nullopt;
    count = readBigEndian(bytes, next + 1, width);
    next += 1 + width;
    return count;
}

// Walks a binary property list's containers from the top object with a stack of its own, before the
// library (whose reader recurses) sees the bytes: nesting deeper than kMaxDepth, or more than kMaxObjects
// items, is refused. An object referenced twice counts twice, as the library copies it each time.
bool binaryShapeAllowed(std::string_view bytes) {
    constexpr std::size_t kTrailer = 32;
    if (bytes.size() < 8 + kTrailer) return false;
    const std::size_t tableEnd = bytes.size() - kTrailer;
    const std::size_t offsetWidth = static_cast<unsigned char>(bytes[tableEnd + 6]);
    const std::size_t refWidth = static_cast<unsigned char>(bytes[tableEnd + 7]);
    const std::uint64_t objectCount = readBigEndian(bytes, tableEnd + 8, 8);
    const std::uint64_t topObject = readBigEndian(bytes, tableEnd + 16, 8);
    const std::uint64_t tableOffset = readBigEndian(bytes, tableEnd + 24, 8);
    if (offsetWidth < 1 || offsetWidth > 8 || refWidth < 1 || refWidth > 8 || tableOffset > tableEnd ||
        objectCount > (tableEnd - tableOffset) / offsetWidth) {
        return false;
    }
    // An object number still to visit, with the number of containers around it; the top object has
    // depth 0, as in toValue.
    struct Pending {
        std::uint64_t object;
        int depth;
    };
    std::vector<Pending> stack{{topObject, 0}};
    std::uint64_t items = 1;
    // A container that refers to itself cannot loop forever: each round goes one level deeper and
    // adds to items, so one of the two limits ends the walk.
    while (!stack.empty()) {
        const Pending pending = stack.back();
        stack.pop_back();
        if (pending.object >= objectCount) return false;
        const std::uint64_t offset = readBigEndian(bytes, tableOffset + pending.object * offsetWidth, offsetWidth);
        if (offset >= tableEnd) return false;
        const unsigned kind = static_cast<unsigned char>(bytes[offset]) >> 4;
        if (kind != 0xA && kind != 0xB && kind != 0xC && kind != 0xD) continue;  // arrays, sets, dictionaries
        std::size_t at = 0;
        const std::optional<std::uint64_t> count = binaryCount(bytes, offset, tableEnd, at);
        // This first bound also keeps the doubling below from overflowing, as the count is now no
        // larger than the file.
        if (!count || *count > (tableEnd - at) / refWidth) return false;
        // A dictionary stores all its key references and then all its value references, so three
        // entries take six references.
        const std::uint64_t refs = kind == 0xD ? *count * 2 : *count;
        if (refs > (tableEnd - at) / refWidth) return false;
        // Empty containers leave before the depth test, so one may sit at kMaxDepth itself. That
        // matches toValue, which accepts a node at that depth but none below it.
        if (refs == 0) continue;
        items += refs;
        // Tested before the references are pushed, which keeps the stack within kMaxObjects
        // entries however large a container claims to be.
        if (pending.depth >= PropertyList::kMaxDepth || items > PropertyList::kMaxObjects) return false;
        for (std::uint64_t i = 0; i < refs; ++i)
            stack.push_back({readBigEndian(bytes, at + i * refWidth, refWidth), pending.depth + 1});
    }
    return true;
}

// The same bound for the XML form, on the nesting of its elements (a property list's containers are
// elements, so this is never less than their nesting). Comments, processing instructions, declarations
// and character data sections are skipped.
bool xmlShapeAllowed(std::string_view bytes) {
    int depth = 0;
    std::uint64_t elements = 0;
    std::size_t at = 0;
    // Moves at past the end marker, or reports false when there is none. Callers start the search
    // after the opening characters, so that these cannot serve as part of the end marker.
    const auto skipPast = [&](std::size_t from, std::string_view end) {
        const std::size_t found = bytes.find(end, from);
        at = found == std::string_view::npos ? found : found + end.size();
        return found != std::string_view::npos;
    };
    while ((at = bytes.find('<', at)) != std::string_view::npos) {
        const std::string_view rest = bytes.substr(at);
        bool closed = true;
        if (rest.starts_with("<!--")) {
            closed = skipPast(at + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            closed = skipPast(at + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            closed = skipPast(at + 2, "?>");
        } else if (rest.starts_with("<!")) {
            closed = skipPast(at + 2, ">");
        } else {
            const std::size_t end = bytes.find('>', at);
            if (end == std::string_view::npos) return false;
            if (rest.starts_with("</")) {
                // Stops at zero so that stray end tags cannot build up a negative depth and allow
                // deeper nesting later.
                depth = std::max(depth - 1, 0);
            } else {
                // A self-closing element such as <true/> adds no depth but still counts as an
                // element.
                if (bytes[end - 1] != '/') ++depth;
                // The 2 covers the difference in counting: the plist element is level 1 and the
                // top value level 2, while toValue gives the top value depth 0. A value at
                // kMaxDepth therefore sits at level kMaxDepth + 2.
                if (depth > PropertyList::kMaxDepth + 2 || ++elements > PropertyList::kMaxObjects) return false;
            }
            at = end + 1;
        }
        if (!closed) return false;
    }
    return true;
}

// The result of one node's conversion. When ok is false the value carries nothing usable, and the
// failure is passed up to parse.
struct Converted {
    Value value;
    bool ok = true;
};

// Recurses once per container level, bounded by kMaxDepth. The node is only borrowed; parse keeps
// the root alive and frees the tree.
Converted toValue(plist_t node, int depth) {
    if (depth > PropertyList::kMaxDepth) return {{}, false};
    switch (plistApi().plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plistApi().plist_get_bool_val(node, &b);
            return {Value(b != 0)};
        }
        case PLIST_UINT: {
            // 64-bit integers are kept as their two's complement; the signed reading is the one stored.
            uint64_t u = 0;
            plistApi().plist_get_uint_val(node, &u);
            return {Value(static_cast<std::int64_t>(u))};
        }
        case PLIST_UID: {
            uint64_t u = 0;
            plistApi().plist_get_uid_val(node, &u);
            // Stored as a plain number: toNode creates no UID nodes, so writing the value again
            // does not restore the kind.
            return {Value(u)};
        }
        case PLIST_REAL: {
            double d = 0;
            plistApi().plist_get_real_val(node, &d);
            return {Value(d)};
        }
        case PLIST_STRING: {
            uint64_t length = 0;
            const char* text = plistApi().plist_get_string_ptr(node, &length);
            // Built from the reported length rather than up to a terminator; a null pointer gives
            // an empty text.
            return {Value(std::string(text ? text : "", text ? length : 0))};
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* bytes = plistApi().plist_get_data_ptr(node, &length);
            return {Value::data(std::string_view(bytes ? bytes : "", bytes ? length : 0))};
        }
        case PLIST_DATE: {
            int32_t sec = 0;
            int32_t usec = 0;
            plistApi().plist_get_date_val(node, &sec, &usec);
            // The library counts from 2001 and Value from 1970, so 0 seconds and 500000
            // microseconds become 978307200.5.
            return {Value::date(kReferenceDateOffset + sec + usec / 1e6)};
        }
        case PLIST_ARRAY: {
            Array items;
            const uint32_t size = plistApi().plist_array_get_size(node);
            items.reserve(size);
            for (uint32_t i = 0; i < size; ++i) {
                Converted item = toValue(plistApi().plist_array_get_item(node, i), depth + 1);
                // One item that cannot be converted fails the whole list; no partial array is
                // returned.
                if (!item.ok) return item;
                items.push_back(std::move(item.value));
            }
            return {Value(std::move(items))};
        }
        case PLIST_DICT: {
            Dictionary entries;
            plist_dict_iter it = nullptr;
            plistApi().plist_dict_new_iter(node, &it);
            Converted result{{}, true};
            for (;;) {
                // Values first, then their key node: the binary reader lets a non-text key through, and
                // asking the library for such a key's text aborts the process.
                plist_t item = nullptr;
                plistApi().plist_dict_next_item(node, it, nullptr, &item);
                if (!item) break;
                const plist_t keyNode = plistApi().plist_dict_item_get_key(item);
                if (!keyNode || plistApi().plist_get_node_type(keyNode) != PLIST_KEY) {
                    result.ok = false;
                    break;
                }
                // The library allocates the key text and the caller owns it, so it is freed below
                // before the failure test can leave the loop.
                char* key = nullptr;
                plistApi().plist_get_key_val(keyNode, &key);
                Converted converted = toValue(item, depth + 1);
                if (converted.ok) entries.set(key ? key : "", std::move(converted.value));
                std::free(key);
                if (!converted.ok) {
                    result.ok = false;
                    break;
                }
            }
            // The iterator belongs to the caller too. The loop leaves by break, never by return,
            // so that this line runs after success and failure alike.
            std::free(it);
            if (result.ok) result.value = Value(std::move(entries));
            return result;
        }
        // Reached by node kinds without a case above, for example a key node standing where a
        // value belongs.
        default: return {{}, false};
    }
}

// A new node for the value, or null (with the reason) when it has no property-list form.
Node toNode(const Value& value, std::string& problem) {
    switch (value.type()) {
        case Value::Type::Bool: return Node(plistApi().plist_new_bool(value.boolValue() ? 1 : 0));
        case Value::Type::Integer: return Node(plistApi().plist_new_uint(static_cast<uint64_t>(value.intValue())));
        case Value::Type::Real: return Node(plistApi().plist_new_real(value.realValue()));
        case Value::Type::String: return Node(plistApi().plist_new_string(value.string().c_str()));
        case Value::Type::Data: {
            const Bytes& bytes = value.bytes();
            return Node(plistApi().plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        }
        case Value::Type::Date: {
            const double sinceReference = value.dateValue() - kReferenceDateOffset;
            // Rounding down keeps the microseconds non-negative for dates before 2001: -0.25
            // becomes second -1 and 750000 microseconds.
            double whole = std::floor(sinceReference);
            double usec = std::round((sinceReference - whole) * 1e6);
            // Rounding can reach a full second: a fraction of 0.9999996 gives 1000000
            // microseconds, which is carried into the seconds.
            if (usec >= 1e6) {
                whole += 1;
                usec = 0;
            }
            // Tested before the casts, because converting a NaN or an out-of-range double to
            // int32_t is undefined. The test follows the carry, which may itself push the second
            // past the limit.
            if (!std::isfinite(whole) || whole < std::numeric_limits<int32_t>::min() ||
                whole > std::numeric_limits<int32_t>::max()) {
                problem = "date out of range";
                return nullptr;
            }
            return Node(plistApi().plist_new_date(static_cast<int32_t>(whole), static_cast<int32_t>(usec)));
        }
        case Value::Type::Array: {
            Node array(plistApi().plist_new_array());
            for (const Value& item : value.arrayValue()) {
                Node child = toNode(item, problem);
                if (!child) return nullptr;
                // The container takes over the child, so the pointer must be released; keeping it
                // would free the child twice. If a later item fails, the array's own Node frees
                // those already attached.
                plistApi().plist_array_append_item(array.get(), child.release());
            }
            return array;
        }
        case Value::Type::Dictionary: {
            Node dict(plistApi().plist_new_dict());
            for (const auto& [key, item] : value.dictionaryValue()) {
                Node child = toNode(item, problem);
                if (!child) return nullptr;
                plistApi().plist_dict_set_item(dict.get(), key.c_str(), child.release());
            }
            return dict;
        }
        // This applies at every level, so a single null inside an array or dictionary makes the
        // whole write fail.
        case Value::Type::Null: problem = "null has no property-list form"; return nullptr;
        case Value::Type::Object: problem = "an object has no property-list form"; return nullptr;
    }
    return nullptr;
}

}  // namespace

// Answers from the Value alone, without building nodes or loading the library. One unsuitable item
// at any depth makes the whole value unsuitable.
bool PropertyList::isPropertyList(const Value& value) {
    switch (value.type()) {
        case Value::Type::Null:
        case Value::Type::Object: return false;
        case Value::Type::Date: {
            const double sinceReference = std::floor(value.dateValue() - kReferenceDateOffset);
            // The upper limit is excluded here though toNode accepts it, because a fraction close
            // to one second may be carried up. Leaving out the last second means that a date
            // passed here is never out of range there.
            return std::isfinite(sinceReference) && sinceReference >= std::numeric_limits<int32_t>::min() &&
                   sinceReference < std::numeric_limits<int32_t>::max();
        }
        case Value::Type::Array:
            for (const Value& item : value.arrayValue()) {
                if (!isPropertyList(item)) return false;
            }
            return true;
        case Value::Type::Dictionary:
            for (const auto& entry : value.dictionaryValue()) {
                if (!isPropertyList(entry.second)) return false;
            }
            return true;
        default: return true;
    }
}

Result<Value> PropertyList::parse(std::string_view bytes) {
    // The library takes 32-bit lengths, so larger input must be refused before the casts below cut
    // its size short.
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) {
        return makeError("fnd.plist", 1, "no property list");
    }
    // Must come before any use of plistApi(), which dereferences the loaded library without a
    // check.
    if (auto loaded = loadPlist(); !loaded)
        return makeError("fnd.plist", 5, loaded.error().message);
    const bool binary = plistApi().plist_is_binary(bytes.data(), static_cast<uint32_t>(bytes.size())) != 0;
    // A false answer also covers a malformed binary trailer, offset or count and an unclosed XML
    // tag, so error 2 does not always mean excessive size.
    if (!(binary ? binaryShapeAllowed(bytes) : xmlShapeAllowed(bytes)))
        return makeError("fnd.plist", 2, "property list nested too deep or too large");
    plist_t root = nullptr;
    plistApi().plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    if (!root) return makeError("fnd.plist", 1, "unreadable property list");
    // Takes over the tree, so that each return below frees it.
    const Node owner(root);
    // Has to run before toValue, which asks the library for the text of dictionary keys.
    if (binary && !binaryTextsHaveNoNul(bytes)) return makeError("fnd.plist", 1, "property list text holds NUL");
    Converted converted = toValue(root, 0);
    if (!converted.ok) return makeError("fnd.plist", 2, "property list nested too deep or of an unknown kind");
    // A member of a local object is not moved implicitly on return; without std::move the whole
    // tree would be copied.
    return std::move(converted.value);
}

Value PropertyList::read(std::string_view bytes) {
    auto result = parse(bytes);
    // The reason for a failure is dropped. Null is not a property-list kind, so a null result
    // still tells failure apart from an empty list.
    return result.ok() ? std::move(result).value() : Value();
}

Result<std::string> PropertyList::write(const Value& value, Format format) {
    if (auto loaded = loadPlist(); !loaded)
        return makeError("fnd.plist", 5, loaded.error().message);
    std::string problem;
    const Node root = toNode(value, problem);
    // The text set by the innermost failing toNode call becomes the error message.
    if (!root) return makeError("fnd.plist", 3, problem);
    char* out = nullptr;
    uint32_t length = 0;
    if (format == Format::Xml) {
        plistApi().plist_to_xml(root.get(), &out, &length);
    } else {
        plistApi().plist_to_bin(root.get(), &out, &length);
    }
    if (!out) return makeError("fnd.plist", 4, "property list could not be written");
    // Copied by length, since binary output may contain zero bytes, and before the library's
    // buffer is handed back to the free function of its own format.
    std::string bytes(out, length);
    if (format == Format::Xml) {
        plistApi().plist_to_xml_free(out);
    } else {
        plistApi().plist_to_bin_free(out);
    }
    return bytes;
}

}  // namespace fnd
