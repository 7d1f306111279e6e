// libFuzzer target: arbitrary answer texts through every reader of the lottery service's answers.
#include "lottery/service/LotteryParser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const int requestType = data[0] % 40;
    const std::string_view answer(reinterpret_cast<const char*>(data + 1), size - 1);
    (void)zm::lottery::LotteryParser::JsonParser(answer, requestType);
    return 0;
}
