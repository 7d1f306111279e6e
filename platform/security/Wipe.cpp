#include "platform/security/Wipe.h"

#include <string.h>

namespace sec {

// The C library's own wipe: no compiler removes it as a dead store.
void wipe(void* data, std::size_t size) {
    if (size > 0)
        explicit_bzero(data, size);
}

void wipe(Bytes& bytes) { wipe(bytes.data(), bytes.size()); }

void wipe(std::string& text) { wipe(text.data(), text.size()); }

}  // namespace sec
