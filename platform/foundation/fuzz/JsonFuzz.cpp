// JSON answers come from the network: reading any bytes must answer a value or an error, and whatever
// is read must write and read back to the same value.
#include "platform/foundation/Json.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = fnd::Json::parse(text);
    if (!parsed) return 0;
    const std::string written = fnd::Json::write(*parsed);
    if (fnd::Json::write(fnd::Json::read(written)) != written) std::abort();
    return 0;
}
