/*
 * Writes and reads the message header by lending the caller's buffer to the base class and
 * streaming the fields through it, in the same order both ways, with the loan ended on success and
 * on bad_alloc alike.
 */
#include "messaging/core/CMscHead.h"

#include <new>

namespace zm::msg {

void CMscHead::PackData(std::string& out) {
    out.clear();
    try {
        out.reserve(kHeadSize + extensionPartSize());
        lendOutput(out);
        // Must be zero while the bytes are XORed: magic 0x88 and version 6 with all else 0 give
        // 0x8e, which is then patched into byte 7.
        lrc = 0;
        *this << magic << version << reserved1 << cmdtype << encrypt << compress << reserved2 << lrc;
        *this << seqid << len << cmdid << checksum << flags;
        if (flags & kFlagExtension)
            *this << ext;
        lrc = *CalcLrc(out, kHeadSize);
        out[7] = static_cast<char>(lrc);
    } catch (const std::bad_alloc&) {
        out.clear();
    }
    releaseOutput();
}

int CMscHead::UnpackData(std::string_view in) {
    // Checked before any field is read, so a short or corrupt header leaves the object as it was.
    const auto check = CalcLrc(in, kHeadSize);
    if (!check)
        return kPackShort;
    if (*check != 0)
        return kPackBadCode;
    int result = kPackOk;
    try {
        lendInput(in);
        *this >> magic >> version >> reserved1 >> cmdtype >> encrypt >> compress >> reserved2 >> lrc;
        *this >> seqid >> len >> cmdid >> checksum >> flags;
        // An old extension must not survive when the new header has none.
        ext.clear();
        if (flags & kFlagExtension)
            *this >> ext;
        result = error();
    } catch (const std::bad_alloc&) {
        result = kPackFailed;
    }
    releaseInput();
    return result;
}

std::size_t CMscHead::extensionPartSize() const { return (flags & kFlagExtension) ? 4 + ext.size() : 0; }

std::uint16_t CMscHead::CalcChecksum(std::string_view body) {
    std::uint32_t sum = 0;
    for (char c : body)
        sum += static_cast<unsigned char>(c);
    return static_cast<std::uint16_t>(sum);
}

}  // namespace zm::msg
