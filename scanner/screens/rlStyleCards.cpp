/*
 * Builds the scanner's result cards, each in three steps. loadView lays out tagged subviews with
 * fixed frames, setDataDict copies fields from a dictionary into members, and updateData writes
 * those members into the views it finds by tag. The tags are the link between layout and update,
 * so a view added under another tag is missed by updateData. Members are filled before the
 * dictionary goes to the base class. updateData reads the members, not the dictionary, so values
 * changed through a setter are shown too.
 */
#include "scanner/screens/rlStyleCards.h"

#include "scanner/screens/rlGlobalFunction.h"
#include "scanner/screens/rlUQWidgets.h"
#include "scanner/styles/rlGlobalStyle.h"

#include "core/ZMSPage.h"
#include "platform/foundation/NumberParsing.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/AttributedTextLayout.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/StyledText.h"
#include "platform/ui/StyledViews.h"

#include <algorithm>
#include <cmath>

namespace zm {
namespace {

using ui::Ref;

constexpr const char* kTitleClass = "storeTitleText";
constexpr const char* kTextClass = "Arial14Color102New";
// The text card's text starts 35 below the card's top and ends 20 above its bottom.
constexpr double kTextTop = 35;
// The card's height is the text's plus 35 and 20: a text 50 high gives a card of 105, and one cut
// at 300 gives 355, the tallest text card.
constexpr double kTextBottom = 20;
// A text card stays on the screen between the scanner's buttons however long its text: the rest of a long
// text is cut off on the card ("复制" copies it whole, and the history keeps it whole).
constexpr double kMaxTextHeight = 300;

// The tag is how later updates reach the picture, so a card holds one picture made here. The
// bundled image stands until updateData puts another in its place.
Ref<ui::ImageView> addPicture(ui::View& card, gfx::Rect frame, const char* picture) {
    auto imageView = ui::ImageView::create(frame);
    imageView->setTag(kCardPictureTag);
    imageView->setContentMode(gfx::ContentMode::ScaleAspectFit);
    imageView->setImage(rlGlobalFunction::bundleImageNamed(picture));
    card.addSubview(imageView);
    return imageView;
}

// The caller's tag must be unique within the card, since updateData finds the label by it. The
// clear background lets the card's own style show behind the text.
Ref<rlUQLabel1> addStyledLabel(ui::View& card, int tag, gfx::Rect frame) {
    auto label = rlUQLabel1::create(frame);
    label->setTag(tag);
    label->setBackgroundColor(gfx::Color::clear());
    card.addSubview(label);
    return label;
}

std::string textOf(const fnd::Value& dictionary, const char* key) {
    return dictionary[key].stringValue();
}

// The placeholder is looked up first because both branches need it: with no address it becomes the
// picture itself, which also replaces a picture left from earlier data. Otherwise it goes along
// with the address.
void loadCardPicture(ui::View& card, const std::string& url, const char* placeholder) {
    const gfx::ImageRef image = rlGlobalFunction::bundleImageNamed(placeholder);
    if (url.empty())
        rlGlobalFunction::setImageToViewWithParentWithTag(image, &card, kCardPictureTag);
    else
        rlGlobalFunction::setImageURLWithParentWithTagPlaceholder(url, &card, kCardPictureTag, image);
}

}  // namespace

// Precondition: the kind is one of the five cases, because the lines after the switch use the card
// without a null test. A new kind needs its case here first.
Ref<rlStyleViewController> makeScanCard(ScanCardKind kind) {
    Ref<rlStyleViewController> card;
    switch (kind) {
    case ScanCardKind::Item:
        card = rlStyleViewController13::create();
        break;
    case ScanCardKind::Shop:
        card = rlStyleViewController14::create();
        break;
    case ScanCardKind::Text:
        card = rlStyleViewController10::create();
        break;
    case ScanCardKind::Link:
        card = rlStyleViewController12::create();
        break;
    case ScanCardKind::NoResult:
        card = rlBarcodeErrorViewController::create();
        break;
    }
    card->setStyle(rlGlobalStyle::CardStyle1());
    card->view()->layer().cornerRadius = 5.0;
    // Without clipping, content that reaches past the card's bounds is still drawn, so the corner
    // radius does not cut subviews.
    card->view()->setClipsToBounds(false);
    return card;
}

// --- text card ---

void rlStyleViewController10::loadView() {
    // 120 is only a starting height; updateData sets the real one from the measured text. The
    // styled label and the plain label share one place, and updateData picks which of them carries
    // the text. The plain one starts hidden.
    auto card = cardView(120);
    addStyledLabel(*card, kCardSecondLineTag, {15, 8, 180, 22});
    addStyledLabel(*card, kCardTitleTag, {15, kTextTop, 250, 20});
    auto plain = ui::Label::create({15, kTextTop, 250, 20});
    plain->setTag(kCardPlainLabelTag);
    plain->setFont(gfx::Font::fontWithName("Arial", 14));
    plain->setTextColor(gfx::Color::rgb255(102, 102, 102));
    plain->setNumberOfLines(0);
    plain->setBackgroundColor(gfx::Color::clear());
    plain->setHidden(true);
    card->addSubview(plain);
    auto copy = ui::Button::buttonWithType(ui::ButtonType::RoundedRect);
    copy->setFrame({210, 6, 56, 26});
    copy->setTitle("复制");
    card->addSubview(copy);
    setView(card);
    // The cast gives the target the concrete type that the member function pointer needs.
    copy->addTarget(std::static_pointer_cast<rlStyleViewController10>(self()), &rlStyleViewController10::onCopy,
                    ui::ControlEventTouchUpInside);
}

void rlStyleViewController10::setDataDict(fnd::Value dataDict) {
    // Compared before the base class takes the new dictionary, or there would be no old one to
    // compare with. An equal dictionary leaves the text alone, so one given through setDescription
    // survives. The parameter hides the method of the same name, hence "this->".
    if (!(dataDict == this->dataDict()))
        m_description = textOf(dataDict, "content");
    // Moved last: the dictionary must not be read after this line.
    rlStyleViewController::setDataDict(std::move(dataDict));
}

void rlStyleViewController10::onCopy(ui::Control&) {
    if (m_description.empty())
        return;
    // The member is copied, not the label's text, so a text cut off on the card still arrives
    // whole.
    ui::Pasteboard::generalPasteboard().setString(m_description);
    rlGlobalFunction::showHUDMessageParentDuration("内容已复制", view(), 1.0);
}

// Sizes the card to its text, along one of two paths: the plain label for a text containing '&',
// the styled label for the rest. Both measure first, cap the height at kMaxTextHeight, resize the
// card and then place their label at kTextTop.
void rlStyleViewController10::updateData() {
    (void)ZMSPage::enter("Page_ScanResult_Text");
    ui::View* card = view().get();
    rlGlobalFunction::setButtonTextWithParentWithTagWithClass("文本内容", card, kCardSecondLineTag, "storeText");
    auto title = card->viewWithTag(kCardTitleTag);
    auto plain = std::dynamic_pointer_cast<ui::Label>(card->viewWithTag(kCardPlainLabelTag));
    // The cast gives null when the tagged view is not a plain label. Both labels are required,
    // because the first path hides one while showing the other.
    if (!title || !plain)
        return;
    // A text such as "a=1&b=2" goes to the plain label as it is, without being turned into markup.
    if (m_description.find('&') != std::string::npos) {
        const gfx::Rect frame = plain->frame();
        // Measured at the label's own width and then capped: a text 420 high gets 300 and is cut,
        // one 40 high keeps 40 and makes the card 95.
        const double height = std::min(kMaxTextHeight, gfx::sizeWithFontConstrainedToSize(m_description, plain->font(),
                                                                                           {frame.width(), 1000},
                                                                                           gfx::LineBreakMode::WordWrap)
                                                           .height);
        rlGlobalFunction::changeViewToNewHeight(*card, height + kTextTop + kTextBottom);
        plain->setFrame({frame.x(), kTextTop, frame.width(), height});
        plain->setText(m_description);
        plain->setHidden(false);
        title->setHidden(true);
        return;
    }
    const gfx::Rect frame = title->frame();
    // The same class is used for measuring here and for drawing below. If the two differed, the
    // card's height would no longer match its text. The system font stands in when the class names
    // none.
    const gfx::Font font = rlGlobalStyle::fontOfClass(kTextClass).value_or(gfx::Font::systemFont(14));
    gfx::TextLayoutOptions options;
    options.constraint = {frame.width(), 0};
    options.defaultFont = font;
    // rlSpanMarkup escapes the text, so a '<' in a scanned code is measured as a character and not
    // as a tag.
    const gfx::AttributedTextLayout layout(ui::attributedTextFromMarkup(rlSpanMarkup(kTextClass, m_description), font),
                                           options);
    const double height = std::min(kMaxTextHeight, layout.size().height);
    rlGlobalFunction::changeViewToNewHeight(*card, height + kTextTop + kTextBottom);
    card->setNeedsDisplay();
    rlGlobalFunction::setLabelTextWithParentWithTagWithClassLinebreakURL(m_description, card, kCardTitleTag, kTextClass,
                                                                        true, false);
    // After the text, which takes its class's one line: as many lines as the card's height holds, the last cut with a
    // mark when the text goes on ("复制" copies it whole).
    if (auto styled = std::dynamic_pointer_cast<ui::StyledLabel>(title); styled && !layout.lines().empty()) {
        // The average line height. With 30 lines in 480 it is 16, so a height of 300 holds
        // floor(300.5 / 16) = 18 lines. The added 0.5 keeps rounding from costing a text that just
        // fits its last line. The test for empty lines above prevents a division by zero.
        const double line = layout.size().height / static_cast<double>(layout.lines().size());
        styled->setNumberOfLines(std::max(1, static_cast<int>(std::floor((height + 0.5) / line))));
    }
    // Set last, from the frame saved before the text went in, because an rlUQLabel1 refits its own
    // frame when it takes a styled text.
    title->setFrame({frame.x(), kTextTop, frame.width(), height});
}

// --- link card ---

void rlStyleViewController12::loadView() {
    // The second line's place at y 56 assumes a title of the laid-out height; updateData moves it
    // when the title's height changes.
    auto card = cardView(92);
    addPicture(*card, {15, 15, 60, 60}, "internet_icon");
    addStyledLabel(*card, kCardTitleTag, {85, 12, 180, 40});
    addStyledLabel(*card, kCardSecondLineTag, {85, 56, 180, 34});
    setView(card);
}

void rlStyleViewController12::setDataDict(fnd::Value dataDict) {
    // Only a different dictionary refills the fields, so a host replaced through errorHost stays
    // when the same one is set again. m_host takes the whole "link" value. The description is kept
    // for its accessor and is not drawn by updateData.
    if (!(dataDict == this->dataDict())) {
        m_title = textOf(dataDict, "title");
        m_description = textOf(dataDict, "description");
        m_icon = textOf(dataDict, "icon");
        m_host = textOf(dataDict, "link");
    }
    rlStyleViewController::setDataDict(std::move(dataDict));
}

void rlStyleViewController12::updateData() {
    (void)ZMSPage::enter("Page_ScanResult_Link");
    ui::View* card = view().get();
    // Without an icon address the picture from loadView stays, unless the site search below finds
    // a bundled one.
    if (!m_icon.empty())
        rlGlobalFunction::setImageURLWithParentWithTagPlaceholder(m_icon, card, kCardPictureTag,
                                                                  rlGlobalFunction::bundleImageNamed("internet_icon"));
    // A page without a title is named after the site its link belongs to, or by the general text
    // if no site matches.
    std::string text = m_title;
    if (text.empty()) {
        struct Named {
            const char* domainSetting;
            const char* picture;
            const char* text;
        };
        static const Named named[] = {{"scanner.marketplaceDomain", "zumaro_icon", "祖玛罗网网址"},
                                      {"scanner.paymentDomain", "ostrino_icon", "欧思锐网址"},
                                      {"scanner.mallDomain", "palvo_icon", "帕沃网网址"}};
        text = "网址内容";
        for (const Named& site : named) {
            // The first match wins, so the table's order matters if domains overlap. The domains
            // are read from the settings on each update, so a changed setting counts from the next
            // one.
            if (rlGlobalFunction::isValidUrlForHost(m_host, fnd::Settings::shared().stringValue(site.domainSetting))) {
                rlGlobalFunction::setImageToViewWithParentWithTag(rlGlobalFunction::bundleImageNamed(site.picture), card,
                                                                 kCardPictureTag);
                text = site.text;
                break;
            }
        }
    }
    // The result is how far the second line must move. If it is 18, the line goes from y 56 to 74.
    // It is added to the line's current y, so a later update starts from 74.
    const double change =
        rlGlobalFunction::setButtonTextWithParentWithTagWithClassAdjustHeight(text, card, kCardTitleTag, kTitleClass, true);
    rlGlobalFunction::setButtonTextWithParentWithTagWithClass(m_host, card, kCardSecondLineTag, "Arial14Color102NewLine2");
    if (auto second = card->viewWithTag(kCardSecondLineTag))
        rlGlobalFunction::offsetViewToNewY(*second, second->frame().y() + change);
}

// --- item card ---

void rlStyleViewController13::loadView() {
    auto card = cardView(100);
    addPicture(*card, {15, 15, 70, 70}, "goods_icon");
    addStyledLabel(*card, kCardTitleTag, {95, 12, 170, 40});
    addStyledLabel(*card, kCardSecondLineTag, {95, 62, 170, 22});
    setView(card);
}

void rlStyleViewController13::setDataDict(fnd::Value dataDict) {
    // The title goes to the base class's setter, the rest to members. Seller, link and nid are not
    // drawn by updateData and are there for their accessors.
    if (!(dataDict == this->dataDict())) {
        setTitle(textOf(dataDict, "title"));
        m_price = textOf(dataDict, "price");
        m_seller = textOf(dataDict, "seller");
        m_url = textOf(dataDict, "pic");
        m_purchase = textOf(dataDict, "link");
        m_nid = textOf(dataDict, "nid");
    }
    rlStyleViewController::setDataDict(std::move(dataDict));
}

void rlStyleViewController13::updateData() {
    (void)ZMSPage::enter("Page_ScanResult_Product");
    ui::View* card = view().get();
    rlGlobalFunction::setButtonTextWithParentWithTagWithClass(title(), card, kCardTitleTag, kTitleClass);
    const double price = fnd::prefixDouble(m_price);
    // A price of 12.5 reads "¥12.50". An empty, zero or negative price writes nothing, and the
    // second line keeps what it had.
    if (!m_price.empty() && price > 0) {
        // In yuan and fen, as every price of the client reads.
        const std::string markup = rlGlobalFunction::combineFormatString(
            {"Arial14Color102New", "参考价", " ", "2", "priceTextYellow14", fnd::stringWithFormat("¥%.2f", price)});
        rlGlobalFunction::setLabelHtmlWithParentWithTag(markup, card, kCardSecondLineTag);
    }
    loadCardPicture(*card, m_url, "goods_icon");
}

// --- shop card ---

void rlStyleViewController14::loadView() {
    auto card = cardView(90);
    addPicture(*card, {15, 15, 60, 60}, "shop_icon");
    addStyledLabel(*card, kCardTitleTag, {85, 15, 180, 40});
    setView(card);
}

void rlStyleViewController14::setDataDict(fnd::Value dataDict) {
    if (!(dataDict == this->dataDict())) {
        m_description = textOf(dataDict, "title");
        const std::string pic = textOf(dataDict, "pic");
        // An empty address is stored as no value, so iconUrl() tells "no picture" apart.
        // updateData turns it back into an empty string, which loadCardPicture answers with the
        // placeholder.
        m_iconUrl = pic.empty() ? std::nullopt : std::optional<std::string>(pic);
    }
    rlStyleViewController::setDataDict(std::move(dataDict));
}

void rlStyleViewController14::updateData() {
    (void)ZMSPage::enter("Page_ScanResult_Shop");
    ui::View* card = view().get();
    rlGlobalFunction::setButtonTextWithParentWithTagWithClass(m_description, card, kCardTitleTag, kTitleClass);
    loadCardPicture(*card, m_iconUrl.value_or(""), "shop_icon");
}

// --- error card ---

void rlBarcodeErrorViewController::loadView() {
    auto card = cardView(80);
    addPicture(*card, {15, 15, 50, 50}, "noresult_icon");
    addStyledLabel(*card, kCardTitleTag, {75, 20, 190, 40});
    setView(card);
}

void rlBarcodeErrorViewController::setDataDict(fnd::Value dataDict) {
    // Taken without comparing, unlike the other cards: even an equal dictionary overwrites the
    // message, so setDescription must come after this call to have an effect.
    m_description = textOf(dataDict, "description");
    rlStyleViewController::setDataDict(std::move(dataDict));
}

void rlBarcodeErrorViewController::updateData() {
    // Enters no page through ZMSPage, as the other four cards do on each update.
    rlGlobalFunction::setButtonTextWithParentWithTagWithClass(m_description, view().get(), kCardTitleTag, kTitleClass);
}

}  // namespace zm
