#include "platform/foundation/Heap.h"

#include <malloc.h>

namespace fnd {
namespace {

// Above the largest page a screen builds (a 4,000-row document peaks near 40 MB, most of it in pieces
// below the heap's top).
constexpr int kKeptTopBytes = 32 * 1024 * 1024;

}  // namespace

void keepFreedHeapForReuse() {
    mallopt(M_TRIM_THRESHOLD, kKeptTopBytes);
    // Small blocks merge with their neighbours when freed: the deferred bulk merge walked a large page's
    // memory once more after it had left the cache.
    mallopt(M_MXFAST, 0);
}

}  // namespace fnd
