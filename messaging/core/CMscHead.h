#pragma once
// The 24-byte header in front of every message on the messaging connection, optionally followed by a
// length-prefixed extension (the sender's login id), then the body. Big-endian:
//   0 magic, 1 version, 2 reserved, 3 cmdtype, 4 encrypt, 5 compress, 6 reserved, 7 lrc,
//   8 seqid, 12 len (bytes after the header, extension part included), 16 cmdid, 20 checksum, 22 flags,
//   24 ext (u32 length + bytes, when flags bit 0 is set).
// lrc makes the XOR of the 24 header bytes 0; it is the only thing a receiver checks.

#include "messaging/core/CPackData.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zm::msg {

class CMscHead : public CPackData {
public:
    static constexpr std::size_t kHeadSize = 24;
    static constexpr std::uint16_t kFlagExtension = 0x0001;

    std::uint8_t magic = 0x88;
    std::uint8_t version = 6;
    std::uint8_t reserved1 = 0;
    std::uint8_t cmdtype = 0;  // 0 sent by the client, 1 an answer, 2 a notification
    std::uint8_t encrypt = 0;  // 1: the body is DES-encrypted with the session key
    std::uint8_t compress = 0;  // 1: the body is in the compressed form
    std::uint8_t reserved2 = 0;
    std::uint8_t lrc = 0;
    std::uint32_t seqid = 0;
    std::uint32_t len = 0;
    std::uint32_t cmdid = 0;
    std::uint16_t checksum = 0;  // body sum after compression, before encryption; never verified
    std::uint16_t flags = 0;
    std::string ext;

    // Replaces `out` by the header and, with flags bit 0, the extension part; the caller appends the
    // body. lrc is computed and stored. On failure `out` is left empty.
    void PackData(std::string& out);
    // Reads a header (and its extension) from the front of `in`: 0; 3 when more bytes are needed; 6 when
    // the LRC does not match (nothing read); 7 on any other failure. After 3 with at least 24 bytes in
    // `in`, the fixed fields hold what was read.
    int UnpackData(std::string_view in);
    // Bytes of the extension part: 4 + ext length with flags bit 0, else 0.
    std::size_t extensionPartSize() const;

    // Sum of the body bytes modulo 65536.
    static std::uint16_t CalcChecksum(std::string_view body);
};

}  // namespace zm::msg
