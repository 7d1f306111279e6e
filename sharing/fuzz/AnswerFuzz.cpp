// libFuzzer target: arbitrary service answers through the kit's readers: token answers, Atom person
// entries, Sina error answers and offline-queue item dictionaries (as JSON).
#include "platform/foundation/Json.h"
#include "sharing/OAuth.h"
#include "sharing/PXWDouban.h"
#include "sharing/PXWItem.h"
#include "sharing/PXWSina.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 4) {
    case 0:
        (void)zm::sharing::OAToken::fromHTTPResponseBody(text);
        break;
    case 1:
        (void)zm::sharing::PXWDouban::titleOfEntry(text);
        break;
    case 2:
        (void)zm::sharing::PXWSina::serviceError(std::vector<std::uint8_t>(text.begin(), text.end()));
        break;
    default:
        if (auto item = zm::sharing::PXWItem::itemFromDictionary(fnd::Json::read(text)))
            (void)item->dictionaryRepresentation();
        break;
    }
    return 0;
}
