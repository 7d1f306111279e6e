#include "platform/foundation/Json.h"

#include "platform/foundation/NumberParsing.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <exception>

namespace fnd {
namespace {

using JsonLib = nlohmann::json;

// Builds Values straight from the library's event stream, so objects keep their document order. The members
// and elements of the open containers wait on one stack and each container is made at its end with exactly
// their number, so a document's containers are never grown (and their outgrown storage never freed) while it
// is read.
class ValueBuilder final : public nlohmann::json_sax<JsonLib> {
public:
    bool null() override { return add(Value()); }
    bool boolean(bool b) override { return add(Value(b)); }
    bool number_integer(number_integer_t i) override { return add(Value(static_cast<std::int64_t>(i))); }
    bool number_unsigned(number_unsigned_t u) override { return add(Value(static_cast<std::uint64_t>(u))); }
    bool number_float(number_float_t d, const string_t&) override { return add(Value(static_cast<double>(d))); }
    // Copied, not moved: the reader keeps its buffer for the next text, and the copy is exactly as long.
    bool string(string_t& s) override { return add(Value(std::string_view(s))); }
    bool binary(binary_t&) override { return false; }  // not produced by JSON text

    bool start_object(std::size_t) override { return open(true); }
    // The member waits with a null value for the value that follows.
    bool key(string_t& key) override {
        m_pending.emplace_back(key, Value());
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        m_errorPosition = position;
        return false;
    }

    bool tooDeep() const { return m_tooDeep; }
    std::size_t errorPosition() const { return m_errorPosition; }
    Value take() { return std::move(m_root); }

private:
    struct Frame {
        bool object;
        std::size_t first;  // its first member on the pending stack
    };

    bool add(Value v) {
        if (m_frames.empty())
            m_root = std::move(v);
        else if (m_frames.back().object)
            m_pending.back().second = std::move(v);
        else
            m_pending.emplace_back(std::string(), std::move(v));
        return true;
    }

    bool open(bool object) {
        if (m_frames.size() >= static_cast<std::size_t>(Json::kMaxDepth)) {
            m_tooDeep = true;
            return false;
        }
        m_frames.push_back(Frame{object, m_pending.size()});
        return true;
    }

    bool close() {
        const Frame frame = m_frames.back();
        m_frames.pop_back();
        const auto first = m_pending.begin() + static_cast<std::ptrdiff_t>(frame.first);
        Value done;
        if (frame.object) {
            Dictionary members;
            members.reserve(m_pending.size() - frame.first);
            // A repeated key keeps its first place and takes the last value, as set does.
            for (auto it = first; it != m_pending.end(); ++it)
                members.set(it->first, std::move(it->second));
            done = Value(std::move(members));
        } else {
            Array elements;
            elements.reserve(m_pending.size() - frame.first);
            for (auto it = first; it != m_pending.end(); ++it)
                elements.push_back(std::move(it->second));
            done = Value(std::move(elements));
        }
        m_pending.erase(first, m_pending.end());
        return add(std::move(done));
    }

    std::vector<Frame> m_frames;
    std::vector<Dictionary::Entry> m_pending;  // members of the open containers, innermost last
    Value m_root;
    bool m_tooDeep = false;
    std::size_t m_errorPosition = 0;
};

// Length of the valid UTF-8 sequence at text[i], or 0 when the bytes there are not one.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return length;
}

// Appends the UTF-8 sequence at text[i], or U+FFFD for a byte that does not begin one; answers the bytes used.
std::size_t appendUtf8At(std::string_view text, std::size_t i, std::string& out) {
    const std::size_t length = utf8SequenceLength(text, i);
    if (length == 0) {
        out += "\xEF\xBF\xBD";
        return 1;
    }
    out.append(text.substr(i, length));
    return length;
}

// The text with every byte that does not begin a valid UTF-8 sequence replaced by U+FFFD.
std::string withValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) i += appendUtf8At(text, i, out);
    return out;
}

Result<Value> parseWith(std::string_view text, bool strict) {
    ValueBuilder builder;
    bool ok = false;
    try {
        ok = JsonLib::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, strict,
                                !strict);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        if (builder.tooDeep()) return makeError("fnd.json", 2, "JSON nested deeper than the limit");
        return makeError("fnd.json", 1, "malformed JSON at byte " + std::to_string(builder.errorPosition()));
    }
    return builder.take();
}

void writeString(std::string_view text, std::string& out) {
    static const char* const kHex = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            i += appendUtf8At(text, i, out);
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
}

void writeValue(const Value& value, std::string& out) {
    switch (value.type()) {
        case Value::Type::Bool: out += value.boolValue() ? "true" : "false"; return;
        case Value::Type::Integer: out += std::to_string(value.intValue()); return;
        case Value::Type::Real: {
            const double d = value.realValue();
            if (!std::isfinite(d)) {
                out += "null";
                return;
            }
            const std::string text = shortestDouble(d);
            out += text;
            if (text.find_first_of(".e") == std::string::npos) out += ".0";
            return;
        }
        case Value::Type::String: writeString(value.string(), out); return;
        case Value::Type::Array: {
            out += '[';
            bool first = true;
            for (const Value& item : value.arrayValue()) {
                if (!first) out += ',';
                first = false;
                writeValue(item, out);
            }
            out += ']';
            return;
        }
        case Value::Type::Dictionary: {
            out += '{';
            bool first = true;
            for (const auto& [key, item] : value.dictionaryValue()) {
                if (!first) out += ',';
                first = false;
                writeString(key, out);
                out += ':';
                writeValue(item, out);
            }
            out += '}';
            return;
        }
        case Value::Type::Null:
        case Value::Type::Data:
        case Value::Type::Date:
        case Value::Type::Object: out += "null"; return;
    }
}

}  // namespace

Result<Value> Json::parse(std::string_view text) { return parseWith(text, true); }

Result<Value> Json::parseLenient(std::string_view text) { return parseWith(withValidUtf8(text), false); }

Value Json::read(std::string_view text) {
    auto result = parse(text);
    return result.ok() ? std::move(result).value() : Value();
}

std::string Json::write(const Value& value) {
    std::string out;
    writeValue(value, out);
    return out;
}

}  // namespace fnd
