/*
 * Normalises a typed short code, asks the server what it stands for and hands the delegate a built
 * controller or null. The code has to be set before convertToController, which checks its form and
 * sends one request naming two handlers by selector. Both handlers end in responseToDelegate, so a
 * request that comes back, good or bad, gives the delegate one answer. The delegate is held weakly
 * and may be gone by then.
 */
#include "shell/router/ZumcodeConvertUtility.h"

#include "core/RYXRequest.h"
#include "models/ZMZumCodeDetail.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/StringUtils.h"
#include "platform/runtime/ClassDescription.h"
#include "shell/router/ZMURLRecognizeHelper.h"
#include "shell/tabs/NamedScreens.h"

#include <algorithm>

namespace zm {

rt::Ref<ZumcodeConvertUtility> ZumcodeConvertUtility::utilityWithZumcode(const std::string& code) {
    auto utility = create();
    utility->initWithZumcode(code);
    return utility;
}

void ZumcodeConvertUtility::initWithZumcode(const std::string& code) {
    std::string text = fnd::trimWhitespaceAndNewlines(code);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
    // Both lengths are 9 only for pure ASCII, so the byte-wise split can't cut a character in two:
    // "t12345678" becomes "T12-345678".
    if (fnd::utf16Length(text) == 9 && text.size() == 9)
        text = text.substr(0, 3) + "-" + text.substr(3);
    m_zumcode = std::move(text);
}

bool ZumcodeConvertUtility::isValidZumcodeFormat() const {
    if (m_zumcode.size() != 10 || m_zumcode[0] != 'T' || m_zumcode[3] != '-')
        return false;
    // Trimming digits from both ends leaves just "-" when the other eight characters are digits;
    // "T1A-345678" leaves "A-" and fails.
    return fnd::trimCharacters(m_zumcode.substr(1), "01234567890") == "-";
}

// True means only that the request went out; the result comes later through the delegate. On false
// the delegate hears nothing, so the caller has to handle that case.
bool ZumcodeConvertUtility::convertToController() {
    if (!isValidZumcodeFormat())
        return false;
    auto request = RYXRequest::requestWithMethod(kZumcodeApi);
    request->addParamForKey(m_zumcode, "zum_code");
    // shared_from_this needs an object already owned by a shared pointer, as create() makes it.
    request->setDelegate(shared_from_this());
    request->setRequestDidFinishSelector("zumcodeRequestSuccess:");
    request->setRequestDidFailedSelector("zmRequestFailed:");
    request->sendRequest();
    return true;
}

void ZumcodeConvertUtility::zumcodeRequestSuccess(rt::Ref<RYXRequest> request) {
    // A null request gives an empty value, which takes the same path as an answer without a detail
    // dictionary.
    const fnd::Value json = request ? request->responseJSON()["zum_code_detail"] : fnd::Value();
    if (!json.isDictionary()) {
        responseToDelegate(nullptr);
        return;
    }
    auto detail = ZMModel::modelWithJSON<ZMZumCodeDetail>(json);
    if (!detail || detail->isOverdue()) {
        responseToDelegate(nullptr);
        return;
    }
    switch (detail->zumcodeType()) {
    case 9:
        responseToDelegate(detail->direct_url().empty() ? nullptr
                                                        : ZMURLRecognizeHelper::controllerForUrl(detail->direct_url()));
        return;
    case 1:
        // The item screen itself checks the id; a code whose item is gone opens nothing.
        responseToDelegate(detail->item_id().empty() || !detail->isItemValid()
                               ? nullptr
                               : ZMURLRecognizeHelper::auctionControllerForItemId(detail->item_id(), {}));
        return;
    default:
        // Shop codes (2) open nothing yet either; the delegate is told so instead of waiting.
        responseToDelegate(nullptr);
        return;
    }
}

void ZumcodeConvertUtility::zmRequestFailed(rt::Ref<RYXRequest>) { responseToDelegate(nullptr); }

void ZumcodeConvertUtility::shopInfoRequestSuccess(rt::Ref<RYXRequest>) {}

void ZumcodeConvertUtility::responseToDelegate(const ui::Ref<ui::ViewController>& controller) {
    // Captures copies rather than this, so a posted call still works after the utility is gone;
    // the delegate is locked only when the call runs.
    auto tell = [delegate = m_delegate, controller] {
        if (auto target = delegate.lock())
            target->zumcodeConvertedToController(controller);
    };
    auto& loop = fnd::MainLoop::main();
    if (loop.isMainThread())
        tell();
    else
        loop.post(tell);
}

void ZumcodeConvertUtility::describeClass(rt::ClassDescription<ZumcodeConvertUtility>& d) {
    // The selector names must match the strings given to the request in convertToController.
    d.add("zumcode", &ZumcodeConvertUtility::m_zumcode)
        .method("zumcodeRequestSuccess:", &ZumcodeConvertUtility::zumcodeRequestSuccess)
        .method("zmRequestFailed:", &ZumcodeConvertUtility::zmRequestFailed)
        .method("shopInfoRequestSuccess:", &ZumcodeConvertUtility::shopInfoRequestSuccess);
}

}  // namespace zm
