#include "core/DataBase64.h"

#include "platform/security/Encoding.h"

#include <array>
#include <cstdint>

namespace zm {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> makeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    for (auto& entry : table)
        entry = -1;
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}

constexpr auto kDecodeTable = makeDecodeTable();

}  // namespace

std::string base64EncodedString(sec::ByteView data) { return sec::base64EncodeWithLineBreaks(data); }

sec::Bytes dataFromBase64String(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) > 0x7F)
            return {};
    }
    sec::Bytes bytes;
    bytes.reserve(text.size() / 4 * 3 + 3);
    std::uint32_t group = 0;
    int count = 0;
    for (char c : text) {
        const std::int8_t sextet = kDecodeTable[static_cast<unsigned char>(c)];
        if (sextet < 0)
            continue;
        group = (group << 6) | static_cast<std::uint32_t>(sextet);
        if (++count == 4) {
            bytes.push_back(static_cast<std::uint8_t>(group >> 16));
            bytes.push_back(static_cast<std::uint8_t>(group >> 8));
            bytes.push_back(static_cast<std::uint8_t>(group));
            group = 0;
            count = 0;
        }
    }
    // A final group of n characters gives n - 1 bytes.
    if (count > 1) {
        group <<= 6 * (4 - count);
        for (int i = 0; i < count - 1; ++i)
            bytes.push_back(static_cast<std::uint8_t>(group >> (16 - 8 * i)));
    }
    return bytes;
}

}  // namespace zm
