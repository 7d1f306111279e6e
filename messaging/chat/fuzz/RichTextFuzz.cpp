// A chat message's text, as another person wrote it, through the rich-text parser with the shipped
// emoticon catalogue: the attributed text and the pictures' places must stay within the text.
#include "messaging/chat/YLRichTextParser.h"
#include "platform/foundation/Paths.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace zmfuzz {
extern const char kSourceDir[];
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fnd::Paths::setBundleFolder(std::string(zmfuzz::kSourceDir) + "/resources");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zm::msg::YLRichTextParser parser;
    const auto text = parser.mutableAttributedStringFromString(std::string(reinterpret_cast<const char*>(data), size));
    for (const auto& info : parser.imageInfos())
        if (info.location + info.textFlagLen > text.length())
            std::abort();
    return 0;
}
