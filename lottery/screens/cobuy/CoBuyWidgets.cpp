#include "lottery/screens/cobuy/CoBuyWidgets.h"

#include "platform/foundation/StringFormat.h"

#include <algorithm>

namespace zm::lottery {
namespace {

bool allDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

int ShareFieldEdit::value() const {
    // Longer than nine digits cannot be a share count of a field capped at its plan's shares.
    return text.empty() || text.size() > 9 ? 0 : std::stoi(text);
}

ShareFieldEdit shareFieldEdit(const std::string& current, fnd::TextRange range, const std::string& replacement,
                              int max) {
    std::u16string text = fnd::toUtf16(current);
    if (range.location > text.size())
        return {false, current};
    range.length = std::min(range.length, text.size() - range.location);
    if (!allDigits(replacement) || (!replacement.empty() && replacement != "0" && replacement.find_first_not_of('0') == std::string::npos))
        return {false, current};
    text.replace(range.location, range.length, fnd::toUtf16(replacement));
    ShareFieldEdit edit{true, fnd::fromUtf16(text)};
    if (replacement.empty())
        return edit;  // a deletion
    if (edit.text.front() == '0')
        return {false, current};  // no leading "0" (and none typed into an empty field)
    if (edit.text.size() > 9 || edit.value() > max)
        return {false, std::to_string(max)};
    return edit;
}

std::string shareAmountText(int count, double perFee) {
    return fnd::stringWithFormat("%0.2f元", count * perFee / 100);
}

}  // namespace zm::lottery
