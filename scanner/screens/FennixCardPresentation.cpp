// The scanner's frame loop, its hand-over of found codes, the QR lookup, and the presentation of cards
// with their history records.

#include "scanner/screens/fennixViewController.h"

#include "scanner/engine/ScanResult.h"
#include "scanner/engine/ZMImage.h"
#include "scanner/engine/ZMImageScanner.h"
#include "scanner/lookups/ScanLookups.h"
#include "scanner/screens/rlBarcodeViewController.h"
#include "scanner/screens/rlGlobalFunction.h"
#include "scanner/screens/rlStateView.h"
#include "scanner/screens/rlStyleCards.h"
#include "scanner/styles/rlGlobalStyle.h"

#include "core/KGWRequest.h"
#include "core/PlugInManager.h"
#include "core/ZMMemoryCache.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"
#include "platform/media/SampleBuffer.h"
#include "platform/media/SystemSound.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ProgressHUD.h"


namespace zm {
namespace {

// The way from the camera queue to the screen's own methods, which belong on the main loop. The
// posted step holds the screen weakly and locks it only when it runs: a screen that has gone by
// then is skipped, and one still there is kept alive until the step returns.
void onScreen(const std::weak_ptr<fennixViewController>& screen, void (fennixViewController::*step)()) {
    fnd::MainLoop::main().post([screen, step] {
        if (auto alive = screen.lock())
            ((*alive).*step)();
    });
}

std::string nowStamp() {
    return fnd::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(fnd::Date::now());
}

// The history record of a card; none for the cards that are not remembered.
rt::Ref<FennixResult> recordForCard(rlBaseFloatViewController& card, const std::string& scanned) {
    const fnd::Value& data = card.dataDict();
    // A null record tells timeToShowFromHistory to show the card without saving anything or giving
    // it a record.
    if (dynamic_cast<rlBarcodeErrorViewController*>(&card))
        return nullptr;
    // The keyword would be the record's title, so a barcode card without one leaves no nameless
    // entry in the history.
    if (dynamic_cast<rlBarcodeViewController*>(&card) && data["keyword"].stringValue().empty())
        return nullptr;
    auto record = FennixResult::create();
    record->timeStamp = nowStamp();
    // The scanned text is the default. A link card replaces it with its own link further down, and
    // saveQRCodeResult builds the history key from whatever stands here at the end.
    record->originalString = scanned;
    // Must be called after imageURL is set, because it looks at that field: a bundled picture is
    // used only when the card brought no address for one.
    auto placeholder = [&](const char* picture) {
        if (record->imageURL.empty())
            record->image = rlGlobalFunction::bundleImageNamed(picture);
    };
    if (dynamic_cast<rlBarcodeViewController*>(&card)) {
        record->resultType = kFennixResultBarcode;
        record->resultString = data["keyword"].stringValue();
        record->imageURL = data["pic"].stringValue();
        record->onlinePrice = data["online"].stringValue();
        record->offlinePrice = data["offline"].stringValue();
        placeholder("goods_icon");
    } else if (dynamic_cast<rlStyleViewController10*>(&card)) {
        // The title is a fixed word; the text itself stays in originalString.
        record->resultType = kFennixResultText;
        record->resultString = "文本";
        record->image = rlGlobalFunction::bundleImageNamed("text_icon");
    } else if (dynamic_cast<rlStyleViewController12*>(&card)) {
        record->resultString = data["title"].stringValue();
        if (record->resultString.empty())
            record->resultString = "网址内容";
        // Set before the type is chosen below, since the check of the link reads originalString.
        // The card's link may differ from the scanned text.
        record->originalString = data["link"].stringValue();
        record->imageURL = data["icon"].stringValue();
        placeholder("internet_icon");
        record->resultType = rlGlobalFunction::canOpenURLSafely(record->originalString) ? kFennixResultSafeLink
                                                                                         : kFennixResultUnsafeLink;
        // A description beginning with "shop:" turns the link into a shop record, whatever the
        // link check said. For "shop:123nick:abc" the prefix is cut off, "nick:" is found at
        // position 3, the nick becomes "abc" and the seller id "123". Without "nick:" all the rest
        // is the seller id.
        const std::string description = data["description"].stringValue();
        if (fnd::hasPrefix(description, "shop:")) {
            record->resultType = kFennixResultShop;
            std::string seller = description.substr(5);
            if (const auto nick = seller.find("nick:"); nick != std::string::npos) {
                // The nick is copied out before the resize below cuts it off. The 5 is the length
                // of "nick:".
                record->sellerNicker = seller.substr(nick + 5);
                seller.resize(nick);
            }
            record->sellerId = seller;
        }
    } else if (dynamic_cast<rlStyleViewController13*>(&card)) {
        record->resultType = kFennixResultItem;
        record->itemId = data["nid"].asInt();
        record->imageURL = data["pic"].stringValue();
        record->resultString = data["title"].stringValue();
        placeholder("goods_icon");
    } else if (dynamic_cast<rlStyleViewController14*>(&card)) {
        record->resultType = kFennixResultShop;
        record->imageURL = data["pic"].stringValue();
        record->resultString = data["title"].stringValue();
        record->sellerId = data["sellerid"].stringValue();
        record->sellerNicker = data["nick"].stringValue();
        placeholder("shop_icon");
    } else {
        // Any other kind of card is remembered as text, with the scanned text as its title.
        record->resultType = kFennixResultText;
        record->resultString = record->originalString;
    }
    return record;
}

}  // namespace

// --- the frame loop (camera queue) ---

const ZMSymbol* firstSymbolWithData(const ZMSymbolSet& symbols) {
    // Symbols without data are passed over, so an empty first symbol does not hide a readable
    // second one. The result points into the set and is good only as long as the set is.
    for (const ZMSymbol& symbol : symbols)
        if (!symbol.data().empty())
            return &symbol;
    return nullptr;
}

// Holds the engine's scanner behind a pointer, so one scanner serves all frames of a loop.
struct fennixFrameLoop::Scanner {
    ZMImageScanner imageScanner;
};

// The condition is shared with the screen's side, while the screen is held weakly, so the frame
// loop does not keep it alive.
fennixFrameLoop::fennixFrameLoop(std::shared_ptr<FennixScanCondition> condition, std::weak_ptr<fennixViewController> screen)
    : m_condition(std::move(condition)), m_screen(std::move(screen)), m_scanner(std::make_unique<Scanner>()) {}

// Defined here, where Scanner is complete; the unique_ptr needs the full type to delete it.
fennixFrameLoop::~fennixFrameLoop() = default;

void fennixFrameLoop::processPreview(const media::SampleBuffer& sample) {
    // A first test that spares the scan while frames are to be dropped. It does not claim
    // anything: bCapturing is tested again under the lock before a code is taken.
    if (m_condition->dropsFrames())
        return;
    const media::FrameView frame = sample.frame();
    int found = 0;
    if (frame.isValid() && frame.format == media::PixelFormat::BGRA32) {
        // The last row is counted without its padding, since the buffer may end right after its
        // pixels. For 640 x 480 with a stride of 2688 that is 2688 * 479 + 640 * 4 = 1290112
        // bytes, not 2688 * 480 = 1290240.
        const std::size_t bytes = static_cast<std::size_t>(frame.rowStride) * static_cast<std::size_t>(frame.height - 1) +
                                  static_cast<std::size_t>(frame.width) * 4;
        // The span only refers to the frame's memory, and the image is given the picture by
        // address, so the sample and the picture must both last until the scan is done.
        const ZMPicture picture{std::span<const uint8_t>(frame.data, bytes), frame.rowStride};
        const ZMImage image(&picture, static_cast<float>(frame.width), static_cast<float>(frame.height));
        found = m_scanner->imageScanner.scanImage(&image);
    }
    // These stay empty for an invalid frame, another pixel format or a scan without a result. Such
    // a frame then counts as fruitless below.
    std::string text;
    int type = ScanResult::kNothing;
    if (found > 0 && m_scanner->imageScanner.results()) {
        if (const ZMSymbol* symbol = firstSymbolWithData(*m_scanner->imageScanner.results())) {
            text = symbol->data();
            type = symbol->type();
        }
    }
    bool handedOn = false;
    if (!text.empty() && (type == ScanResult::kLinear || type == ScanResult::kQRCode)) {
        // The test and the changes happen under one lock, so the text, bCapturing and the found
        // flag always change together. While bCapturing is set a later frame cannot replace the
        // text that the main loop is about to read.
        const bool taken = m_condition->withLock([&](FennixScanFlags& flags, std::string& productStr) {
            if (flags.bCapturing)
                return false;
            productStr = text;
            flags.bCapturing = true;
            (type == ScanResult::kLinear ? flags.bFoundBarCode : flags.bFoundQR) = true;
            return true;
        });
        if (taken) {
            const bool network = net::Reachability::reachabilityForInternetConnection()->isReachable();
            // A QR text that is no URL needs no lookup, so it is shown even without a network.
            // Linear codes and URLs go on only when the network can be reached.
            if (type == ScanResult::kQRCode && !rlGlobalFunction::isURLString(text)) {
                onScreen(m_screen, &fennixViewController::foundText);
                handedOn = true;
            } else if (network) {
                onScreen(m_screen, type == ScanResult::kLinear ? &fennixViewController::foundBarcode
                                                               : &fennixViewController::foundLink);
                handedOn = true;
            } else {
                // handedOn stays false here, so this frame also counts towards the refocus.
                onScreen(m_screen, &fennixViewController::foundWithoutNetwork);
            }
        }
    }
    // The count is left as it stands when a code is handed on; only reaching the limit sets it
    // back to 0.
    if (handedOn)
        return;
    if (++m_fruitlessFrames >= kFruitlessFramesBeforeRefocus) {
        m_fruitlessFrames = 0;
        // The pause starts before the next frame is tested; its timer is set on the main loop.
        m_condition->withLock([](FennixScanFlags& flags, std::string&) { flags.bCapturing = true; });
        onScreen(m_screen, &fennixViewController::startTimer2);
    }
}

// --- found codes (main loop) ---

void fennixViewController::playBeep() {
    // An id of 0 means that there is no sound to play.
    if (m_soundID != 0)
        media::SystemSounds::shared().play(m_soundID);
}

void fennixViewController::showScanFrame(bool shown) {
    if (m_barCodeParent)
        m_barCodeParent->setHidden(!shown);
}

// Runs on the main loop after the frame loop has stored the text and set bCapturing. The scan
// frame stays hidden until a path such as showUnsupported or dismissToRoot shows it again.
void fennixViewController::foundBarcode() {
    playBeep();
    rlStateView::sharedInst()->showStateView();
    showScanFrame(false);
    showBarcodeControllerFromHistorySuperViewHistoryData(productStr(), false, m_videoPreviewView, nullptr);
}

// The one found code that needs no lookup: the card is filled from the scanned text here and goes
// straight to timeToShowFromHistory.
void fennixViewController::foundText() {
    ui::ProgressHUD::hideHUDForView(*view(), true);
    playBeep();
    rlStateView::sharedInst()->showStateView();
    showScanFrame(false);
    auto card = makeScanCard(ScanCardKind::Text);
    card->setType(rlBaseFloatViewController::kTypeGivenData);
    card->setDataDict(fnd::Value::dictionary({{"cardNo", 31}, {"content", fnd::Value(productStr())}}));
    card->setParentVC(self());
    // The card is presented in a later turn of the main loop. The post keeps the card but not the
    // screen, so if the screen goes first the card is dropped with it.
    fnd::MainLoop::main().post([weak = ui::Weak<fennixViewController>(selfScanner()), card] {
        if (auto screen = weak.lock())
            screen->timeToShowFromHistory(card, false);
    });
}

void fennixViewController::foundLink() {
    playBeep();
    rlStateView::sharedInst()->showStateView();
    showScanFrame(false);
    showQRControllerFromHistorySuperViewHistoryData(productStr(), false, m_videoPreviewView, nullptr);
}

// Neither the state view nor the hidden scan frame comes into play here, as no card will follow.
// The result of the check is not needed: the frame loop has already found the network out of
// reach.
void fennixViewController::foundWithoutNetwork() {
    playBeep();
    (void)checkIfHasNetwork(view());
    startTimer1();
}

// --- lookups ---

void fennixViewController::showBarcodeControllerFromHistorySuperViewHistoryData(const std::string& code,
                                                                               bool fromHistory,
                                                                               const ui::Ref<ui::View>& superView,
                                                                               const rt::Ref<FennixResult>& record) {
    auto card = rlBarcodeViewController::create();
    card->setStyle(rlGlobalStyle::CardStyle1());
    card->view()->layer().cornerRadius = 5.0;
    card->view()->setClipsToBounds(false);
    // A barcode card gets only the lookup's parameters and fetches its data itself. For a QR text
    // this screen makes the request and gives the card finished data.
    card->setType(rlBaseFloatViewController::kTypeOwnLookup);
    card->setParentVC(self());
    card->setBHistory(fromHistory);
    card->setParentView(superView);
    card->setDataResult(record);
    card->setDataParam(barcodeLookupParams(code));
}

void fennixViewController::showQRControllerFromHistorySuperViewHistoryData(const std::string& text, bool fromHistory,
                                                                          const ui::Ref<ui::View>& superView,
                                                                          const rt::Ref<FennixResult>& record) {
    // Both blocks are set before the request is sent, so neither outcome can be missed.
    auto request = qrLookupRequest(text, fromHistory);
    // The request keeps the screen until its answer, as its delegate would be kept.
    auto screen = selfScanner();
    // The cast down relies on qrLookupRequest making a KGWRequest, because the block is handed the
    // same request it was set on.
    request->setSuccessBlock([screen, superView, fromHistory, record](RYXRequest& answered) {
        screen->qrRequestFinished(static_cast<KGWRequest&>(answered), superView, fromHistory, record);
    });
    // The history record is not passed on here, so a card shown after a failure starts without
    // one.
    request->setFailBlock([screen, superView, fromHistory](RYXRequest& answered) {
        screen->qrRequestFailed(static_cast<KGWRequest&>(answered), superView, fromHistory);
    });
    request->sendRequest();
}

// Ends a lookup that gives no card. Without a message view the text is dropped, but the state view
// is still hidden and scanning still resumes.
void fennixViewController::showUnsupported(const ui::Ref<ui::View>& messageView, const std::string& message) {
    rlStateView::sharedInst()->hideStateView();
    if (messageView)
        rlGlobalFunction::showHUDMessageParentDuration(message, messageView, 1.0);
    // Scanning resumes, rather than staying paused until another screen covered the scanner.
    showScanFrame(true);
    resetCapture();
}

void fennixViewController::qrRequestFinished(KGWRequest& request, const ui::Ref<ui::View>& messageView,
                                             bool fromHistory, const rt::Ref<FennixResult>& record) {
    const ScanLookupDecision decision = decideQRLookupAnswer(request, productStr());
    if (decision.outcome != ScanLookupDecision::Outcome::ShowCard) {
        showUnsupported(messageView, decision.message);
        return;
    }
    auto card = makeScanCard(decision.card);
    card->setType(rlBaseFloatViewController::kTypeGivenData);
    card->setDataDict(decision.cardData);
    // Null for a fresh scan, where timeToShowFromHistory later sets a new record. A card opened
    // from the history keeps the one given here.
    card->setDataResult(record);
    card->setParentVC(self());
    fnd::MainLoop::main().post([weak = ui::Weak<fennixViewController>(selfScanner()), card, fromHistory] {
        if (auto screen = weak.lock())
            screen->timeToShowFromHistory(card, fromHistory);
    });
}

// A failed request can still lead to a card, if the decision says so. Otherwise the capture state
// is reset, and fromHistory goes along because that reset depends on where the lookup began.
void fennixViewController::qrRequestFailed(KGWRequest& request, const ui::Ref<ui::View>& messageView, bool fromHistory) {
    const ScanLookupDecision decision = decideQRLookupFailure(request, productStr());
    if (decision.outcome != ScanLookupDecision::Outcome::ShowCard) {
        resetCaptureStateWhenNetworkFailedFromHistory(messageView, fromHistory);
        return;
    }
    auto card = makeScanCard(decision.card);
    card->setType(rlBaseFloatViewController::kTypeGivenData);
    card->setDataDict(decision.cardData);
    card->setParentVC(self());
    fnd::MainLoop::main().post([weak = ui::Weak<fennixViewController>(selfScanner()), card, fromHistory] {
        if (auto screen = weak.lock())
            screen->timeToShowFromHistory(card, fromHistory);
    });
}

// --- presenting cards ---

void fennixViewController::timeToShowFromHistory(const ui::Ref<rlBaseFloatViewController>& card, bool fromHistory) {
    // Comes before every early return, so the waiting view goes away even when no card is shown.
    rlStateView::sharedInst()->hideStateView();
    if (!card || !m_condition)
        return;
    // bTransition means that the scanner is already being left or another card is on its way. This
    // card is then dropped and the scan frame shown again.
    const bool leaving = m_condition->withLock([](FennixScanFlags& flags, std::string&) { return flags.bTransition; });
    if (leaving) {
        showScanFrame(true);
        return;
    }
    // A card from the history gets a page of its own on the navigation stack. It sets no popup
    // flags and saves no new record.
    if (fromHistory) {
        auto page = ui::ViewController::create();
        page->view()->setFrame(view()->frame());
        page->view()->setBackgroundColor(gfx::Color::rgb255(238, 238, 238));
        page->view()->addSubview(card->view());
        const gfx::Rect area = page->view()->bounds();
        const gfx::Size size = card->view()->frame().size;
        // Centres the card at its own size: a card of 280 x 300 on a page of 320 x 460 goes to x =
        // 20, y = 80.
        card->view()->setFrame({(area.width() - size.width) / 2, (area.height() - size.height) / 2, size.width, size.height});
        page->addChildViewController(card);
        if (auto navigation = navController())
            navigation->pushViewController(page, true);
        return;
    }
    // Marks the transition and reads the popup flag under one lock, so a second card that arrives
    // meanwhile stops at the test above.
    const bool alreadyShown = m_condition->withLock([](FennixScanFlags& flags, std::string&) {
        flags.bTransition = true;
        return flags.bShowPopup;
    });
    if (alreadyShown)
        return;
    // The record is set before the card appears, because floatingViewClicked takes it from the
    // card when it is tapped.
    if (auto record = recordForCard(*card, productStr())) {
        card->setDataResult(record);
        saveQRCodeResult(record);
    }
    // Tested again and set in one step, as the lock was released while the record was saved. Only
    // the call that turns the flag from false to true goes on to present its card.
    const bool shown = m_condition->withLock([](FennixScanFlags& flags, std::string&) {
        if (flags.bShowPopup)
            return true;
        flags.bShowPopup = true;
        return false;
    });
    if (shown)
        return;
    QPPopupViewController::presentPopupViewControllerAnimationType(*this, card, kPopupFade);
}

void fennixViewController::saveQRCodeResult(const rt::Ref<FennixResult>& record) {
    if (!record)
        return;
    const auto& cache = memoryCache();
    // The key is made from originalString, which for a link card is the card's link and not the
    // scanned text.
    cache->cacheObjectForKey(fnd::Value(record), fennixHistoryKey(record->originalString));
    (void)cache->save();
}

bool fennixViewController::isShowPopup() const {
    return scanFlags().bShowPopup;
}

// Only remembers the controller. dismissToRoot uses it to tell whether a popup is up; the
// bShowPopup flag is set separately in timeToShowFromHistory.
void fennixViewController::showPopup(const ui::Ref<ui::ViewController>& controller) {
    m_popupVC = controller;
}

// Has two ways. With a popup remembered, it forgets it, clears bShowPopup and resets the capture
// at once if asked to. Without one, it ignores the argument, hides the waiting view and resets the
// capture two seconds later.
void fennixViewController::dismissToRoot(bool reset) {
    showScanFrame(true);
    if (m_popupVC) {
        m_popupVC = nullptr;
        m_condition->withLock([](FennixScanFlags& flags, std::string&) { flags.bShowPopup = false; });
        if (reset)
            resetCapture();
        return;
    }
    rlStateView::sharedInst()->hideStateView();
    // Cancels a reset still pending from an earlier call, so repeated calls leave one timer,
    // counted from the last of them. The owner and the name must match those given to postAfter
    // below.
    fnd::MainLoop::main().cancelDelayed(this, "resetCapture");
    fnd::MainLoop::main().postAfter(
        2.0,
        [weak = ui::Weak<fennixViewController>(selfScanner())] {
            if (auto screen = weak.lock())
                screen->resetCapture();
        },
        this, "resetCapture");
}

// Passes true so that the capture is reset, in contrast to actionSheetClickedButtonAtIndex, which
// passes false.
void fennixViewController::dismissFromTimeout() {
    QPPopupViewController::dismissPopupViewControllerWithanimationTypeResetCap(*this, kPopupFade, true);
}

void fennixViewController::floatingViewClicked(const ui::Ref<rlBaseFloatViewController>& card) {
    // Taps on barcode cards are not handled here.
    if (!card || dynamic_cast<rlBarcodeViewController*>(card.get()))
        return;
    const auto& record = card->dataResult();
    // Another application's link is never opened without the sheet showing it.
    if (record && rlGlobalFunction::isOtherApplicationURL(record->originalString)) {
        rlStateView::sharedInst()->hideStateView();
        openExternalURL(record->originalString);
        return;
    }
    // The record can be null here, since the test above lets a card without one through.
    fennixResultDetailParentVC(record, *this);
}

void fennixViewController::openExternalURL(const std::string& link) {
    if (link.empty())
        return;
    // Kept because the sheet reports only its tag and the button's index;
    // actionSheetClickedButtonAtIndex reads the link from here.
    m_urlString = link;
    showUntrustedLinkSheet(link, view(), selfAs<ui::ActionSheetDelegate>(this));
}

void fennixViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    // Other sheets are told apart by their tag. Cancelling leaves the card on the screen and opens
    // nothing.
    if (sheet.tag() != kUntrustedLinkSheetTag || index == sheet.cancelButtonIndex())
        return;
    // The popup goes before the link is opened, and without a capture reset, so scanning is not
    // started again behind the opened link.
    QPPopupViewController::dismissPopupViewControllerWithanimationTypeResetCap(*this, kPopupFade, false);
    openConfirmedLink(m_urlString);
}

void fennixViewController::pushToSearchList(const std::string& text) {
    // The text is escaped so that characters such as & or # in it stay part of the value of q.
    const std::string route = fnd::stringWithFormat("%@://xxx?q=%@", "itemSearch", fnd::percentEscape(text));
    auto controller = PlugInManager::getPluginFromURLTarget(fnd::Url::urlWithString(route), self());
    // Without a controller for the route, or without a navigation controller, nothing is pushed
    // and no message is shown.
    if (auto navigation = navController(); controller && navigation)
        navigation->pushViewController(controller, true);
}

}  // namespace zm
