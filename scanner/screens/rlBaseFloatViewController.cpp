/*
 * Gives the result cards their shared behaviour: the tap on the body, the product lookup and the
 * frame style. Loading the view installs the tap and schedules viewWillShowup; onURLRequest sends
 * m_dataParam, and its answer goes through parseDictToUI to the scanner screen, while a failure
 * either resumes the capture or brings up a no-result card. The screen is looked up anew through
 * the weak m_parentVC at each step, so one that has gone ends the path quietly.
 */
#include "scanner/screens/rlBaseFloatViewController.h"

#include "scanner/lookups/ScanLookups.h"
#include "scanner/screens/rlStateView.h"
#include "scanner/screens/rlStyleCards.h"
#include "scanner/styles/rlGlobalStyle.h"

#include "core/KGWRequest.h"
#include "core/ZMSPage.h"
#include "platform/foundation/MainLoop.h"
#include "platform/ui/Control.h"
#include "platform/ui/StyledViews.h"

namespace zm {

void rlBaseFloatViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto tap = ui::TapGestureRecognizer::create();
    tap->setNumberOfTapsRequired(1);
    tap->setNumberOfTouchesRequired(1);
    // Buttons on the card still get their touches while the recognizer watches.
    tap->setCancelsTouchesInView(false);
    tap->setDelegate(selfAs<ui::GestureRecognizerDelegate>(this));
    tap->addTarget(selfCard(), &rlBaseFloatViewController::bodyClicked);
    view()->addGestureRecognizer(tap);
    // Held until then: a price card made by the scanner has no other owner before its lookup.
    fnd::MainLoop::main().postAfter(0.1, [card = selfCard()] { card->viewWillShowup(); });
    // Loading resets the flag, so a setBHistory made before the view loads does not reach
    // requestFinished.
    m_bHistory = false;
}

std::optional<bool> rlBaseFloatViewController::gestureRecognizerShouldReceiveTouchAtPoint(ui::GestureRecognizer& recognizer,
                                                                                          gfx::Point point) {
    ui::View* holder = recognizer.view();
    if (!holder)
        return false;
    auto touched = holder->hitTest(point, nullptr);
    // Only the view that was hit is tested: a control refuses the tap, and so does a point that
    // hits nothing.
    return touched && !dynamic_cast<ui::Control*>(touched.get());
}

bool rlBaseFloatViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const {
    return orientation == ui::InterfaceOrientation::Portrait;
}

rlCardParent* rlBaseFloatViewController::cardParent() const {
    // Null both when the scanner screen has gone and when the parent is no rlCardParent, so
    // callers need a single test.
    return dynamic_cast<rlCardParent*>(m_parentVC.lock().get());
}

void rlBaseFloatViewController::dismiss() {
    // A delayed dismiss still waiting for this card would otherwise ask the scanner a second time.
    fnd::MainLoop::main().cancelDelayed(this, "dismiss");
    fnd::MainLoop::main().post([parent = m_parentVC] {
        if (auto scanner = parent.lock())
            if (auto* cards = dynamic_cast<rlCardParent*>(scanner.get()))
                cards->dismissFromTimeout();
    });
}

void rlBaseFloatViewController::onURLRequest() {
    auto request = barcodeLookupRequest(m_dataParam);
    // The blocks hold the card until the answer: it keeps itself alive for the lookup.
    auto card = selfCard();
    // The casts are unchecked: they hold only while barcodeLookupRequest makes a KGWRequest.
    request->setSuccessBlock([card](RYXRequest& answered) { card->requestFinished(static_cast<KGWRequest&>(answered)); });
    request->setFailBlock([card](RYXRequest& answered) { card->requestFailed(static_cast<KGWRequest&>(answered)); });
    request->sendRequest();
}

void rlBaseFloatViewController::requestFinished(KGWRequest& request) {
    // Stored before parsing, because parseDictToUI reads the answer from dataDict.
    m_dataDict = request.responseJSON();
    if (!parseDictToUI())
        return;
    if (auto* parent = cardParent())
        parent->timeToShowFromHistory(selfCard(), m_bHistory);
}

void rlBaseFloatViewController::requestFailed(KGWRequest& request) {
    // Hidden before the parent is looked up, so the state view goes away even when the scanner
    // screen has gone.
    rlStateView::sharedInst()->hideStateView();
    auto* parent = cardParent();
    if (!parent)
        return;
    const ScanLookupDecision decision = decideBarcodeLookupFailure(request.responseError().get());
    if (decision.outcome != ScanLookupDecision::Outcome::ShowCard) {
        parent->resetCaptureStateWhenNetworkFailedFromHistory(parentView(), false);
        return;
    }
    (void)ZMSPage::enter("Page_BarCode_ScanNoResult");
    auto errorCard = makeScanCard(ScanCardKind::NoResult);
    errorCard->setDataDict(decision.cardData);
    // The block owns the new card, which would otherwise end with this method; the scanner screen
    // is held weakly.
    fnd::MainLoop::main().post([weakParent = m_parentVC, errorCard] {
        if (auto scanner = weakParent.lock())
            if (auto* cards = dynamic_cast<rlCardParent*>(scanner.get()))
                cards->timeToShowFromHistory(errorCard, false);
    });
}

void rlBaseFloatViewController::bodyClicked(ui::GestureRecognizer&) {
    if (auto* parent = cardParent())
        parent->floatingViewClicked(selfCard());
}

rlStyleViewController::rlStyleViewController() : m_style(rlGlobalStyle::CardStyle1()) {}

ui::Ref<ui::View> rlStyleViewController::cardView(double height) {
    auto frame = ui::StyledView::create({0, 0, kCardWidth, height});
    frame->setTag(kCardFrameTag);
    frame->setBackgroundColor(gfx::Color::clear());
    return frame;
}

void rlStyleViewController::setStyle(ui::Ref<ui::Style> style) {
    // Stored before view() is called: that call may load the view, and viewDidLoad then applies
    // m_style.
    m_style = style ? std::move(style) : rlGlobalStyle::CardStyle1();
    auto root = view();
    auto frameView = std::dynamic_pointer_cast<ui::StyledView>(root->viewWithTag(kCardFrameTag));
    // A card without a tagged frame gets the style on its root, if that is a styled view.
    if (!frameView)
        frameView = std::dynamic_pointer_cast<ui::StyledView>(root);
    if (frameView)
        frameView->setStyle(m_style);
}

void rlStyleViewController::viewDidLoad() {
    rlBaseFloatViewController::viewDidLoad();
    if (auto styled = std::dynamic_pointer_cast<ui::StyledView>(view()))
        styled->setStyle(m_style ? m_style : rlGlobalStyle::CardStyle1());
    if (auto picture = view()->viewWithTag(kCardPictureTag)) {
        // Without clipping, the picture would be drawn over the rounded corners.
        picture->setClipsToBounds(true);
        picture->layer().cornerRadius = 6.0;
        picture->setBackgroundColor(gfx::Color::whiteColor());
    }
    // The weak reference lets a card dropped before the next turn go unfilled instead of being
    // kept alive for it.
    fnd::MainLoop::main().post([weak = ui::Weak<rlStyleViewController>(std::static_pointer_cast<rlStyleViewController>(self()))] {
        if (auto card = weak.lock())
            card->updateData();
    });
}

}  // namespace zm
