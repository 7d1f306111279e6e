/*
 * Decodes store files and upload packages front to back: a block's header is checked, its stream
 * inflated, and the plain bytes split into system information and records. One offset runs through
 * the loops and moves only after a block has passed every check, which lets the prefix search stop
 * at the end of the last readable block. Failures travel up as error results in a single domain.
 */
#include "core/TraceBlockReader.h"

#include "core/TraceFormat.h"
#include "platform/security/Checksum.h"

#include <zlib.h>

namespace zm {
namespace {

enum TraceErrorCode { kTruncated = 1, kTooLarge, kBadStream, kBadChecksum, kBadPlainPart };

fnd::Error traceError(int code, std::string message) {
    return fnd::Error{kTraceErrorDomain, code, std::move(message)};
}

fnd::Result<sec::Bytes> inflateBlock(sec::ByteView stream, std::size_t plainSize, sec::ByteView dictionary) {
    sec::Bytes plain(plainSize);
    z_stream z{};
    // Window bits of 15 select the zlib wrapper, whose header can announce a preset dictionary and
    // whose trailer carries a checksum of the plain bytes.
    if (inflateInit2(&z, 15) != Z_OK)
        return traceError(kBadStream, "inflate cannot start");
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = plain.data();
    z.avail_out = static_cast<uInt>(plain.size());
    int result = inflate(&z, Z_FINISH);
    // A stream made with a dictionary stops here once, after its header. zlib compares the
    // dictionary with the checksum in that header, so a wrong one leaves result at an error and
    // the block is refused below.
    if (result == Z_NEED_DICT) {
        result = inflateSetDictionary(&z, dictionary.data(), static_cast<uInt>(dictionary.size()));
        if (result == Z_OK)
            result = inflate(&z, Z_FINISH);
    }
    // The buffer has exactly the announced size, so a longer stream cannot reach its end, a
    // shorter one fails the total_out test, and leftover input fails the last.
    const bool whole = result == Z_STREAM_END && z.total_out == plainSize && z.avail_in == 0;
    inflateEnd(&z);
    if (!whole)
        return traceError(kBadStream, "block stream does not inflate to its plain length");
    return plain;
}

fnd::Result<TraceBlock> parsePlainPart(const sec::Bytes& plain) {
    if (plain.size() < 4)
        return traceError(kBadPlainPart, "plain part shorter than its header");
    const std::size_t infoSize = trace::loadBigEndian32(plain.data());
    // The size is at least 4 here, so the subtraction cannot wrap. With 20 plain bytes and 10 of
    // system information, records start at offset 14.
    if (infoSize > plain.size() - 4)
        return traceError(kBadPlainPart, "system information beyond the plain part");
    TraceBlock block;
    block.systemInformation.assign(plain.begin() + 4, plain.begin() + 4 + static_cast<std::ptrdiff_t>(infoSize));
    std::size_t at = 4 + infoSize;
    while (at < plain.size()) {
        if (plain.size() - at < 4)
            return traceError(kBadPlainPart, "record length cut short");
        const std::size_t length = trace::loadBigEndian32(plain.data() + at);
        at += 4;
        // Comparing with the bytes left, instead of adding length to at, avoids any overflow from
        // a huge length.
        if (length > plain.size() - at)
            return traceError(kBadPlainPart, "record beyond the plain part");
        block.records.emplace_back(plain.begin() + static_cast<std::ptrdiff_t>(at),
                                   plain.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    }
    return block;
}

// The block at `at`, which moves past it.
fnd::Result<TraceBlock> readBlockAt(sec::ByteView contents, std::size_t& at, sec::ByteView dictionary) {
    // Callers keep at within contents, which this subtraction relies on.
    if (contents.size() - at < trace::kBlockHeaderSize)
        return traceError(kTruncated, "block header cut short");
    const std::size_t plainSize = trace::loadBigEndian32(contents.data() + at);
    const std::size_t streamSize = trace::loadBigEndian32(contents.data() + at + 4);
    const std::size_t stream = at + trace::kBlockHeaderSize;
    // The limit is 2048 + 10240 + 4 = 12292 bytes and is tested before the buffer is allocated.
    // Zero is refused too, as even an empty plain part needs its 4-byte length.
    if (plainSize > trace::kMaxPlainSize || plainSize == 0)
        return traceError(kTooLarge, "plain part beyond the block limit");
    if (streamSize > contents.size() - stream)
        return traceError(kTruncated, "block stream cut short");
    auto plain = inflateBlock(sec::ByteView(contents.data() + stream, streamSize), plainSize, dictionary);
    if (!plain)
        return plain.error();
    auto block = parsePlainPart(*plain);
    if (block)
        at = stream + streamSize;
    return block;
}

}  // namespace

fnd::Result<std::vector<TraceBlock>> readTraceBlocks(sec::ByteView contents, sec::ByteView dictionary) {
    std::vector<TraceBlock> blocks;
    std::size_t at = 0;
    // Each good block moves at by at least its 8-byte header, so the loop ends.
    while (at < contents.size()) {
        auto block = readBlockAt(contents, at, dictionary);
        if (!block)
            return block.error();
        blocks.push_back(std::move(*block));
    }
    return blocks;
}

std::size_t traceReadablePrefix(sec::ByteView contents, sec::ByteView dictionary) {
    std::size_t at = 0;
    // The body is empty because readBlockAt itself advances at. Blocks are decoded in full, so one
    // that inflates but holds a bad record length also ends the prefix.
    while (at < contents.size() && readBlockAt(contents, at, dictionary).ok()) {
    }
    return at;
}

fnd::Result<std::vector<TraceBlock>> readTracePackage(sec::ByteView package, sec::ByteView dictionary) {
    if (package.size() < 4)
        return traceError(kTruncated, "package shorter than its checksum");
    const sec::ByteView contents(package.data() + 4, package.size() - 4);
    // The whole 32-bit word is compared with a 16-bit CRC, so its two upper bytes must be zero.
    // Four zero bytes alone form a valid package with no blocks, since this CRC of nothing is 0.
    if (trace::loadBigEndian32(package.data()) != sec::crc16Arc(contents))
        return traceError(kBadChecksum, "package checksum does not match");
    return readTraceBlocks(contents, dictionary);
}

}  // namespace zm
