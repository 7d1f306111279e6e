#include "scanner/screens/rlBarcodeViewController.h"

#include "scanner/lookups/ScanLookups.h"
#include "scanner/screens/rlGlobalFunction.h"
#include "scanner/screens/rlStateView.h"
#include "scanner/screens/rlStyleCards.h"
#include "scanner/screens/rlUQWidgets.h"
#include "scanner/screens/superMarketViewController.h"

#include "core/KGWRequest.h"
#include "core/ZMSPage.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/HttpResponse.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/URLImageView.h"

namespace zm {
namespace {

using ui::Ref;

constexpr const char* kAdvertisementPath = "/go/rgn/zezevo/zmads.php";
constexpr const char* kRowFont = "Arial-BoldMT";
constexpr const char* kPricePage = "Page_BarCode_ScanResult";
constexpr const char* kUnknownPage = "Page_BarCode_UGC";
// The price sits 16 blanks after the caption's start, as the caption and the price share one frame.
constexpr const char* kRowPriceFormat = "                ¥%.2f";
constexpr double kPriceIndent = 16;

Ref<ui::Label> rowLabel(gfx::Rect frame, const std::string& text, gfx::Color colour) {
    auto label = ui::Label::create(frame);
    label->setFont(gfx::Font::fontWithName(kRowFont, 16));
    label->setTextColor(colour);
    label->setTextAlignment(ui::TextAlignment::Left);
    label->setBackgroundColor(gfx::Color::clear());
    label->setText(text);
    return label;
}

Ref<ui::ImageView> resourcePicture(const char* file) {
    return ui::ImageView::createWithImage(rlGlobalFunction::bundleImageNamed(file));
}

Ref<ui::Button> faceButton(gfx::Rect frame, const char* title) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::RoundedRect);
    button->setFrame(frame);
    button->setTitle(title);
    button->setHidden(true);
    return button;
}

}  // namespace

void rlBarcodeViewController::loadView() {
    auto card = cardView(250);
    m_productImageV = ui::ImageView::create({15, 15, 60, 60});
    m_productImageV->setTag(kCardPictureTag);
    m_productImageV->setContentMode(gfx::ContentMode::ScaleAspectFit);
    card->addSubview(m_productImageV);
    auto title = rlUQLabel1::create({85, 15, 180, 50});
    title->setTag(kCardTitleTag);
    title->setBackgroundColor(gfx::Color::clear());
    card->addSubview(title);

    // The unknown-code face, hidden until a code turns out unknown.
    m_errBackButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_errBackButton->setHidden(true);
    card->addSubview(m_errBackButton);
    m_errorTitle = ui::Label::create({15, 12, 250, 24});
    m_errorTitle->setFont(gfx::Font::fontWithName(kRowFont, 16));
    m_errorTitle->setTextColor(gfx::Color::rgb255(51, 51, 51));
    m_errorTitle->setBackgroundColor(gfx::Color::clear());
    m_errorTitle->setText("没有找到商品");
    m_errorTitle->setHidden(true);
    card->addSubview(m_errorTitle);
    m_errorMsg = ui::Label::create({15, 40, 250, 20});
    m_errorMsg->setFont(gfx::Font::fontWithName("Arial", 14));
    m_errorMsg->setTextColor(gfx::Color::rgb255(102, 102, 102));
    m_errorMsg->setBackgroundColor(gfx::Color::clear());
    m_errorMsg->setHidden(true);
    card->addSubview(m_errorMsg);
    m_errImageV = ui::ImageView::create({15, 68, 250, 120});
    m_errImageV->setContentMode(gfx::ContentMode::ScaleAspectFit);
    m_errImageV->setImage(rlGlobalFunction::bundleImageNamed("fennix_ad"));
    m_errImageV->setHidden(true);
    card->addSubview(m_errImageV);
    m_errCancelButton = faceButton({15, 200, 120, 36}, "取消");
    card->addSubview(m_errCancelButton);
    m_errButton = faceButton({145, 200, 120, 36}, "前往下载");
    card->addSubview(m_errButton);
    setView(card);

    auto self = std::static_pointer_cast<rlBarcodeViewController>(this->self());
    m_errCancelButton->addTarget(self, &rlBarcodeViewController::onErrCancelButton, ui::ControlEventTouchUpInside);
    m_errButton->addTarget(self, &rlBarcodeViewController::onErrButton, ui::ControlEventTouchUpInside);
}

void rlBarcodeViewController::viewWillShowup() {
    if (type() == kTypeOwnLookup)
        onBarcode();
}

bool rlBarcodeViewController::parseDictToUI() {
    m_onlinePrice = m_offlinePrice = 0;
    const ProductLookupAnswer answer = readProductLookup(dataDict());
    if (!answer.keyword.empty())
        m_titleStr = answer.keyword;
    if (!m_titleStr.empty()) {
        m_pic = answer.pic;
        m_detail = answer.title;
        m_onlinePrice = static_cast<float>(answer.online);
        m_offlinePrice = static_cast<float>(answer.offline);
        if (m_onlinePrice == 0 && m_offlinePrice == 0) {
            (void)ZMSPage::enter("Page_BarCode_ScanNoResult");
            auto errorCard = makeScanCard(ScanCardKind::NoResult);
            errorCard->setDataDict(fnd::Value::dictionary({{"description", fnd::Value(kScanNoExactResultMessage)}}));
            fnd::MainLoop::main().post([parent = ui::Weak<ui::ViewController>(parentVC()), errorCard] {
                if (auto scanner = parent.lock())
                    if (auto* cards = dynamic_cast<rlCardParent*>(scanner.get()))
                        cards->timeToShowFromHistory(errorCard, false);
            });
            return false;
        }
        (void)ZMSPage::enter(kPricePage);
        m_hasPriceInfo = true;
        m_saveStr.clear();
        if (m_onlinePrice > 0 && m_offlinePrice > 0) {
            const float saving = m_offlinePrice - m_onlinePrice;
            if (saving <= 0) {
                if (m_onlinePrice / m_offlinePrice >= 2)
                    m_saveStr = " 多件装 ";
            } else if (saving < 100) {
                m_saveStr = fnd::stringWithFormat(" 省%.2f元 ", static_cast<double>(saving));
            } else {
                m_saveStr = " 省100元+ ";
            }
        }
        fnd::MainLoop::main().post([weak = ui::Weak<rlBarcodeViewController>(
                                        std::static_pointer_cast<rlBarcodeViewController>(self()))] {
            if (auto card = weak.lock())
                card->updateData();
        });
        return true;
    }
    (void)ZMSPage::enter(kUnknownPage);
    m_hasPriceInfo = false;
    m_productImageV->setHidden(true);
    m_errBackButton->setFrame(view()->bounds());
    m_errBackButton->setHidden(false);
    for (const Ref<ui::View>& shown : std::initializer_list<Ref<ui::View>>{m_errorTitle, m_errorMsg, m_errImageV,
                                                                           m_errCancelButton, m_errButton})
        shown->setHidden(false);
    m_errorMsg->setText(fnd::stringWithFormat("发现未知条码：%@", dataParam()["content"].stringValue()));
    const bool installed = ui::Application::sharedApplication().canOpenURL(kFennixAppURL);
    m_errButton->setTitle(installed ? "打开芬尼斯" : "前往下载");
    loadAdvertisement();
    return true;
}

void rlBarcodeViewController::loadAdvertisement() {
    const std::string host = fnd::Settings::shared().stringValue("scanner.marketingHost");
    if (host.empty())
        return;
    net::HttpHandlers handlers;
    handlers.finished = [weakPicture = ui::Weak<ui::ImageView>(m_errImageV)](const net::HttpResponse& response) {
        if (!response.succeeded())
            return;
        const fnd::Value document = fnd::Json::read(response.text().value_or(""));
        const std::string url = document["url"].stringValue();
        if (!document.isDictionary() || url.empty())
            return;
        ui::loadPicture(url, [weakPicture](const gfx::ImageRef& picture, const fnd::Error*) {
            if (auto shown = weakPicture.lock(); shown && picture)
                shown->setImage(picture);
        });
    };
    net::HttpCaller caller;
    caller.owner = std::weak_ptr<const void>(self());
    (void)net::HttpQueue::named("rlBarcodeAdvertisement")->send(net::HttpRequest(host + kAdvertisementPath),
                                                                std::move(handlers), caller);
}

void rlBarcodeViewController::addPriceRow(double& y, const char* caption, float price,
                                          void (rlBarcodeViewController::*action)(ui::Control&), bool withDescription) {
    ui::View& card = *view();
    const double width = card.bounds().width();
    auto separator = resourcePicture("superMarket-line.png");
    const double separatorHeight = separator->image() ? separator->image()->size().height : 1;
    separator->setFrame({0, y, width, separatorHeight});
    separator->setBackgroundColor(gfx::Color::clear());
    const double rowTop = y + separatorHeight;
    double rowHeight = kRowHeight;
    const gfx::Rect textFrame{10, rowTop, width - 30, kRowHeight};
    auto captionLabel = rowLabel(textFrame, caption, gfx::Color::rgb255(51, 51, 51));
    // The blanks alone leave no gap after a four-character caption in this font.
    auto priceLabel = rowLabel({textFrame.x() + kPriceIndent, rowTop, textFrame.width() - kPriceIndent, kRowHeight},
                               fnd::stringWithFormat(kRowPriceFormat, static_cast<double>(price)),
                               gfx::Color::rgb255(242, 104, 51));
    y = rowTop + kRowHeight;
    Ref<ui::Label> description;
    if (withDescription) {
        const double height = gfx::sizeWithFontConstrainedToSize(m_detail, gfx::Font::fontWithName(kRowFont, 16),
                                                                 {width - 30, 40}, gfx::LineBreakMode::WordWrap)
                                  .height;
        description = ui::Label::create({10, y, width - 30, height});
        description->setNumberOfLines(0);
        description->setLineBreakMode(gfx::LineBreakMode::WordWrap);
        description->setFont(gfx::Font::fontWithName(kRowFont, 14));
        description->setTextColor(gfx::Color::rgb255(140, 140, 140));
        description->setBackgroundColor(gfx::Color::clear());
        description->setText(m_detail);
        rowHeight = kRowHeight + height + 10;
        y += height + 10;
    }
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({0, rowTop, width, rowHeight});
    // The row's button lies under its words and takes their taps.
    button->setAccessibilityLabel(caption);
    button->setBackgroundColor(gfx::Color::clear());
    button->setBackgroundImage(rlGlobalFunction::bundleImageNamed("barcode-click.png"), ui::ControlStateHighlighted);
    button->addTarget(std::static_pointer_cast<rlBarcodeViewController>(self()), action, ui::ControlEventTouchUpInside);
    auto arrow = resourcePicture("icon_arrow.png");
    const gfx::Size arrowSize = arrow->frame().size;
    arrow->setFrame({width - arrowSize.width, rowTop + (rowHeight - arrowSize.height) / 2, arrowSize.width,
                     arrowSize.height});

    card.addSubview(separator);
    card.addSubview(button);
    card.addSubview(captionLabel);
    card.addSubview(priceLabel);
    if (description)
        card.addSubview(description);
    card.addSubview(arrow);
    if (withDescription || action != &rlBarcodeViewController::touchZumaroButton || m_saveStr.empty())
        return;
    const gfx::Font badgeFont = gfx::Font::fontWithName(kRowFont, 14);
    const double badgeWidth =
        1.1 * gfx::sizeWithFontConstrainedToSize(m_saveStr, badgeFont, {110, 20}, gfx::LineBreakMode::WordWrap).width;
    auto badge = ui::Label::create({150, rowTop + (rowHeight - 20) / 2, badgeWidth, 20});
    badge->setFont(badgeFont);
    badge->layer().cornerRadius = 10;
    badge->setTextColor(gfx::Color::whiteColor());
    badge->setBackgroundColor(gfx::Color::rgb255(194, 203, 200));
    badge->setTextAlignment(ui::TextAlignment::Center);
    badge->setText(m_saveStr);
    card.addSubview(badge);
}

void rlBarcodeViewController::updateData() {
    if (m_titleStr.empty() && !m_hasPriceInfo)
        return;
    ui::View& card = *view();
    const gfx::ImageRef placeholder = rlGlobalFunction::bundleImageNamed("goods_icon");
    if (m_pic.empty())
        rlGlobalFunction::setImageToViewWithParentWithTag(placeholder, &card, kCardPictureTag);
    else
        rlGlobalFunction::setImageURLWithParentWithTagPlaceholder(m_pic, &card, kCardPictureTag, placeholder);
    rlGlobalFunction::setButtonTextWithParentWithTagWithClass(m_titleStr, &card, kCardTitleTag, "storeTitleText");
    auto picture = card.viewWithTag(kCardPictureTag);
    double y = picture ? picture->frame().maxY() + 10 : 10;
    if (m_offlinePrice > 0)
        addPriceRow(y, "超市价", m_offlinePrice, &rlBarcodeViewController::touchSuperMarketButton, false);
    if (m_onlinePrice > 0)
        addPriceRow(y, "祖玛罗价", m_onlinePrice, &rlBarcodeViewController::touchZumaroButton, m_offlinePrice <= 0);
    rlGlobalFunction::changeViewToNewHeight(card, y);
    card.setNeedsDisplay();
}

void rlBarcodeViewController::touchSuperMarketButton(ui::Control&) {
    (void)ZMSPage::ctrlClickedOnPage("Page_BarCode_ScanResult_Button_SuperMarket", kPricePage);
    rlStateView::sharedInst()->showStateView();
    auto request = storePriceLookupRequest(dataParam());
    // The blocks hold the card until the answer.
    auto card = std::static_pointer_cast<rlBarcodeViewController>(self());
    request->setSuccessBlock([card](RYXRequest& answered) { card->superMarketRequestFinished(static_cast<KGWRequest&>(answered)); });
    request->setFailBlock([card](RYXRequest& answered) { card->superMarketRequestFailed(static_cast<KGWRequest&>(answered)); });
    request->sendRequest();
}

void rlBarcodeViewController::superMarketRequestFinished(KGWRequest& request) {
    openSupermarkets(request.responseJSON());
}

void rlBarcodeViewController::superMarketRequestFailed(KGWRequest&) {
    openSupermarkets(std::nullopt);
}

void rlBarcodeViewController::openSupermarkets(std::optional<fnd::Value> answer) {
    rlStateView::sharedInst()->hideStateView();
    auto screen = superMarketViewController::create();
    screen->titleStr = m_titleStr;
    screen->priceStr = fnd::stringWithFormat("¥%.2f", static_cast<double>(m_offlinePrice));
    screen->pic = m_pic;
    screen->productStr = dataParam()["content"].stringValue();
    if (answer) {
        const StorePriceAnswer markets = readStorePriceLookup(*answer);
        // A count without names lists nothing.
        if (!markets.sellers.empty()) {
            screen->count = static_cast<std::uint32_t>(std::max<std::int64_t>(0, markets.count));
            screen->marketStr = markets.sellers.front();
            std::string list;
            list.reserve(1024);
            for (const std::string& seller : markets.sellers)
                list += (list.empty() ? "" : ",") + seller;
            screen->marketListStr = list;
        }
    }
    auto* parent = cardParent();
    if (auto navigation = parent ? parent->navController() : nullptr)
        navigation->pushViewController(screen, true);
    dismiss();
}

void rlBarcodeViewController::touchZumaroButton(ui::Control&) {
    (void)ZMSPage::ctrlClickedOnPage("Page_BarCode_ScanResult_Button_Zumaro", kPricePage);
    fnd::MainLoop::main().post([weak = ui::Weak<rlBarcodeViewController>(
                                    std::static_pointer_cast<rlBarcodeViewController>(self()))] {
        auto card = weak.lock();
        if (!card)
            return;
        rlStateView::sharedInst()->showStateView();
        card->dismiss();
        if (auto* parent = card->cardParent())
            parent->pushToSearchList(card->m_titleStr);
    });
}

void rlBarcodeViewController::onErrButton(ui::Control&) {
    (void)ZMSPage::ctrlClickedOnPage("Page_BarCode_UGC_Button_Fennix", kUnknownPage);
    rlGlobalFunction::jumpToFennix(dataParam()["content"].stringValue());
    dismiss();
}

void rlBarcodeViewController::onErrCancelButton(ui::Control&) {
    (void)ZMSPage::ctrlClickedOnPage("Page_BarCode_UGC_Button_Cancel", kUnknownPage);
    dismiss();
}

}  // namespace zm
