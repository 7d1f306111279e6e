/*
 * Appends at the end of one string and consumes from its front by advancing an offset, keeping
 * m_size equal to the bytes past m_begin.
 */
#include "messaging/core/MemFile.h"

#include "platform/foundation/Log.h"

#include <cstdlib>

namespace zm::msg {

namespace {
constexpr fnd::Logger kMemFileLog{"msg.net"};
}  // namespace

void MemFile::append(const char* data, std::size_t size) {
    if (m_buffer.capacity() < 256)
        m_buffer.reserve(m_buffer.size() + 256);
    m_buffer.append(data, size);
    m_size += size;
}

void MemFile::writedSize(std::size_t n) {
    if (m_begin + n > m_buffer.size()) {
        kMemFileLog.error("fatal: wsize+m_begin<=tmpsize");
        std::abort();
    }
    m_begin += n;
    // With 5000 of 6000 bytes consumed, the remaining 1000 move to the front; with 5000 of 12000,
    // the 7000 stay.
    if (m_begin > 4096 && m_buffer.size() - m_begin < m_begin) {
        m_buffer.erase(0, m_begin);
        m_begin = 0;
    }
    m_size -= n;
    if (m_size == 0 && m_begin > 1024) {
        m_buffer.clear();
        m_begin = 0;
    }
}

}  // namespace zm::msg
