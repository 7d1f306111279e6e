/*
 * Shows one book: a top row with cover and texts, then menu rows leading to details,
 * introductions, sellers and sharing. viewDidLoad either shows the book already held or sends the
 * book request, whose answer fills the members the table reads. The sellers are asked for only
 * when their row is tapped, and their list is kept for later taps. Both requests go through get,
 * which ties them to the page weakly, and a token of 0 means that no request is open.
 * m_isDownloading keeps the table empty until the book answer or a failure has come.
 */
#include "scanner/picture/ZMCameraSearchBookInfoViewController.h"

#include "scanner/picture/CameraSearchCategories.h"
#include "scanner/picture/PictureSearchSettings.h"
#include "scanner/picture/ZMCameraSearchIntroductionViewController.h"

#include "shell/common/ActivityHUD.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/PictureViews.h"
#include "shell/screens/AlertHelpers.h"
#include "shell/tabs/NamedScreens.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace zm {

namespace {

constexpr const char* kBookPageLog = "zm.pictureSearch";

ui::Ref<ui::Label> topCellLabel(gfx::Rect frame, double fontSize, const gfx::Color& colour) {
    auto label = ui::Label::create(frame);
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextColor(colour);
    label->setFont(gfx::Font::systemFont(fontSize));
    return label;
}

// Reads the body in place through a view, so the response must live until the parse returns.
fnd::Value answerJson(const net::HttpResponse& response) {
    return fnd::Json::read(std::string_view(reinterpret_cast<const char*>(response.body.data()), response.body.size()));
}

}  // namespace

// Requests hold the page only weakly, so it can be destroyed while one is still open; the open
// ones are cancelled here.
ZMCameraSearchBookInfoViewController::~ZMCameraSearchBookInfoViewController() {
    for (const net::HttpToken token : {m_httpReqForBookInfo, m_httpReqForBookSeller})
        if (token)
            PictureSearchSettings::queue()->cancel(token);
}

// The top cell is built here, before viewDidLoad, because showBookInfo writes into its labels and
// returns early without the cell.
void ZMCameraSearchBookInfoViewController::loadView() {
    auto root = ui::View::create({0, 0, 320, 416});
    m_tableView = ui::TableView::create(root->bounds(), ui::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView->setBackgroundColor(gfx::Color::rgb255(33, 33, 33));
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    root->addSubview(m_tableView);
    setView(root);
    buildTopCell();
}

// The top row: the cover on the left, the texts beside it.
void ZMCameraSearchBookInfoViewController::buildTopCell() {
    m_nameAndPicCell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "ZMCameraSearchBookTopCell");
    m_nameAndPicCell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    m_nameAndPicCell->setBackgroundColor(gfx::Color::rgb255(33, 33, 33));
    m_nameAndPicCell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    // The cell's own colour shows through, and so does the separator it draws at its foot.
    const auto& content = m_nameAndPicCell->contentView();
    content->setBackgroundColor(gfx::Color::clear());
    m_bookPicImage = HTTPImageView::create({6, 12, 89, 122});
    content->addSubview(m_bookPicImage);
    m_bookNameLabel = topCellLabel({101, 10, 182, 40}, 17, gfx::Color::whiteColor());
    m_bookNameLabel->setFont(gfx::Font::boldSystemFont(17));
    m_bookNameLabel->setNumberOfLines(2);
    content->addSubview(m_bookNameLabel);
    auto authorCaption = topCellLabel({101, 54, 60, 22}, 16, gfx::Color::lightGray());
    authorCaption->setText("作者：");
    content->addSubview(authorCaption);
    m_authorLabel = topCellLabel({163, 54, 120, 22}, 16, gfx::Color::whiteColor());
    content->addSubview(m_authorLabel);
    m_publisherLabel = topCellLabel({101, 82, 182, 22}, 16, gfx::Color::lightGray());
    content->addSubview(m_publisherLabel);
    m_publishTimeLabel = topCellLabel({101, 110, 182, 22}, 16, gfx::Color::lightGray());
    content->addSubview(m_publishTimeLabel);
    m_zmPriceLabel = topCellLabel({101, 138, 182, 22}, 16, gfx::Color::rgb255(245, 138, 0));
    content->addSubview(m_zmPriceLabel);
}

void ZMCameraSearchBookInfoViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle(kTitle);
    // The page owns the button through its navigation item, so a strong capture in the button's
    // action would keep the page alive for ever.
    const ui::Weak<ZMCameraSearchBookInfoViewController> weak =
        std::static_pointer_cast<ZMCameraSearchBookInfoViewController>(self());
    navigationItem()->setHidesBackButton(true);
    navigationItem()->setLeftBarButtonItem(pictureSearchBackItem([weak] {
        if (auto page = weak.lock())
            page->back();
    }));
    // The book outlives viewDidUnload, so a view that is loaded again is filled from memory
    // without a second request.
    if (m_bookInfo) {
        showBookInfo();
        return;
    }
    // Set before the request goes out, so the table reports no rows while the answer is pending.
    m_isDownloading = true;
    m_isAuctionListFinish = false;
    m_loadingView = HUDActivityView::create(view()->bounds());
    if (m_loadingView->textLabel())
        m_loadingView->textLabel()->setText(kLoadingText);
    m_loadingView->animateShowInView(view());
    requestBook();
    m_bookPicImage->setImage(placeHolderForSize({89, 122}));
}

// Repeated at each appearance because showSellers gives the shared bar the shopping look before
// the user comes back.
void ZMCameraSearchBookInfoViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController())
        showPictureSearchBarLook(*navigation->navigationBar());
}

// Lets go of the views but keeps the book, its rows and its texts. If the book request was still
// open, m_bookInfo is still empty and the next viewDidLoad asks again.
void ZMCameraSearchBookInfoViewController::viewDidUnload() {
    ViewController::viewDidUnload();
    m_nameAndPicCell = nullptr;
    m_bookNameLabel = m_publisherLabel = m_authorLabel = m_publishTimeLabel = m_zmPriceLabel = nullptr;
    m_bookPicImage = nullptr;
    m_tableView = nullptr;
    for (net::HttpToken* token : {&m_httpReqForBookInfo, &m_httpReqForBookSeller})
        if (*token) {
            // The token is zeroed after the cancel, so the destructor does not cancel the same
            // request again.
            PictureSearchSettings::queue()->cancel(*token);
            *token = 0;
        }
}

// Sends a book-cover query and routes its end to one of two member functions. The handlers lock
// the weak reference first, so an answer for a page that is gone is dropped. The error itself is
// not passed on: the failure methods show a fixed text. The caller must store the returned token
// to be able to cancel.
net::HttpToken ZMCameraSearchBookInfoViewController::get(
    const std::string& query, void (ZMCameraSearchBookInfoViewController::*finished)(const net::HttpResponse&),
    void (ZMCameraSearchBookInfoViewController::*failed)()) {
    const ui::Weak<ZMCameraSearchBookInfoViewController> weak =
        std::static_pointer_cast<ZMCameraSearchBookInfoViewController>(self());
    net::HttpHandlers handlers;
    handlers.finished = [weak, finished](const net::HttpResponse& response) {
        if (auto page = weak.lock())
            (page.get()->*finished)(response);
    };
    handlers.failed = [weak, failed](const fnd::Error&) {
        if (auto page = weak.lock())
            (page.get()->*failed)();
    };
    net::HttpCaller caller;
    caller.owner = std::weak_ptr<const void>(self());
    return PictureSearchSettings::queue()->send(net::HttpRequest(PictureSearchSettings::bookCoverURL(query)), std::move(handlers), caller);
}

// Asks by the id of the item chosen in the search results, or by 0 when no item was set.
void ZMCameraSearchBookInfoViewController::requestBook() {
    const std::uint32_t spuId = m_bookItem ? m_bookItem->SpuId : 0;
    m_httpReqForBookInfo = get(fnd::stringWithFormat("id=%d", static_cast<long long>(spuId)),
                               &ZMCameraSearchBookInfoViewController::bookAnswered,
                               &ZMCameraSearchBookInfoViewController::bookFailed);
}

void ZMCameraSearchBookInfoViewController::requestSellers() {
    // Only the newest request is heard.
    if (m_httpReqForBookSeller)
        PictureSearchSettings::queue()->cancel(m_httpReqForBookSeller);
    // The id comes from the book answer, not from the chosen item. The menu row that leads here
    // can be tapped only once m_bookInfo is set.
    const std::uint32_t spuId = m_bookInfo ? m_bookInfo->spuId : 0;
    m_httpReqForBookSeller = get(fnd::stringWithFormat("is_auction=yes&spu_id=%d", static_cast<long long>(spuId)),
                                 &ZMCameraSearchBookInfoViewController::sellersAnswered,
                                 &ZMCameraSearchBookInfoViewController::sellersFailed);
}

// A response without success takes the same path as a failed connection. Otherwise the waiting
// state is ended first, then the answer is read, so the loading view also goes away when the
// answer holds no book.
void ZMCameraSearchBookInfoViewController::bookAnswered(const net::HttpResponse& response) {
    if (!response.succeeded()) {
        bookFailed();
        return;
    }
    m_httpReqForBookInfo = 0;
    if (m_loadingView)
        m_loadingView->removeFromSuperview();
    // Must precede showBookInfo, whose reloadData asks for the row count; with the flag still set
    // the table would stay empty.
    m_isDownloading = false;
    const ZMCameraSearchItem chosen = m_bookItem ? *m_bookItem : ZMCameraSearchItem{};
    auto details = readBookAnswer(answerJson(response), chosen);
    // m_bookInfo stays empty here, so the table keeps zero rows behind the message.
    if (!details) {
        showMessageBox(kNoBookText);
        return;
    }
    // The rows and texts are stored before showBookInfo, since the reload makes the table read
    // them.
    m_bookInfo = details->info;
    m_names = std::move(details->names);
    m_values = std::move(details->values);
    m_needShowItems = std::move(details->menu);
    m_authorIntro = std::move(details->authorIntro);
    m_bookIntro = std::move(details->bookIntro);
    showBookInfo();
}

void ZMCameraSearchBookInfoViewController::bookFailed() {
    m_httpReqForBookInfo = 0;
    if (m_loadingView)
        m_loadingView->removeFromSuperview();
    m_isDownloading = false;
    showMessageBox(kTimeoutText);
}

// The box is 200 wide at x = 60, which centres it in the 320-wide page; the 40-high label at y =
// 20 is centred in the 80-high box. Nothing happens while no view is loaded.
void ZMCameraSearchBookInfoViewController::showMessageBox(const char* text) {
    if (!isViewLoaded())
        return;
    m_messageBox = ui::View::create({60, 100, 200, 80});
    m_messageBox->setBackgroundColor(gfx::Color::black());
    m_messageBox->layer().cornerRadius = 6;
    auto label = ui::Label::create({0, 20, 200, 40});
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextColor(gfx::Color::whiteColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(text);
    m_messageBox->addSubview(label);
    view()->addSubview(m_messageBox);
}

// Called from viewDidLoad for a book already held and from bookAnswered for a new one. It needs
// both the book and the top cell.
void ZMCameraSearchBookInfoViewController::showBookInfo() {
    if (!m_bookInfo || !m_nameAndPicCell)
        return;
    const ZMCameraSearchBookInfoItem& info = *m_bookInfo;
    // Measured with the author label's own font and width, 16 and 120, and with practically
    // unlimited height, so the result tells whether the name wraps.
    const double authorHeight =
        gfx::sizeWithFontConstrainedToSize(info.author, gfx::Font::systemFont(16), {120, 9999}, gfx::LineBreakMode::WordWrap).height;
    // One line fits in 22 points. A taller name gets two lines, 44 points, and the three labels
    // below move down by 22: 82 to 104, 110 to 132, 138 to 160. A name needing more than two lines
    // still gets two.
    if (authorHeight > 22) {
        m_authorLabel->setFrame({163, 54, 120, 44});
        m_authorLabel->setNumberOfLines(2);
        m_publisherLabel->setFrame({101, 104, 182, 22});
        m_publishTimeLabel->setFrame({101, 132, 182, 22});
        m_zmPriceLabel->setFrame({101, 160, 182, 22});
    }
    m_bookNameLabel->setText(info.bookTitle);
    m_authorLabel->setText(info.author);
    m_publisherLabel->setText("出版社：" + info.publisher);
    m_publishTimeLabel->setText("出版时间：" + info.publishTime);
    m_bookPicImage->setUrl(info.bookPic);
    // A price of 23.5 reads "23.50元"; 0 stands for an unknown price and reads "暂无".
    m_zmPriceLabel->setText(info.zmPrice != 0 ? fnd::stringWithFormat("祖玛罗售价：%.2f元", static_cast<double>(info.zmPrice))
                                              : std::string("祖玛罗售价：暂无"));
    m_tableView->reloadData();
}

// The top row plus the menu: four menu entries make five rows. Without a book even the top row is
// left out.
std::size_t ZMCameraSearchBookInfoViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
    if (m_isDownloading || !m_bookInfo)
        return 0;
    return 1 + m_needShowItems.size();
}

ui::Ref<ui::TableViewCell> ZMCameraSearchBookInfoViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                               const ui::IndexPath& path) {
    // The top row is one fixed cell owned by the page, with its texts already set by showBookInfo;
    // it does not go through the reuse queue.
    if (path.row == 0)
        return m_nameAndPicCell;
    auto cell = table.dequeueReusableCellWithIdentifier(kMenuCellIdentifier);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kMenuCellIdentifier);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    }
    // Table row 1 shows menu entry 0. Row 0 has returned above, so the subtraction cannot go below
    // zero. A reused cell gets both title and icon anew, which replaces what it showed before.
    if (path.row - 1 < m_needShowItems.size()) {
        const auto& [title, icon] = m_needShowItems[path.row - 1];
        cell->textLabel()->setText(title);
        cell->imageView()->setImage(imageWithName(icon));
    }
    return cell;
}

// Row 0 opens the detail list; other rows are told apart by their title. A title that matches no
// branch does nothing, so the texts compared here must agree with those readBookAnswer puts into
// the menu.
void ZMCameraSearchBookInfoViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    auto* navigation = navigationController();
    if (!navigation || !m_bookInfo)
        return;
    const ui::Weak<ZMCameraSearchBookInfoViewController> weak =
        std::static_pointer_cast<ZMCameraSearchBookInfoViewController>(self());
    if (path.row == 0) {
        // The screen is made by its registered name and driven by selectors, so this code needs
        // none of its headers. It may be absent, in which case the tap is only logged.
        auto details = makeNamedController("SpuListController", "initWithStyle:", {fnd::Value(0)});
        if (!details) {
            fnd::logText(fnd::LogLevel::Info, kBookPageLog, "no SpuListController is registered; the details stay closed");
            return;
        }
        // Names and values are parallel lists: entry i of one belongs to entry i of the other, so
        // both are handed over whole and in order.
        fnd::Array names(m_names.begin(), m_names.end());
        fnd::Array values(m_values.begin(), m_values.end());
        (void)details->performSelector("setSpuNames:", fnd::Value(std::move(names)));
        (void)details->performSelector("setSpuValues:", fnd::Value(std::move(values)));
        (void)details->performSelector("setTitle:", fnd::Value(m_bookInfo->bookTitle));
        details->navigationItem()->setHidesBackButton(true);
        // The page holds the details screen in m_detailInfoController, and that screen holds this
        // button; a strong capture would close the circle.
        details->navigationItem()->setLeftBarButtonItem(pictureSearchBackItem([weak] {
            if (auto page = weak.lock())
                page->detailBack();
        }));
        m_detailInfoController = details;
        navigation->pushViewController(details, true);
        return;
    }
    // Protects the lookup below from a row beyond the menu.
    if (path.row - 1 >= m_needShowItems.size())
        return;
    const std::string& title = m_needShowItems[path.row - 1].first;
    if (title == "作者简介" || title == "内容简介") {
        auto intro = ZMCameraSearchIntroductionViewController::create();
        intro->setMyTitle(title);
        intro->setMyIntroduce(title == "作者简介" ? m_authorIntro : m_bookIntro);
        navigation->pushViewController(intro, true);
    } else if (title == "购买") {
        // Once a sellers' answer has been read, later taps use the stored list. After a failure
        // the flag is still false, so the next tap sends a new request.
        if (m_isAuctionListFinish)
            showSellers();
        else
            requestSellers();
    } else if (title == "分享") {
        // The composer takes a list of pictures; here it holds one entry, the address of the
        // cover.
        auto composer = makeNamedController("PXWShareItemController", "initWithImageList:",
                                            {fnd::Value(fnd::Array{fnd::Value(m_bookInfo->bookPic)})});
        if (!composer) {
            fnd::logText(fnd::LogLevel::Info, kBookPageLog, "no PXWShareItemController is registered; sharing stays closed");
            return;
        }
        // Shown modally inside a navigation controller of its own, apart from this page's stack.
        presentViewController(ui::NavigationController::createWithRootViewController(composer), true);
    }
}

void ZMCameraSearchBookInfoViewController::sellersAnswered(const net::HttpResponse& response) {
    if (!response.succeeded()) {
        sellersFailed();
        return;
    }
    m_httpReqForBookSeller = 0;
    // Set even if the answer turns out to have no envelope. The list is then still empty, and a
    // later tap goes straight to showSellers, which shows the same alert without asking again.
    m_isAuctionListFinish = true;
    auto offers = readSellerAnswer(answerJson(response));
    if (!offers) {
        (void)showAlertWithTitle("提示", kNoSellerMessage);
        return;
    }
    m_auctions = std::move(*offers);
    showSellers();
}

// Leaves m_isAuctionListFinish alone, so tapping the row again retries.
void ZMCameraSearchBookInfoViewController::sellersFailed() {
    m_httpReqForBookSeller = 0;
    (void)showAlertWithTitle("数据加载失败", "请检查您的设备是否已联网");
}

// Reached from a fresh answer or from a tap with the list already held. An empty list ends in an
// alert, not in an empty screen.
void ZMCameraSearchBookInfoViewController::showSellers() {
    if (m_auctions.empty()) {
        (void)showAlertWithTitle("提示", kNoSellerMessage);
        return;
    }
    auto* navigation = navigationController();
    auto list = makeNamedController("ZMAuctionListController");
    if (!navigation || !list) {
        fnd::logText(fnd::LogLevel::Info, kBookPageLog, "no ZMAuctionListController is registered; the sellers stay closed");
        return;
    }
    // Passes the offers on in the order they were read; m_auctions keeps its own references for
    // the next tap.
    fnd::Array offers;
    for (const auto& item : m_auctions)
        offers.emplace_back(item);
    (void)list->performSelector("setTitle:", fnd::Value(m_bookInfo ? m_bookInfo->bookTitle : std::string()));
    (void)list->performSelector("setAuctions:", fnd::Value(std::move(offers)));
    navigation->pushViewController(list, true);
    // The list shares this page's navigation bar and is a shopping screen, so the bar changes with
    // the push. viewWillAppear brings the dark look back.
    restoreShoppingBarLook(*navigation->navigationBar());
}

// Cancels the book request before leaving, so that no late answer updates the page during the pop.
// An open sellers' request is left to the destructor.
void ZMCameraSearchBookInfoViewController::back() {
    if (m_httpReqForBookInfo)
        PictureSearchSettings::queue()->cancel(m_httpReqForBookInfo);
    m_httpReqForBookInfo = 0;
    if (auto* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// The details are popped first and the page's own reference is dropped after that; the next tap on
// the top row makes a new screen.
void ZMCameraSearchBookInfoViewController::detailBack() {
    if (auto* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
    m_detailInfoController.reset();
}

}  // namespace zm
