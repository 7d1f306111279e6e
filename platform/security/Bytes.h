#pragma once
// Byte strings of the security module, and a read-only view that takes bytes or text alike.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sec {

using Bytes = std::vector<std::uint8_t>;

// A non-owning view of bytes. Text converts implicitly (its UTF-8 bytes), so digests and ciphers take
// either without copies or overloads.
class ByteView {
public:
    ByteView() = default;
    ByteView(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    ByteView(const Bytes& bytes) : m_data(bytes.data()), m_size(bytes.size()) {}
    ByteView(std::span<const std::uint8_t> bytes) : m_data(bytes.data()), m_size(bytes.size()) {}
    ByteView(std::string_view text)
        : m_data(reinterpret_cast<const std::uint8_t*>(text.data())), m_size(text.size()) {}
    ByteView(const std::string& text) : ByteView(std::string_view(text)) {}
    ByteView(const char* text) : ByteView(std::string_view(text)) {}

    const std::uint8_t* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const std::uint8_t* begin() const { return m_data; }
    const std::uint8_t* end() const { return m_data + m_size; }

private:
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
};

inline Bytes toBytes(ByteView view) { return Bytes(view.begin(), view.end()); }
inline std::string toString(ByteView view) { return std::string(view.begin(), view.end()); }

}  // namespace sec
