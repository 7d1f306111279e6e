// Property lists arrive in packs and stored files: reading any bytes must answer a value or an error.
#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    auto parsed = fnd::PropertyList::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (parsed && fnd::PropertyList::isPropertyList(*parsed)) {
        (void)fnd::PropertyList::write(*parsed, fnd::PropertyList::Format::Binary);
    }
    return 0;
}
