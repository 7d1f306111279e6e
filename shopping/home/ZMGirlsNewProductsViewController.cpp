/*
 * Runs a product browser as a small state machine: fetch the categories, build a button for each,
 * then fetch the chosen category's products page by page into a table with three products to a
 * row. Whatever changes the state ends in invalidate(), which looks at the requests held, the
 * stored error and the two loaded flags, then shows the matching view or sends the next request. A
 * request is recorded as held before it is sent and let go through forget() before its answer is
 * used, so isLoading() follows from the references alone. Choosing a category cancels what is
 * running and starts again at page 1. The pager and the screen share the page count:
 * loadNextPage() raises it, a failure lowers it, and an answer overwrites it with the server's
 * figures.
 */
#include "shopping/home/ZMGirlsNewProductsViewController.h"

#include "shopping/home/ProductSlots.h"

#include "shell/common/ActivityHUD.h"
#include "shell/common/ErrorAndScrollViews.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/MultipleValueSelector.h"
#include "shell/common/SmallLabelsAndButtons.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/TextEncoding.h"
#include "platform/net/HttpResponse.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Styles.h"

#include <algorithm>
#include <cmath>

namespace zm {
namespace {

constexpr const char* kNewProductsErrorDomain = "home.newProducts";
constexpr int kInvalidTemplateError = 1;
const gfx::Color kNewProductsBackground = gfx::Color::white(249 / 255.0);

// The length of an integer directive at text[at] ("%d", "%ld", "%llu", ...); 0 when it is none.
std::size_t integerDirectiveLength(const std::string& text, std::size_t at) {
    // The caller has already seen the percent sign at text[at], so scanning starts one past it.
    std::size_t end = at + 1;
    // At most two "l" are skipped: "%llu" gives 4, while "%llld" stops at the third "l" and gives
    // 0. Widths and flags such as "%5d" give 0 as well.
    for (int longs = 0; longs < 2 && end < text.size() && text[end] == 'l'; ++longs)
        ++end;
    if (end < text.size() && (text[end] == 'd' || text[end] == 'i' || text[end] == 'u'))
        return end + 1 - at;
    return 0;
}

}  // namespace

// --- request ---

rt::Ref<ZMGirlsNewProductsRequest> ZMGirlsNewProductsRequest::create(std::string url) {
    // The URL is fixed for the life of the request; another page or category takes a new object.
    auto request = ui::makeRef<ZMGirlsNewProductsRequest>(std::move(url));
    request->setCacheExpirationAge(kCacheExpirationAge);
    return request;
}

// The flag for loading more is ignored, because a further page is a separate request with its own
// URL.
std::optional<net::HttpRequest> ZMGirlsNewProductsRequest::requestForLoad(bool) { return net::HttpRequest(m_url); }

void ZMGirlsNewProductsRequest::requestDidFinishLoad(const net::HttpResponse& response) {
    // Kept before the base class goes on, because the screen's modelDidFinishLoad reads answer().
    m_answer = response.body;
    ui::URLRequestModel::requestDidFinishLoad(response);
}

std::string ZMGirlsNewProductsRequest::decodeAnswer(const std::vector<std::uint8_t>& bytes) {
    // A view over the caller's bytes without a copy, so it must not outlive them.
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto text = fnd::decodeText(raw, fnd::TextEncoding::GB18030);
    // An empty result counts as a failure and falls through to UTF-8. When neither decoding works
    // the text is empty, and modelDidFinishLoad finds no dictionary in the answer.
    if (text.ok() && !text.value().empty())
        return text.value();
    auto utf8 = fnd::decodeText(raw, fnd::TextEncoding::Utf8);
    return utf8.ok() ? utf8.value() : std::string();
}

// --- URL template ---

std::optional<NewProductsURLTemplate> NewProductsURLTemplate::parse(const std::string& text) {
    NewProductsURLTemplate parsed;
    // Points at the piece that receives literal text and moves from head to middle to tail as
    // placeholders are met. For "a?c=%@&p=%d" the head is "a?c=", the middle "&p=" and the tail
    // empty, so fill("12", 3) gives "a?c=12&p=3".
    std::string* part = &parsed.m_head;
    int placeholders = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] != '%') {
            part->push_back(text[at++]);
            continue;
        }
        // Tested before the placeholders, so that "%%d" yields the literal text "%d" and not a
        // page number.
        if (at + 1 < text.size() && text[at + 1] == '%') {
            part->push_back('%');
            at += 2;
            continue;
        }
        // The text placeholder is accepted only as the first one; a second "%@" ends in the
        // rejection below.
        if (placeholders == 0 && at + 1 < text.size() && text[at + 1] == '@') {
            part = &parsed.m_middle;
            // The length is looked up only once the category placeholder has been passed, so "%d"
            // before "%@" gives 0 and the template is refused.
            at += 2;
        } else if (const std::size_t length = placeholders == 1 ? integerDirectiveLength(text, at) : 0; length > 0) {
            part = &parsed.m_tail;
            at += length;
        } else {
            // Also reached by a lone percent sign at the end of the text and by a third
            // placeholder.
            return std::nullopt;
        }
        ++placeholders;
    }
    // The loop already refuses more than two, so this catches a template with none or one.
    if (placeholders != 2)
        return std::nullopt;
    return parsed;
}

std::string NewProductsURLTemplate::fill(const std::string& categoryId, std::uint32_t page) const {
    // Only the category id is escaped; the template's own pieces go in as written and must already
    // be valid URL text.
    return m_head + fnd::percentEscape(categoryId) + m_middle + std::to_string(page) + m_tail;
}

// --- cell ---

ui::Ref<ZMGirlsNewProductsCell> ZMGirlsNewProductsCell::initWithStyle(ui::TableViewCellStyle style,
                                                                      std::string reuseIdentifier) {
    // Two steps, because buildSlots() calls shared_from_this(), which needs a shared owner and so
    // cannot run in the constructor.
    auto cell = ui::makeRef<ZMGirlsNewProductsCell>(style, std::move(reuseIdentifier));
    cell->setUp();
    cell->buildSlots();
    return cell;
}

ZMGirlsNewProductsCell::ZMGirlsNewProductsCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

void ZMGirlsNewProductsCell::buildSlots() {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    contentView()->setBackgroundColor(gfx::Color::clear());
    setBackgroundColor(gfx::Color::clear());
    const auto self = std::static_pointer_cast<ZMGirlsNewProductsCell>(shared_from_this());
    // The three slots are built once and live as long as the cell; setProduct() only fills or
    // hides them. The arrays share one index, so a slot's container, button, label and URL belong
    // together.
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        auto container = ui::StyledView::create();
        container->setBackgroundColor(gfx::Color::clear());
        auto button = makeProductButton({}, &productButtonStyleForState, self, slot);
        auto price = ui::Label::create();
        price->setFont(gfx::Font::systemFont(14));
        price->setTextColor(gfx::Color::white(34 / 255.0));
        price->setTextAlignment(ui::TextAlignment::Center);
        price->setBackgroundColor(gfx::Color::clear());
        // Touches on the price are not taken by the label.
        price->setUserInteractionEnabled(false);
        container->addSubview(button);
        container->addSubview(price);
        contentView()->addSubview(container);
        m_containers[slot] = container;
        m_buttons[slot] = button;
        m_priceLabels[slot] = price;
    }
}

ui::Ref<ui::Style> ZMGirlsNewProductsCell::productButtonStyleForState(unsigned state) {
    // The picture size matches the button's frame from layoutSubviews(), 85 by 85.
    return productPictureStyle(state, {kPictureSide, kPictureSide}, ui::RoundedRectangleShape::withRadius(6),
                               PressedShade::OverShape);
}

std::string ZMGirlsNewProductsCell::priceText(double price) {
    // A whole price has no decimals, any other has two: 25 gives "￥25" and 25.5 gives "￥25.50".
    return price != std::trunc(price) ? fnd::stringWithFormat("￥%.2f", price) : fnd::stringWithFormat("￥%.0f", price);
}

void ZMGirlsNewProductsCell::setProduct(std::size_t slot, const fnd::Value& product) {
    if (slot >= kSlots)
        return;
    // The last row is filled up with null values, so a null or empty product is an ordinary case
    // that hides the slot.
    const bool shown = product.isDictionary() && !product.dictionaryValue().empty();
    m_containers[slot]->setHidden(!shown);
    m_buttons[slot]->setHidden(!shown);
    m_priceLabels[slot]->setHidden(!shown);
    // A hidden slot keeps its former URL, picture and text until prepareForReuse() clears them.
    if (!shown)
        return;
    const fnd::Value& pic = product["pic"];
    // A missing picture becomes an empty path, which prepareForReuse() also uses to clear the
    // button.
    m_buttons[slot]->setImageForState(
        AppExecEnvHelper::fullPathForPicUrl(pic.isNull() ? std::nullopt : pic.asString(), 80, 170).value_or(""),
        ui::ControlStateNormal);
    m_priceLabels[slot]->setText(priceText(product["price"].realValue()));
    m_productURLs[slot] = product["url"].stringValue();
}

void ZMGirlsNewProductsCell::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    // Clears what the previous row left behind before the table fills the cell again.
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        m_productURLs[slot].clear();
        m_buttons[slot]->setImageForState("", ui::ControlStateNormal);
        m_priceLabels[slot]->setText("");
    }
}

void ZMGirlsNewProductsCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // Three containers of 85 and four gaps of 16.25 make exactly 320 points, with the containers
    // at x 16.25, 117.5 and 218.75. The widths are fixed, so a wider cell leaves its spare room on
    // the right.
    double x = kContainerGap;
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        m_containers[slot]->setFrame({x, 0, kContainerWidth, kContainerHeight});
        x += kContainerWidth + kContainerGap;
        m_buttons[slot]->setFrame({0, kPictureTop, kPictureSide, kPictureSide});
        // 10 + 85 + 10 = 105, which leaves 15 of the container's 120 points for the price.
        const double below = kPictureTop + kPictureSide + 10;
        m_priceLabels[slot]->setFrame({0, below, kContainerWidth, kContainerHeight - below});
    }
}

void ZMGirlsNewProductsCell::onClickProductButton(std::size_t slot) {
    // A slot without a product URL ignores the tap.
    if (slot < kSlots && !m_productURLs[slot].empty())
        ZMURLRecognizeHelper::handleOpenURL(m_productURLs[slot]);
}

// --- browser ---

ui::Ref<ZMGirlsNewProductsViewController> ZMGirlsNewProductsViewController::create() {
    auto screen = ui::makeRef<ZMGirlsNewProductsViewController>();
    // The pager is a member of the screen, so its callback holds the screen weakly; a strong
    // reference would keep the screen alive for ever. The page number passed in is unused, because
    // loadNextPage() counts from m_currentCategoryPage.
    screen->m_pager.setAskPage([weak = ui::Weak<ZMGirlsNewProductsViewController>(screen)](int) {
        if (auto found = weak.lock())
            found->loadNextPage();
    });
    screen->m_pager.setTexts(ui::LoadingPromptTableViewCell::kLoadingText, kFailedTitle, kFailedSubtitle);
    return screen;
}

// Takes the screen off its requests' delegate lists, so that none reports to a destroyed object.
ZMGirlsNewProductsViewController::~ZMGirlsNewProductsViewController() { cancelRequests(); }

void ZMGirlsNewProductsViewController::describeClass(rt::ClassDescription<ZMGirlsNewProductsViewController>& d) {
    using C = ZMGirlsNewProductsViewController;
    // These names must match urlConfigurableKeys(), since the URL parameters are set by key.
    d.add("categoryURL", &C::categoryURL, &C::setCategoryURL)
        .add("categoryProductURL", &C::categoryProductURL, &C::setCategoryProductURL);
}

void ZMGirlsNewProductsViewController::cancelRequests() {
    // The requests report to nothing once dropped: their delegate goes before the cancel.
    std::vector<rt::Ref<ZMGirlsNewProductsRequest>> requests;
    // The members are emptied before anything is cancelled, so isLoading() is already false and
    // forget() finds nothing should a callback arrive meanwhile.
    requests.swap(m_categoryProductRequests);
    if (m_categoriesRequest)
        requests.push_back(std::exchange(m_categoriesRequest, nullptr));
    for (const auto& request : requests) {
        request->removeDelegate(this);
        request->cancel();
    }
}

rt::Ref<ZMGirlsNewProductsRequest> ZMGirlsNewProductsViewController::forget(const ui::Model& request) {
    rt::Ref<ZMGirlsNewProductsRequest> held;
    // Requests are matched by address, not by URL, so two requests for the same page stay
    // distinct.
    if (m_categoriesRequest.get() == &request) {
        held = std::exchange(m_categoriesRequest, nullptr);
    } else {
        const auto found = std::find_if(m_categoryProductRequests.begin(), m_categoryProductRequests.end(),
                                        [&request](const auto& candidate) { return candidate.get() == &request; });
        if (found == m_categoryProductRequests.end())
            return nullptr;
        // This copy keeps the request alive once the list has dropped it, which lets
        // modelDidFinishLoad still read its answer.
        held = *found;
        m_categoryProductRequests.erase(found);
    }
    held->removeDelegate(this);
    return held;
}

bool ZMGirlsNewProductsViewController::isLoading() const {
    // There is no separate loading flag: holding a request means loading. A finished or failed
    // request must therefore pass through forget() before invalidate() can show a result.
    return m_categoriesRequest || !m_categoryProductRequests.empty();
}

rt::Ref<ZMGirlsNewProductsRequest> ZMGirlsNewProductsViewController::dataRequest() {
    // Empty categories mean the first answer has not brought any yet, so the category URL is
    // asked.
    if (m_categories.empty())
        return ZMGirlsNewProductsRequest::create(m_categoryURL);
    const auto format = NewProductsURLTemplate::parse(m_categoryProductURL);
    if (!format)
        return nullptr;
    std::string url = format->fill(m_selectedCategory.value_or(""), m_currentCategoryPage);
    // Without a chosen category the id is filled in empty and its parameter is then cut out:
    // "a?x=1&cid=&p=1" becomes "a?x=1&p=1". This relies on the template naming the parameter "cid"
    // after an ampersand.
    if (!m_selectedCategory)
        url = fnd::stringByReplacingOccurrencesOfString(url, "&cid=", "");
    return ZMGirlsNewProductsRequest::create(std::move(url));
}

void ZMGirlsNewProductsViewController::sendDataRequest() {
    auto request = dataRequest();
    if (!request) {
        // Storing the error also ends the cycle: invalidate() shows it, where without an error it
        // would call this method again.
        m_loadError = fnd::makeError(kNewProductsErrorDomain, kInvalidTemplateError, "the product URL template is invalid");
        invalidate();
        return;
    }
    request->addDelegate(selfAs<ui::ModelDelegate>(this));
    // Marked as running before it is sent, so that no display pass asks for the same page again.
    if (m_categories.empty())
        m_categoriesRequest = request;
    else
        m_categoryProductRequests.push_back(request);
    request->load(ui::ModelCachePolicyDefault, false);
}

const ui::Ref<ui::View>& ZMGirlsNewProductsViewController::overlayView() {
    // Made again after viewDidUnload() has dropped it. The frame below is set on every call,
    // because the categories may have arrived since the last one.
    if (!m_overlayView)
        m_overlayView = ui::View::create(view()->bounds());
    const gfx::Rect area = view()->bounds();
    if (m_categories.empty()) {
        m_overlayView->setBackgroundColor(gfx::Color::whiteColor());
        m_overlayView->setFrame(area);
    } else {
        // Below the bar, which stays usable.
        m_overlayView->setBackgroundColor(gfx::Color::clear());
        m_overlayView->setFrame({0, kBarHeight, area.size.width, area.size.height - kBarHeight});
    }
    return m_overlayView;
}

void ZMGirlsNewProductsViewController::showInOverlay(const ui::Ref<ui::View>& content) {
    auto& overlay = overlayView();
    // Iterates over a copy, because removing a child changes the overlay's own list.
    for (const auto& child : std::vector<ui::Ref<ui::View>>(overlay->subviews()))
        child->removeFromSuperview();
    if (content)
        overlay->addSubview(content);
    // Added each time, since showView() and showLoading() take the overlay out of the screen.
    view()->addSubview(overlay);
}

void ZMGirlsNewProductsViewController::invalidate() {
    // Without a view there is nothing to show, and no request is sent either; viewWillAppear()
    // calls this again later.
    if (!isViewLoaded())
        return;
    // The order matters: a running request hides an older error, and an error comes before the
    // loaded flags so that a failure does not send a new request by itself.
    if (isLoading())
        showLoading();
    else if (m_loadError)
        showError();
    else if (m_isCategoriesLoaded && m_isCategoryProductsLoaded) {
        if (m_categoryProducts && !m_categoryProducts->empty())
            showView();
        else
            showEmpty();
    } else {
        // Reached on the first appearance and after a category change, when neither a request, an
        // error nor a complete result is held.
        sendDataRequest();
    }
}

void ZMGirlsNewProductsViewController::showLoading() {
    if (!isLoading())
        return;
    const bool productsHeld = m_categoryProducts && !m_categoryProducts->empty();
    // Products already on screen stay untouched while the next page loads.
    if (!m_categories.empty() && productsHeld)
        return;  // a further page: the table's loading row shows it
    if (!m_categories.empty()) {
        if (m_overlayView)
            m_overlayView->removeFromSuperview();
        // First page of a category: the table now reports one row, the loading row, and the bar
        // stays usable.
        m_tableView->reloadData();
        return;
    }
    // No categories yet, so the activity view covers the whole screen.
    showInOverlay(HUDActivityView::createCentred(overlayView()->bounds()));
}

void ZMGirlsNewProductsViewController::showError() {
    if (isLoading() || !m_loadError)
        return;
    // The error view sits in the screen's own overlay, so its tap handler must not hold the screen
    // strongly.
    const auto weak = ui::Weak<ZMGirlsNewProductsViewController>(std::static_pointer_cast<ZMGirlsNewProductsViewController>(self()));
    auto error = ZMErrorView::create(imageWithName("loadingFailed"), kFailedTitle, kFailedSubtitle, [weak](ui::Control&) {
        if (auto screen = weak.lock())
            screen->reload();
    });
    error->setFrame(overlayView()->bounds());
    error->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    showInOverlay(error);
    // With no request running and no products the table has zero rows, which removes the loading
    // row behind the overlay.
    m_tableView->reloadData();
}

void ZMGirlsNewProductsViewController::showEmpty() {
    if (isLoading() || m_loadError || (m_categoryProducts && !m_categoryProducts->empty()))
        return;
    // No tap handler here: the way out is another category in the bar, which the overlay leaves
    // free.
    auto empty = ZMErrorView::create(imageWithName("loadingFailed"), "找不到商品", "请更换其他分类查看商品", nullptr);
    empty->setFrame(overlayView()->bounds());
    empty->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    showInOverlay(empty);
    m_tableView->reloadData();
}

void ZMGirlsNewProductsViewController::showView() {
    if (isLoading() || m_loadError)
        return;
    // Only detached, not destroyed; the next showInOverlay() uses it again.
    if (m_overlayView)
        m_overlayView->removeFromSuperview();
    m_tableView->reloadData();
}

void ZMGirlsNewProductsViewController::reload() {
    // The failed page is asked again: the error goes with the new request.
    m_loadError.reset();
    // The page number is unchanged, so the same page is asked. The invalidate() after it shows the
    // loading state, or the error again if the template is still invalid.
    sendDataRequest();
    invalidate();
}

void ZMGirlsNewProductsViewController::loadNextPage() {
    // Refused while a request runs or when the last page is held, for example page 5 of 5. The
    // pager is told, since no answer will follow its question.
    if (isLoading() || m_currentCategoryPage >= m_totalCategoryPage) {
        m_pager.pageCancelled();
        return;
    }
    // Raised before sending, because dataRequest() reads it; modelDidFailLoadWithError() lowers it
    // again.
    ++m_currentCategoryPage;
    sendDataRequest();
}

ui::Ref<ui::Button> ZMGirlsNewProductsViewController::buttonWithCategoryName(const std::string& name) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->layer().cornerRadius = 4;
    button->setBackgroundColor(gfx::Color::clear());
    button->titleLabel()->setFont(gfx::Font::boldSystemFont(13));
    button->setTitle(name);
    button->setTitleColor(gfx::Color::white(0.6), ui::ControlStateNormal);
    button->setTitleColor(gfx::Color::whiteColor(), ui::ControlStateSelected);
    button->setTitleShadowColor(gfx::Color::whiteColor(), ui::ControlStateNormal);
    button->sizeToFit();
    const gfx::Rect fitted = button->frame();
    // Three points of padding on each side: a fitted 40 by 17 becomes 46 by 23. Only the size
    // matters here, as buildCategoryBar() sets the position.
    button->setFrame({fitted.x() - 3, fitted.y() - 3, fitted.width() + 6, fitted.height() + 6});
    const auto weak = ui::Weak<ZMGirlsNewProductsViewController>(std::static_pointer_cast<ZMGirlsNewProductsViewController>(self()));
    // The button owns this action, so holding itself strongly would keep it alive for ever.
    const ui::Weak<ui::Button> weakButton(button);
    button->addAction([weak, weakButton](ui::Control&) {
        auto screen = weak.lock();
        auto tapped = weakButton.lock();
        if (screen && tapped)
            screen->onClickCategoryButton(tapped);
    }, ui::ControlEventTouchUpInside);
    return button;
}

void ZMGirlsNewProductsViewController::buildCategoryBar() {
    // Rebuilding starts from an empty bar, so that old buttons do not remain beneath the new ones.
    for (const auto& button : m_categoryButtons)
        button->removeFromSuperview();
    m_categoryButtons.clear();
    // The entry for all categories is first, so the button list is never empty after this method;
    // back() below and front() in modelDidFinishLoad rely on it.
    std::vector<std::string> names{kAllCategories};
    for (const auto& [name, id] : m_categories)
        names.push_back(name);
    // Buttons run left to right with 20 points between them. Widths of 46 and 60 put them at x 10
    // and 76, and the content width is 136 + 10 = 146.
    double x = 10;
    for (const std::string& name : names) {
        auto button = buttonWithCategoryName(name);
        const gfx::Size size = button->frame().size;
        // Rounded down to a whole point: a height of 23 in the 40-point bar gives 8.5, so y is 8.
        button->setFrame({x, std::floor(kBarHeight / 2 - size.height / 2), size.width, size.height});
        x += size.width + 20;
        m_categoryTabBar->addSubview(button);
        m_categoryButtons.push_back(button);
    }
    m_categoryTabBar->setContentSize({m_categoryButtons.back()->frame().maxX() + 10, kBarHeight});
}

void ZMGirlsNewProductsViewController::onClickCategoryButton(const ui::Ref<ui::Button>& button) {
    const auto selected = std::find_if(m_categoryButtons.begin(), m_categoryButtons.end(),
                                       [](const auto& held) { return held->isSelected(); });
    if (selected != m_categoryButtons.end()) {
        // Tapping the category already shown does nothing, so its products and pages are kept.
        if (*selected == button)
            return;
        (*selected)->setSelected(false);
        (*selected)->setBackgroundColor(gfx::Color::clear());
    }
    button->setSelected(true);
    button->setBackgroundColor(gfx::Color::white(100 / 255.0));
    // The title doubles as the key, since the categories map name to id. The entry for all
    // categories is normally not among them, so no id is found and dataRequest() leaves the
    // parameter out.
    const fnd::Value* id = m_categories.find(button->titleForState(ui::ControlStateNormal));
    m_selectedCategory = id ? id->asString() : std::nullopt;
    // Cancelled before the state is reset, so that a late answer for the old category cannot add
    // its products to the new one.
    cancelRequests();
    m_isCategoryProductsLoaded = false;
    m_loadError.reset();
    m_currentCategoryPage = 1;
    // Zero until the first page answers, which makes loadNextPage() refuse in the meantime, as 1
    // >= 0.
    m_totalCategoryPage = 0;
    m_categoryProducts.reset();
    m_pager.restart();
    // With no request, no error and no products loaded, this sends page 1 of the new category.
    invalidate();
}

void ZMGirlsNewProductsViewController::loadView() {
    ui::ViewController::loadView();
    view()->setBackgroundColor(kNewProductsBackground);
    setTitle("海量上新");
    const gfx::Rect area = view()->bounds();
    m_categoryTabBar = ui::ScrollView::create({0, 0, area.size.width, kBarHeight});
    m_categoryTabBar->setBackgroundColor(kNewProductsBackground);
    m_categoryTabBar->setShowsHorizontalScrollIndicator(false);
    m_categoryTabBar->setShowsVerticalScrollIndicator(false);
    m_categoryTabBar->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    view()->addSubview(m_categoryTabBar);
    // The lines and the table are placed from the bar's lower edge, at 40: the lines cover its
    // last two points, at 39 and 38, and the table starts at 40.
    const double bottom = m_categoryTabBar->frame().maxY();
    const auto line = [this, &area](double y, double grey) {
        auto made = ui::View::create({0, y, area.size.width, 1});
        made->setBackgroundColor(gfx::Color::white(grey / 255.0));
        // The lines lie over the bar and must not take its touches.
        made->setUserInteractionEnabled(false);
        made->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        view()->addSubview(made);
    };
    line(bottom - 1, 253);
    line(bottom - 2, 203);
    m_tableView = ui::TableView::create({0, bottom, area.size.width, area.size.height - bottom});
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView->setBackgroundColor(gfx::Color::clear());
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    view()->addSubview(m_tableView);
}

void ZMGirlsNewProductsViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Starts the first load, and on a later appearance shows whatever state is held by then.
    invalidate();
}

void ZMGirlsNewProductsViewController::viewDidUnload() {
    ui::ViewController::viewDidUnload();
    // Only the views go; categories, products and page counts stay. Answers can still arrive
    // afterwards, which is why the model callbacks test for these pointers.
    m_categoryTabBar = nullptr;
    m_categoryButtons.clear();
    m_tableView = nullptr;
    m_overlayView = nullptr;
}

std::size_t ZMGirlsNewProductsViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
    const std::size_t products = m_categoryProducts ? m_categoryProducts->size() : 0;
    // During a category's first page the loading row stands alone; otherwise an empty list has no
    // rows.
    if (products == 0)
        return !m_categories.empty() && isLoading() ? 1 : 0;
    const bool more = m_currentCategoryPage < m_totalCategoryPage && m_pager.hasRow();
    // Rounded up to full rows: 7 products take (7 + 2) / 3 = 3 rows, plus the loading row while
    // pages remain.
    return (products + 2) / 3 + (more ? 1 : 0);
}

ui::Ref<ui::TableViewCell> ZMGirlsNewProductsViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                          const ui::IndexPath& path) {
    const std::size_t products = m_categoryProducts ? m_categoryProducts->size() : 0;
    const std::size_t first = path.row * 3;
    // A row starting past the last product is the loading row. The height and selection methods
    // apply the same test, and the three must agree.
    if (first >= products)
        return m_pager.rowForTable(table);
    auto cell = std::dynamic_pointer_cast<ZMGirlsNewProductsCell>(
        table.dequeueReusableCellWithIdentifier(ZMGirlsNewProductsCell::kReuseIdentifier));
    if (!cell)
        cell = ZMGirlsNewProductsCell::initWithStyle(ui::TableViewCellStyle::Default, ZMGirlsNewProductsCell::kReuseIdentifier);
    // Each slot is set, including those past the end: with 7 products row 2 shows number 6 and
    // hides its other two slots.
    for (std::size_t slot = 0; slot < ZMGirlsNewProductsCell::kSlots; ++slot)
        cell->setProduct(slot, first + slot < products ? (*m_categoryProducts)[first + slot] : fnd::Value());
    return cell;
}

std::optional<double> ZMGirlsNewProductsViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                       const ui::IndexPath& path) {
    const std::size_t products = m_categoryProducts ? m_categoryProducts->size() : 0;
    return path.row * 3 < products ? kProductRowHeight : kLoadingRowHeight;
}

void ZMGirlsNewProductsViewController::modelDidStartLoad(ui::Model&) {
    // The request is already recorded as held when load() is called, so invalidate() shows the
    // loading state and does not send another.
    m_loadError.reset();
    invalidate();
}

void ZMGirlsNewProductsViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    const std::size_t products = m_categoryProducts ? m_categoryProducts->size() : 0;
    // Only the loading row reacts to selection; products are opened by their buttons.
    if (path.row * 3 >= products && m_pager.retry())
        table.reloadData();
}

void ZMGirlsNewProductsViewController::modelDidFailLoadWithError(ui::Model& model, const ui::ModelError& error) {
    // Worked out before forget(), which clears m_categoriesRequest and would make the comparison
    // useless.
    const bool furtherPage = m_categoryProducts && !m_categoryProducts->empty() && m_categoriesRequest.get() != &model;
    if (!forget(model))
        return;
    if (furtherPage) {
        // A further page: its failure waits on the loading row, the products stay.
        --m_currentCategoryPage;
        // With the count lowered, say from 3 to 2, a retry through loadNextPage() asks for page 3
        // again.
        m_pager.pageFailed();
        if (m_tableView)
            m_tableView->reloadData();
        return;
    }
    // Nothing is listed yet, so the failure takes the overlay, where a tap calls reload().
    m_loadError = error.error;
    invalidate();
}

void ZMGirlsNewProductsViewController::modelDidFinishLoad(ui::Model& model) {
    // Must be read before forget() clears the reference it compares.
    const bool answersCategories = m_categoriesRequest.get() == &model;
    // Answers of requests the screen let go (another category) are dropped.
    const auto request = forget(model);
    if (!request)
        return;
    const fnd::Value answer = fnd::Json::read(ZMGirlsNewProductsRequest::decodeAnswer(request->answer()));
    bool categoriesReplaced = false;
    if (answer.isDictionary() && answer.contains("listDesc")) {
        const fnd::Value& desc = answer["listDesc"];
        // Clamped before the conversion to unsigned, since -1 would turn into 4294967295 pages.
        // The server's page number replaces the local count, and the next page is counted from it.
        m_currentCategoryPage = static_cast<std::uint32_t>(std::max<std::int64_t>(desc["currentPage"].intValue(), 0));
        m_totalCategoryPage = static_cast<std::uint32_t>(std::max<std::int64_t>(desc["totalPage"].intValue(), 0));
        // Only the categories' own answer builds the bar.
        if (answersCategories && desc["catsInfo"].isDictionary() && !desc["catsInfo"].dictionaryValue().empty()) {
            m_categories = desc["catsInfo"].dictionaryValue();
            categoriesReplaced = true;
        }
    }
    std::size_t added = 0;
    if (answer.isDictionary() && !answer["list"].arrayValue().empty()) {
        // The list is created by the first products, later pages append to it, and a category
        // change resets it.
        if (!m_categoryProducts)
            m_categoryProducts.emplace();
        for (const fnd::Value& product : answer["list"].arrayValue())
            m_categoryProducts->push_back(product);
        added = answer["list"].arrayValue().size();
    }
    // A page without products ends the paging, whatever total it claims.
    if (!answersCategories)
        m_pager.pageLoaded(added, m_currentCategoryPage < m_totalCategoryPage);
    // The bar exists only while the view is loaded. Selecting the first button drops any products
    // that came with the categories and requests page 1 of all of them.
    if (categoriesReplaced && m_categoryTabBar) {
        buildCategoryBar();
        onClickCategoryButton(m_categoryButtons.front());
    }
    // Evaluated before the categories flag is set. A first answer without products therefore
    // leaves this false and invalidate() goes on loading, while an empty product page later makes
    // it true and leads to showEmpty().
    m_isCategoryProductsLoaded = (m_categoryProducts && !m_categoryProducts->empty()) || m_isCategoriesLoaded;
    m_isCategoriesLoaded = true;
    invalidate();
}

// --- the home strip's channel ---

ui::Ref<ZMNewProductsChannelController> ZMNewProductsChannelController::create() {
    return ui::makeRef<ZMNewProductsChannelController>();
}

void ZMNewProductsChannelController::describeClass(rt::ClassDescription<ZMNewProductsChannelController>& d) {
    // Registered under this name so that it can be called by name, with the colon as part of it.
    d.method("setDetailUrl:", &ZMNewProductsChannelController::setDetailUrl);
}

void ZMNewProductsChannelController::setDetailUrl(const fnd::Value& url) {
    // A value that is not a string is passed on as an empty URL. The call has to come before the
    // first appearance, because that already sends a request to the category URL.
    ZMURLRecognizeHelper::applyDataParams(url.asString().value_or(""), *this);
}

}  // namespace zm
