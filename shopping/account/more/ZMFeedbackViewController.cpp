/*
 * Takes a typed remark, sends it to the gateway as one request and reports the outcome in an
 * alert. Submitting checks the length, puts a loading overlay over the view and starts the
 * request; either callback removes the overlay, lets the request go and shows an alert whose tag
 * decides whether the screen closes. The screen holds one request at a time and detaches itself
 * before dropping it. The bar above the keyboard is separate from this path: its button asks the
 * shared chat hand-off to open a conversation on the same navigation stack.
 */
#include "shopping/account/more/ZMFeedbackViewController.h"

#include "shopping/account/more/AccountScreens.h"

#include "core/KGWRequest.h"
#include "core/QuilloChatHandOff.h"
#include "core/ZMPrefsHelper.h"
#include "core/ZMUserTrack.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringUtils.h"
#include "platform/graphics/Image.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "shell/common/ActivityHUD.h"
#include "shell/common/FirstInAlert.h"
#include "shell/navigation/ZMBarButtonItem.h"

namespace zm {

namespace {

// The bar's entries start at y = 7 and are 44 high, so they end at 51 and leave 10 points below
// them.
constexpr double kBarHeight = 61;
constexpr int kAccessoryBarTag = 110;

ui::Ref<ui::Label> barLabel(gfx::Rect frame, const std::string& text, double size, std::int64_t colour) {
    auto label = ui::Label::create(frame);
    label->setText(text);
    label->setFont(gfx::Font::systemFont(size));
    label->setTextColor(colorWithHex(colour));
    // Clear, so that the bar's pattern or the button's picture shows behind the text.
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

ui::Ref<ui::ImageView> barPicture(gfx::Rect frame, const std::string& name) {
    auto picture = ui::ImageView::create(frame);
    picture->setImage(bundlePicture(name));
    return picture;
}

}  // namespace

ui::Ref<ZMFeedbackViewController> ZMFeedbackViewController::create() {
    auto screen = ui::makeRef<ZMFeedbackViewController>();
    screen->setTitle(kTitle);
    return screen;
}

ZMFeedbackViewController::~ZMFeedbackViewController() { dropRequest(); }

std::string ZMFeedbackViewController::feedbackContent(const std::string& appVersion, const std::string& systemVersion,
                                                      const std::string& remark) {
    // Only the versions lose their dots; the remark goes last and unchanged, so its own colons
    // come after the two separators. Versions "3.1.0" and "6.1" with the remark "a.b:c" give
    // "3_1_0:6_1:a.b:c".
    return fnd::stringByReplacingOccurrencesOfString(appVersion, ".", "_") + ":" +
           fnd::stringByReplacingOccurrencesOfString(systemVersion, ".", "_") + ":" + remark;
}

void ZMFeedbackViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white(249 / 255.0));
    navigationItem()->setRightBarButtonItem(ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetAction(
        "递交", ui::BarButtonItemStyle::Bordered,
        ZMBarButtonItem::weakAction(std::static_pointer_cast<ZMFeedbackViewController>(self()),
                                    &ZMFeedbackViewController::submitFeedbackButtonClicked)));

    m_textView = ui::TextView::create({10, 10, 300, 150});
    m_textView->setBackgroundColor(gfx::Color::clear());
    m_textView->setFont(gfx::Font::systemFont(16));
    m_textView->setDelegate(selfAs<ui::TextViewDelegate>(this));
    // The hint is a label inside the text view. It carries a tag because no field keeps it:
    // textViewDidChange finds it again by that tag.
    auto placeholder = barLabel({13, 5, 200, 25}, kPlaceholder, 16, 0xADADAD);
    placeholder->setTag(kPlaceholderTag);
    m_textView->addSubview(placeholder);
    m_textView->setInputAccessoryView(makeAccessoryBar(view()->bounds().size.width));
    view()->addSubview(m_textView);
}

void ZMFeedbackViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // The keyboard shows as soon as the screen does.
    if (m_textView)
        m_textView->becomeFirstResponder();
}

// Builds both entries first and adjusts them to the preference at the end. The entries have fixed
// frames, while the divider follows the width: at 320 it starts at 162, between the chat button's
// right edge at 142 and the microblog entry's left edge at 180.
ui::Ref<ui::View> ZMFeedbackViewController::makeAccessoryBar(double width) {
    auto bar = ui::View::create({0, 0, width, kBarHeight});
    bar->setTag(kAccessoryBarTag);
    if (auto pattern = bundlePicture("feedbackbg"))
        bar->setBackgroundColor(gfx::Color::patternImage(pattern));

    auto quillo = ui::Button::create(kQuilloButtonFrame);
    quillo->setBackgroundImage(bundlePicture("feedbackbutton"));
    // The screen owns the text view, which holds this bar, the button and its action. A strong
    // reference here would close that circle and keep the screen alive for good.
    quillo->addAction(
        [weak = ui::Weak<ZMFeedbackViewController>(std::static_pointer_cast<ZMFeedbackViewController>(self()))](
            ui::Control&) {
            if (auto screen = weak.lock())
                screen->quilloButtonClicked();
        },
        ui::ControlEventTouchUpInside);
    quillo->addSubview(barPicture({10, 5, 22, 22}, "feedbackquillo"));
    quillo->addSubview(barLabel({50, 5, 80, 20}, "奎洛反馈", 14, 0x222222));
    quillo->addSubview(barLabel({10, 25, 120, 20}, "周一至周五13:00-15:00", 10, 0x999999));
    bar->addSubview(quillo);

    auto microblog = ui::View::create(kMicroblogFrame);
    // This entry just displays the account's name, so it takes no touches.
    microblog->setUserInteractionEnabled(false);
    microblog->addSubview(barPicture({10, 5, 25, 20}, "feedbackweibo"));
    microblog->addSubview(barLabel({50, 5, 80, 20}, "微博反馈", 14, 0x222222));
    microblog->addSubview(barLabel({10, 25, 120, 20}, accountSetting("microblogAccount"), 10, 0x999999));
    bar->addSubview(microblog);

    auto divider = barPicture({width / 2 + 2, 10, 2, 40}, "feedbackline");
    bar->addSubview(divider);

    // The preference is read once, while the bar is built; a later change shows when the view is
    // loaded again. With the chat button hidden, the microblog entry moves into its place so that
    // no gap stays on the left.
    if (!ZMPrefsHelper::isUserAdviceQuilloChannelOpened()) {
        quillo->setHidden(true);
        divider->setHidden(true);
        microblog->setFrame(kQuilloButtonFrame);
    }
    return bar;
}

// The text view holds the bar, so there is none before the view loads or after it unloads.
ui::Ref<ui::View> ZMFeedbackViewController::accessoryBar() const {
    return m_textView ? m_textView->inputAccessoryView() : nullptr;
}

void ZMFeedbackViewController::viewDidUnload() {
    dropRequest();
    m_textView.reset();
}

void ZMFeedbackViewController::textViewDidChange(ui::TextView& textView) {
    // The label is emptied, not removed, so the hint can come back when the user deletes all the
    // text.
    if (auto placeholder = std::dynamic_pointer_cast<ui::Label>(textView.viewWithTag(kPlaceholderTag)))
        placeholder->setText(textView.text().empty() ? kPlaceholder : "");
}

void ZMFeedbackViewController::submitFeedbackButtonClicked() {
    const std::string remark = m_textView ? m_textView->text() : std::string();
    // Counted in UTF-16 units, not in the string's bytes: five Chinese characters count 5 and are
    // refused, though they take 15 bytes in UTF-8. A character outside the basic plane counts 2,
    // so three such emoji pass. Spaces count too, as nothing is trimmed. Without a text view the
    // remark is empty and is refused here.
    if (fnd::utf16Length(remark) < kMinimumLength) {
        ui::AlertView::create(kTooShortTitle, "", {}, std::nullopt, {"确定"})->show();
        return;
    }
    // An overlay left from an earlier submit goes first; once the field is overwritten, nothing
    // could remove it.
    removeOverlay();
    m_hudLoadingView = HUDActivityView::create(view()->bounds());
    view()->addSubview(m_hudLoadingView);

    // Drops an earlier request before the field is reused, so that its late answer cannot end the
    // new one's overlay.
    dropRequest();
    m_feedbackRequest = KGWRequest::requestWithMethod(kApi);
    m_feedbackRequest->addParamForKey(
        feedbackContent(fnd::Bundle::main().version(), fnd::Device::current().systemVersion(), remark), "content");
    m_feedbackRequest->addParamForKey(kAppType, "apptype");
    m_feedbackRequest->setDelegate(self());
    m_feedbackRequest->sendRequest();
}

void ZMFeedbackViewController::dropRequest() {
    if (!m_feedbackRequest)
        return;
    // The delegate is cleared before the cancel, so that whatever the cancel reports no longer
    // reaches this screen.
    m_feedbackRequest->setDelegate(nullptr);
    m_feedbackRequest->cancel();
    m_feedbackRequest.reset();
}

void ZMFeedbackViewController::removeOverlay() {
    if (m_hudLoadingView)
        m_hudLoadingView->removeFromSuperview();
    m_hudLoadingView.reset();
}

void ZMFeedbackViewController::zmRequestSuccess(const fnd::Value&) {
    removeOverlay();
    // The request has already answered, so it is released without a cancel.
    m_feedbackRequest.reset();
    auto alert = ui::AlertView::create(kSuccessTitle, kSuccessMessage, selfAs<ui::AlertViewDelegate>(this), std::nullopt,
                                       {"确定"});
    alert->setTag(kClosingAlertTag);
    alert->show();
}

void ZMFeedbackViewController::zmRequestFailed(const fnd::Value&) {
    removeOverlay();
    m_feedbackRequest.reset();
    // The screen stays with the remark, so that it can be sent again.
    auto alert = ui::AlertView::create(kFailureTitle, kFailureMessage, selfAs<ui::AlertViewDelegate>(this), std::nullopt,
                                       {"确定"});
    alert->setTag(kFailureAlertTag);
    alert->show();
}

// Both outcome alerts report here: tag 100 pops the screen, tag 102 returns early. The too-short
// alert has no delegate and does not arrive. Popping waits for the dismissal, so the thanks can be
// read first.
void ZMFeedbackViewController::alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int) {
    if (alert.tag() != kClosingAlertTag)
        return;
    if (auto* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void ZMFeedbackViewController::quilloButtonClicked() {
    (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(*this), kQuilloControl);
    // The helper of the previous chat is released even if no new one can open. The field then
    // keeps what startChat returns until the next tap or the end of the screen.
    m_chatHelper.reset();
    const auto& handOff = quilloChatHandOff();
    auto* navigation = navigationController();
    if (!handOff || !navigation) {
        fnd::logText(fnd::LogLevel::Warning, "account.feedback", "no messaging in this program: no chat opens");
        return;
    }
    m_chatHelper = handOff->startChat(kOperationsNick, nullptr, std::static_pointer_cast<ui::ViewController>(navigation->self()),
                                      {});
}

void ZMFeedbackViewController::describeClass(rt::ClassDescription<ZMFeedbackViewController>& d) {
    // Registers the request callbacks under their selector names, so that they can be called by
    // name.
    d.method("zmRequestSuccess:", &ZMFeedbackViewController::zmRequestSuccess)
        .method("zmRequestFailed:", &ZMFeedbackViewController::zmRequestFailed);
}

}  // namespace zm
