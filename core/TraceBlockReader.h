#pragma once
// Reads what the trace store writes: the blocks of a store file, and an upload package (CRC-16/ARC over
// the file contents, then the contents). This is the upload service's side of the format; the sandbox
// checks uploads with it and the tests read the store back with it.
//
// Every length is checked against the bytes left and the block limits before anything is allocated or
// inflated; a damaged, truncated or trailing part makes the whole input an error.

#include "platform/foundation/Result.h"
#include "platform/security/Bytes.h"

#include <string>
#include <vector>

namespace zm {

inline constexpr const char* kTraceErrorDomain = "zm.trace";

struct TraceBlock {
    std::string systemInformation;
    std::vector<std::string> records;
};

// The blocks of a store file, in order.
fnd::Result<std::vector<TraceBlock>> readTraceBlocks(sec::ByteView contents, sec::ByteView dictionary);
// The length of the longest start of contents made of whole, readable blocks: where a store file damaged
// after that point is cut back to.
std::size_t traceReadablePrefix(sec::ByteView contents, sec::ByteView dictionary);
// Checks the package's checksum (its first 4 bytes: 0, 0 and the big-endian CRC) and reads its blocks.
fnd::Result<std::vector<TraceBlock>> readTracePackage(sec::ByteView package, sec::ByteView dictionary);

}  // namespace zm
