/*
 * Draws one category item as a tile: a picture with an optional mask, a title and subtitle, or a
 * nested layout of child tiles. Setting an item drops the old children and page timer, fills the
 * subviews and asks for a layout; frames are given later, in layoutSubviews, by the item's type. A
 * scrolling layout moves its children into a paged scroll view, where a timer, a swipe or the page
 * dots change the page and keep dots and title in step. Taps outside a table cell climb from the
 * touched tile through its parent tiles to the first one with a delegate, while a tile directly in
 * a cell leaves them to the cell.
 */
#include "shopping/search/category/ZMCategoryItemView.h"

#include "core/ZMMemoryCache.h"
#include "shell/common/PictureViews.h"

#include "platform/foundation/NumberParsing.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ValueForms.h"

#include <cmath>
#include <map>

namespace zm {
namespace {

constexpr double kTextInset = 8;
// Taken once from the height for title and subtitle together, unlike kTextInset, which is taken on
// both sides of the width.
constexpr double kTextBlockMargin = 12;
constexpr double kHoverAlpha = 0.3;
constexpr double kHoverFadeDuration = 0.3;
constexpr const char* kDisplayIntervalKey = "display_interval";

// Shared by heightForItem and the title label, so that the row height is measured with the font
// the title is drawn in.
const gfx::Font& titleFont() {
    static const gfx::Font font = gfx::Font::boldSystemFont(17);
    return font;
}

// The height of a text wrapped at words within the limit; no text takes no room.
double textHeight(const std::string& text, const gfx::Font& font, gfx::Size limit) {
    return text.empty() ? 0 : gfx::sizeWithFontConstrainedToSize(text, font, limit, gfx::LineBreakMode::WordWrap).height;
}

// A label of the tile: clear, wrapping at words, no line limit, white when highlighted.
ui::Ref<ui::Label> makeTextLabel(const gfx::Font& font) {
    auto label = ui::Label::create();
    label->setFont(font);
    label->setBackgroundColor(gfx::Color::clear());
    label->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    label->setNumberOfLines(0);
    label->setHighlightedTextColor(gfx::Color::whiteColor());
    return label;
}

// "display_interval" of the item's parameters: none when absent.
std::optional<fnd::Value> displayInterval(const ZMCategoryItem& item) {
    const fnd::Value& params = item.data_params();
    if (!params.isDictionary())
        return std::nullopt;
    const fnd::Value* value = params.dictionaryValue().find(kDisplayIntervalKey);
    // A null value counts as absent, so the default interval applies to it; only a number of zero
    // or less turns the paging off.
    if (!value || value->isNull())
        return std::nullopt;
    return *value;
}

}  // namespace

// loadView must run before an item is set, because refreshDisplay uses the image views, labels and
// image cache without checking them.
ui::Ref<ZMCategoryItemView> ZMCategoryItemView::initWithFrame(gfx::Rect frame) {
    auto view = ui::makeRef<ZMCategoryItemView>(frame);
    view->loadView();
    return view;
}

ui::Ref<ZMCategoryItemView> ZMCategoryItemView::initWithItem(const rt::Ref<ZMCategoryItem>& item) {
    auto view = initWithFrame({});
    view->setItem(item);
    return view;
}

// The timer is held by the main loop too, so it is stopped here, and the scroll view is told to
// forget a delegate that is about to go.
ZMCategoryItemView::~ZMCategoryItemView() {
    stopPlayTimer();
    if (m_scrollView)
        m_scrollView->setDelegate({});
}

ui::Weak<ZMCategoryItemView> ZMCategoryItemView::weakSelf() {
    return std::static_pointer_cast<ZMCategoryItemView>(shared_from_this());
}

// The first rule that fits decides: the item's own height, then the fixed picture row, then the
// measured text. In a frame 320 wide the text wraps at 320 - 2 * 8 = 304, and a title of 21 with a
// subtitle of 16 gives 12 + 21 + 16 = 49, raised to kMinimumHeight if that is larger. The limit of
// 9999 leaves the text's height practically free.
double ZMCategoryItemView::heightForItem(const ZMCategoryItem& item, const gfx::Rect& frame) {
    if (item.height() != 0)
        return item.height();
    if (!item.pic_url().empty())
        return kPictureRowHeight;
    const gfx::Size limit{frame.size.width - 2 * kTextInset, 9999};
    const double height = kTextBlockMargin + textHeight(item.title(), titleFont(), limit) +
                          textHeight(item.subtitle(), gfx::Font::boldSystemFont(13), limit);
    return std::max(height, kMinimumHeight);
}

void ZMCategoryItemView::loadView() {
    m_sharedCategoryImageCache = ZMMemoryCache::cacheWithName(kImageCacheName);
    m_sharedCategoryImageCache->setDataSaveToDisk(true);
    m_iconView = HTTPImageView::create();
    // Both image views use the cache that refreshDisplay searches for a kept 2x picture.
    m_iconView->setMemoryCache(m_sharedCategoryImageCache);
    m_iconMaskView = HTTPImageView::create();
    m_iconMaskView->setMemoryCache(m_sharedCategoryImageCache);
    m_titleLabel = makeTextLabel(titleFont());
    m_subtitleLabel = makeTextLabel(gfx::Font::systemFont(13));
    m_subtitleLabel->setTextColor(gfx::Color::gray());
    addSubview(m_iconView);
    addSubview(m_titleLabel);
    addSubview(m_subtitleLabel);
    // Added last so that the mask lies over the picture and the text.
    addSubview(m_iconMaskView);
}

// A null item is allowed and blanks the tile.
void ZMCategoryItemView::setItem(const rt::Ref<ZMCategoryItem>& item) {
    m_item = item;
    refreshDisplay();
}

void ZMCategoryItemView::refreshDisplay() {
    // Must come first: a timer still running for the previous item would turn the pages of the new
    // one.
    stopPlayTimer();
    // Stands in for a null item, so the lines below clear texts and pictures without a separate
    // branch.
    const ZMCategoryItem empty;
    const ZMCategoryItem& item = m_item ? *m_item : empty;
    // A high-density picture already kept serves even where a normal one would do.
    const bool keeps2x = !item.pic_url_2x().empty() && !m_sharedCategoryImageCache->objectForKey(item.pic_url_2x()).isNull();
    m_iconView->setUrl(keeps2x ? item.pic_url_2x() : item.pic_url());
    m_iconMaskView->setUrl(item.pic_mask_url());
    m_titleLabel->setText(item.title());
    m_subtitleLabel->setText(item.subtitle());
    // layoutTextContent reads this flag to decide whether the text starts beside a picture or at
    // the left edge.
    m_iconView->setHidden(item.pic_url().empty() && !keeps2x);
    m_iconMaskView->setHidden(item.pic_mask_url().empty());
    const bool textHidden = item.full_image() || item.hasSublayout();
    m_titleLabel->setHidden(textHidden);
    m_subtitleLabel->setHidden(textHidden);

    for (const auto& child : m_childrenViews)
        child->removeFromSuperview();
    m_childrenViews.clear();
    if (item.hasSublayout()) {
        for (const auto& child : item.children()) {
            // This recurses: a child with a sublayout of its own builds its children in the same
            // way.
            auto childView = initWithItem(child);
            m_childrenViews.push_back(childView);
            addSubview(childView);
        }
    }
    // The child tiles must exist by now, since setupScrollView counts them and moves them into the
    // scroll view.
    if (item.hasSublayout() && item.type() == "sublayout-scroll") {
        setupScrollView();
    } else if (m_scrollView) {
        // The parts are only taken out of the tile, not destroyed, so a later scrolling item can
        // use them again.
        for (const ui::Ref<ui::View>& part : {ui::Ref<ui::View>(m_scrollView), m_scrollViewBottomBg,
                                              ui::Ref<ui::View>(m_pageControl), ui::Ref<ui::View>(m_childTitleLabel)})
            part->removeFromSuperview();
    }
    setNeedsLayout();
}

void ZMCategoryItemView::layoutSubviews() {
    using Layout = void (ZMCategoryItemView::*)();
    static const std::map<std::string, Layout> layouts{
        {"sublayout-custom", &ZMCategoryItemView::layoutSublayoutCustom},
        {"sublayout-horizontal", &ZMCategoryItemView::layoutSublayoutHorizontal},
        {"sublayout-vertical", &ZMCategoryItemView::layoutSublayoutVertical},
        {"sublayout-scroll", &ZMCategoryItemView::layoutSublayoutScroll},
    };
    // Runs before the sublayout, which may then override its frames, as the scrolling layout does
    // with the mask. A type not in the table gets this layout only.
    layoutTextContent();
    if (!m_item)
        return;
    if (auto found = layouts.find(m_item->type()); found != layouts.end())
        (this->*found->second)();
}

void ZMCategoryItemView::layoutTextContent() {
    if (!m_item)
        return;
    const double width = bounds().size.width;
    const double height = bounds().size.height;
    double textX = kTextInset;
    double textWidth = width - 2 * kTextInset;
    if (!m_iconView->isHidden()) {
        // A full image takes the whole width, otherwise the item's image width counts, and without
        // one the picture is a square as high as the tile. In a tile of 320 by 80 with no image
        // width, the picture is 80 wide, the text starts at 88 and is 320 - 80 - 16 = 224 wide.
        const double pictureWidth = m_item->full_image() ? width : m_item->image_width() != 0 ? m_item->image_width() : height;
        m_iconView->setFrame({0, 0, pictureWidth, height});
        m_iconMaskView->setFrame({0, 0, pictureWidth, height});
        textX = std::floor(pictureWidth) + kTextInset;
        // Keeps the width positive when the picture leaves no room for text.
        textWidth = std::max(width - pictureWidth - 2 * kTextInset, 1.0);
    }
    if (m_item->full_image() || (m_item->title().empty() && m_item->subtitle().empty()))
        return;
    // The title may take at most half of the usable height; the subtitle gets what the title
    // leaves. At a height of 80 the title's limit is (80 - 12) * 0.5 = 34, and a title of 21
    // leaves 47 for the subtitle.
    const double titleHeight = textHeight(m_item->title(), m_titleLabel->font(), {textWidth, (height - kTextBlockMargin) * 0.5});
    const double subtitleHeight =
        textHeight(m_item->subtitle(), m_subtitleLabel->font(), {textWidth, height - kTextBlockMargin - titleHeight});
    const double blockHeight = titleHeight + (subtitleHeight > 0 ? subtitleHeight + 2 : 0);
    // Centres the block on a whole point. With a title of 21 and a subtitle of 16 the block is 21
    // + 18 = 39, so in a height of 80 the title starts at 20.5 rounded up, 21, and the subtitle at
    // 42.
    const double y = std::floor(std::ceil((height - blockHeight) * 0.5));
    m_titleLabel->setFrame({textX, y, textWidth, titleHeight});
    m_subtitleLabel->setFrame({textX, y + titleHeight, textWidth, subtitleHeight});
}

void ZMCategoryItemView::layoutSublayoutHorizontal() {
    const gfx::Rect area = bounds();
    // Equal columns: four children in a width of 320 get 80 each, and the third starts at 160. The
    // lower bound of 1 avoids dividing by zero when there are no children.
    const double share = area.size.width / static_cast<double>(std::max<std::size_t>(m_childrenViews.size(), 1));
    for (std::size_t i = 0; i < m_childrenViews.size(); ++i)
        m_childrenViews[i]->setFrame({static_cast<double>(i) * share, area.origin.y, share, area.size.height});
}

void ZMCategoryItemView::layoutSublayoutVertical() {
    const gfx::Rect area = bounds();
    const double share = area.size.height / static_cast<double>(std::max<std::size_t>(m_childrenViews.size(), 1));
    for (std::size_t i = 0; i < m_childrenViews.size(); ++i)
        m_childrenViews[i]->setFrame({area.origin.x, static_cast<double>(i) * share, area.size.width, share});
}

void ZMCategoryItemView::layoutSublayoutCustom() {
    for (const auto& child : m_childrenViews) {
        // A child with no frame, or one that can't be read as a rectangle, has no place in this
        // layout and is hidden; a readable frame shows it again.
        const auto frame = child->item()->frame().empty() ? std::nullopt : ui::readRect(fnd::Value(child->item()->frame()));
        child->setHidden(!frame);
        if (frame)
            child->setFrame(*frame);
    }
}

void ZMCategoryItemView::layoutSublayoutScroll() {
    if (!m_scrollView)
        return;
    const gfx::Rect area = bounds();
    // The mask covers the whole tile here, not just the picture width that layoutTextContent may
    // have given it.
    m_iconMaskView->setFrame(area);
    const gfx::EdgeInsets insets = m_item->content_inset().empty()
                                       ? gfx::EdgeInsets{}
                                       : ui::readInsets(fnd::Value(m_item->content_inset())).value_or(gfx::EdgeInsets{});
    const double areaWidth = area.size.width - insets.left - insets.right;
    const double areaHeight = area.size.height - insets.top - insets.bottom;
    m_scrollView->setFrame({insets.left, insets.top, areaWidth, areaHeight});
    m_pageControl->setFrame({insets.left, insets.top + areaHeight - kPageDotsHeight, areaWidth, kPageDotsHeight});
    m_childTitleLabel->setFrame({insets.left, insets.top + areaHeight - 35, areaWidth, kPageDotsHeight});
    // Depends on the label's hidden flag, which setupScrollView sets, so the band is high enough
    // to lie behind the title when there is one.
    const double band = m_childTitleLabel->isHidden() ? kBandHeightWithoutTitle : kBandHeightWithTitle;
    m_scrollViewBottomBg->setFrame({insets.left, insets.top + areaHeight - band, areaWidth, band});
    // Each page is exactly as wide as the scroll view, which currentPage and the page offsets rely
    // on. Three children in a width of 320 give a content width of 960, with pages at 0, 320 and
    // 640.
    m_scrollView->setContentSize({areaWidth * static_cast<double>(m_childrenViews.size()), areaHeight});
    for (std::size_t i = 0; i < m_childrenViews.size(); ++i)
        m_childrenViews[i]->setFrame({areaWidth * static_cast<double>(i), 0, areaWidth, areaHeight});
}

void ZMCategoryItemView::setupScrollView() {
    // The parts are built once and kept; everything below this block runs again for each scrolling
    // item.
    if (!m_scrollView) {
        m_scrollView = ui::ScrollView::create();
        m_scrollView->setPagingEnabled(true);
        m_scrollView->setShowsHorizontalScrollIndicator(false);
        m_scrollView->setShowsVerticalScrollIndicator(false);
        m_scrollView->setBounces(false);
        m_scrollView->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(weakSelf().lock()));
        m_pageControl = ui::PageControl::create();
        m_pageControl->setBackgroundColor(gfx::Color::clear());
        m_pageControl->addAction(
            [weak = weakSelf()](ui::Control&) {
                if (auto tile = weak.lock())
                    tile->pageControlCurrentPageChanged();
            },
            ui::ControlEventValueChanged);
        m_childTitleLabel = ui::Label::create();
        m_childTitleLabel->setTextColor(gfx::Color::whiteColor());
        m_childTitleLabel->setBackgroundColor(gfx::Color::clear());
        m_childTitleLabel->setFont(gfx::Font::systemFont(14));
        m_childTitleLabel->setTextAlignment(ui::TextAlignment::Center);
        m_childTitleLabel->setLineBreakMode(gfx::LineBreakMode::TailTruncation);
        m_childTitleLabel->setUserInteractionEnabled(false);
        m_scrollViewBottomBg = ui::View::create();
        m_scrollViewBottomBg->setBackgroundColor(gfx::Color::black());
        m_scrollViewBottomBg->setAlpha(0.6);
        m_scrollViewBottomBg->setUserInteractionEnabled(false);
    }
    // The order sets the stacking: pages at the bottom, then the dark band, the dots and the
    // title.
    addSubview(m_scrollView);
    addSubview(m_scrollViewBottomBg);
    addSubview(m_pageControl);
    m_scrollViewBottomBg->setHidden(m_item->hides_pagecontrol_background());
    if (m_item->shows_page_title()) {
        addSubview(m_childTitleLabel);
        m_childTitleLabel->setHidden(false);
        m_childTitleLabel->setText(m_item->children().front()->title());
    } else {
        m_childTitleLabel->removeFromSuperview();
        m_childTitleLabel->setHidden(true);
    }
    m_pageControl->setNumberOfPages(static_cast<int>(m_childrenViews.size()));
    m_pageControl->setCurrentPage(0);
    // A reused scroll view would otherwise stay on the page the previous item was left at.
    m_scrollView->setContentOffset({0, 0});
    for (const auto& child : m_childrenViews) {
        m_scrollView->addSubview(child);
        // Inside the scroll view a child's superview is no longer a tile, so respondsToDelegate
        // can't climb from it; the child needs the delegate itself.
        child->setDelegate(m_delegate);
    }
    // The parts above were added after the mask and would cover it.
    bringSubviewToFront(m_iconMaskView);
    if (turnsPagesByItself())
        setupScrollViewPlayTimer();
}

// A single page never turns by itself. With several, a missing interval means the default one, and
// an interval of zero or less leaves paging to the user.
bool ZMCategoryItemView::turnsPagesByItself() const {
    if (!m_item || m_childrenViews.size() <= 1)
        return false;
    const auto interval = displayInterval(*m_item);
    return !interval || interval->intValue() > 0;
}

void ZMCategoryItemView::stopPlayTimer() {
    if (m_playTimer)
        m_playTimer->invalidate();
    m_playTimer.reset();
}

// Fires once; gotoNextPage arms it again after each turn. Starting it always replaces the running
// timer, so two never turn pages side by side.
void ZMCategoryItemView::setupScrollViewPlayTimer() {
    stopPlayTimer();
    const auto interval = displayInterval(*m_item);
    const double seconds = interval ? interval->realValue() : kDefaultDisplayInterval;
    m_playTimer = fnd::MainLoop::main().scheduleTimer(seconds, false, [weak = weakSelf()](fnd::Timer&) {
        if (auto tile = weak.lock())
            tile->gotoNextPage();
    });
}

int ZMCategoryItemView::currentPage() const {
    if (!m_scrollView || m_scrollView->bounds().size.width <= 0)
        return 0;
    // Rounding the offset up first makes up for one that stops a fraction short: at a width of
    // 320, 319.5 becomes 320 and gives page 1, not 0. The check above covers a scroll view not yet
    // laid out, whose width would be a zero divisor.
    return static_cast<int>(std::floor(std::ceil(m_scrollView->contentOffset().x) / m_scrollView->bounds().size.width));
}

void ZMCategoryItemView::showPageTitle(int page) {
    if (page >= 0 && static_cast<std::size_t>(page) < m_childrenViews.size())
        m_childTitleLabel->setText(m_childrenViews[page]->item()->title());
}

void ZMCategoryItemView::gotoNextPage() {
    if (!m_scrollView || m_childrenViews.empty())
        return;
    // Wraps to the start: on the last of three pages, (2 + 1) % 3 gives page 0.
    const int next = (currentPage() + 1) % static_cast<int>(m_childrenViews.size());
    m_scrollView->setContentOffset({m_scrollView->bounds().size.width * next, 0}, true);
    m_pageControl->setCurrentPage(next);
    showPageTitle(next);
    setupScrollViewPlayTimer();
}

void ZMCategoryItemView::scrollViewDidEndDecelerating(ui::ScrollView&) {
    // The wait starts afresh after a swipe, so the page the user chose stays for a full interval.
    stopPlayTimer();
    const int page = currentPage();
    m_pageControl->setCurrentPage(page);
    showPageTitle(page);
    if (turnsPagesByItself())
        setupScrollViewPlayTimer();
}

void ZMCategoryItemView::pageControlCurrentPageChanged() {
    stopPlayTimer();
    // The control already holds the new page, so the scroll view follows it here, the reverse of a
    // swipe.
    const int page = m_pageControl->currentPage();
    m_scrollView->setContentOffset({m_scrollView->bounds().size.width * page, 0}, true);
    showPageTitle(page);
    if (turnsPagesByItself())
        setupScrollViewPlayTimer();
}

void ZMCategoryItemView::setSelected(bool selected, bool animated) {
    if (selected)
        showHoverShadow();
    else
        hideHoverShadow(animated);
}

// True only when the tile's parent sits directly in a cell. A child tile nested in such a tile is
// not direct content and handles its own taps.
bool ZMCategoryItemView::isDirectContentOfTableViewCell() const {
    const auto parent = superview();
    const auto grandparent = parent ? parent->superview() : nullptr;
    return std::dynamic_pointer_cast<ui::TableViewCell>(grandparent) != nullptr;
}

void ZMCategoryItemView::showHoverShadow() {
    // In a cell the cell's own highlight serves, unless the picture covers the row.
    if (isDirectContentOfTableViewCell() && !(m_item && m_item->full_image()))
        return;
    if (!m_hoverView) {
        m_hoverView = ui::View::create();
        m_hoverView->setBackgroundColor(gfx::Color::black());
        m_hoverView->setUserInteractionEnabled(false);
    }
    // Set on each show, since a fade leaves the view at 0; it also tells a removal still waiting
    // in hideHoverShadow that the shade is in use again.
    m_hoverView->setAlpha(kHoverAlpha);
    m_hoverView->setFrame(bounds());
    if (m_hoverView->superview().get() != this)
        addSubview(m_hoverView);
}

void ZMCategoryItemView::hideHoverShadow(bool animated) {
    if (!m_hoverView || !m_hoverView->superview())
        return;
    if (!animated) {
        m_hoverView->removeFromSuperview();
        return;
    }
    auto shade = m_hoverView;
    ui::Animation::animateWithDuration(kHoverFadeDuration, [shade] { shade->setAlpha(0); });
    fnd::MainLoop::main().postAfter(kHoverFadeDuration, [weakShade = ui::Weak<ui::View>(shade)] {
        // The alpha shows whether the shade is still unwanted. If the tile is touched again 0.2 s
        // into the 0.3 s fade, showHoverShadow puts the alpha back to 0.3 and this removal does
        // nothing.
        if (auto gone = weakShade.lock(); gone && gone->alpha() == 0)
            gone->removeFromSuperview();
    });
}

// The touched tile's item is handed up unchanged, so the delegate of an outer tile learns which
// child was tapped. The climb ends without a report at a parent that is not a tile.
void ZMCategoryItemView::respondsToDelegate(const rt::Ref<ZMCategoryItem>& item) {
    if (!item)
        return;
    if (auto target = delegate()) {
        target->zmCategoryItemClicked(item);
        return;
    }
    if (auto parent = std::dynamic_pointer_cast<ZMCategoryItemView>(superview()))
        parent->respondsToDelegate(item);
}

void ZMCategoryItemView::touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event& event) {
    if (isDirectContentOfTableViewCell()) {
        if (m_item && m_item->full_image())
            showHoverShadow();
        // Passed on so that the cell can take the touch for its row; outside a cell the tile keeps
        // it.
        ui::View::touchesBegan(touches, event);
        return;
    }
    showHoverShadow();
}

void ZMCategoryItemView::touchesEnded(const std::vector<ui::Touch>& touches, const ui::Event& event) {
    if (isDirectContentOfTableViewCell()) {
        ui::View::touchesEnded(touches, event);
        return;
    }
    // The delegate may react by dropping this tile, for example by setting another item on its
    // parent; the reference keeps it alive for the hideHoverShadow call below.
    auto protector = shared_from_this();
    // A tap count of 1 lets the second tap of a double tap pass without reporting the item twice.
    if (!touches.empty() && touches.front().tapCount == 1)
        respondsToDelegate(m_item);
    hideHoverShadow(false);
}

void ZMCategoryItemView::touchesCancelled(const std::vector<ui::Touch>& touches, const ui::Event& event) {
    // Done in a cell as well, because a full image there gets its shade in touchesBegan.
    hideHoverShadow(false);
    ui::View::touchesCancelled(touches, event);
}

}  // namespace zm
