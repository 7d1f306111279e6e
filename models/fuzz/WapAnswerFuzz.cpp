// Feeds arbitrary text to the reading of the WAP search pages' answers: the backslash repair, then the
// navigation normalisation of whatever JSON object comes out.
#include "models/KGWSearchRequest.h"
#include "models/KGWSmartNavigationRequest.h"
#include "platform/foundation/Json.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const fnd::Value answer = fnd::Json::read(zm::KGWSearchRequest::repairedWapText(text));
    if (answer.isDictionary())
        (void)zm::KGWSmartNavigationRequest::normalisedNavigation(answer["data"].isDictionary() ? answer["data"] : answer);
    return 0;
}
