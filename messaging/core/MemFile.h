#pragma once
// A growable byte buffer with a consumed prefix. Consumed bytes are dropped lazily: the rest is moved
// to the front only when more than 4096 bytes are consumed and the rest is smaller than them, and the
// buffer is emptied when everything past 1024 bytes is consumed, so steady traffic moves no bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace zm::msg {

class MemFile {
public:
    void append(const char* data, std::size_t size);
    void append(std::string_view data) { append(data.data(), data.size()); }
    // The unconsumed bytes.
    std::string_view unconsumed() const { return std::string_view(m_buffer).substr(m_begin); }
    std::size_t size() const { return m_size; }
    // Consumes n bytes; n beyond the unconsumed bytes is a fatal internal error.
    void writedSize(std::size_t n);

private:
    std::size_t m_begin = 0;
    std::string m_buffer;
    std::size_t m_size = 0;
};

}  // namespace zm::msg
