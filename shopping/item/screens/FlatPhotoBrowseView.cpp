/*
 * Shows a row of photos that scrolls sideways, with dots for the position. setPhotos builds one
 * view per photo, lays out the row and loads the pictures near the visible part; from then on
 * scrolling moves the dots and loads further pictures as they come near. A drag released without
 * momentum is snapped to a photo's place. m_photos and m_photoViews share one index, which is also
 * the number the delegate receives on a touch.
 */
#include "shopping/item/screens/FlatPhotoBrowseView.h"

#include "shell/common/ImageCategories.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Url.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/URLCache.h"
#include "platform/ui/URLImageView.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace zm {

namespace {

// The path relative to folder when the canonical path lies inside it.
std::optional<std::string> pathInside(const std::filesystem::path& path, const std::string& folder) {
    std::error_code error;
    // Both sides are resolved first, so links and ".." cannot make an outside path look as if it
    // lay in the folder.
    const auto base = std::filesystem::weakly_canonical(folder, error);
    if (error || folder.empty())
        return std::nullopt;
    const auto full = std::filesystem::weakly_canonical(path, error);
    if (error)
        return std::nullopt;
    // For the folder /a/b, /a/b/img/x.png gives img/x.png and is accepted, while /a/c/x.png gives
    // ../c/x.png and is refused. The test compares the whole first component, so a name that
    // merely starts with two dots still passes.
    const auto relative = full.lexically_relative(base);
    if (relative.empty() || *relative.begin() == ".." || relative.is_absolute())
        return std::nullopt;
    return relative.generic_string();
}

}  // namespace

// --- PageControl ---

PageControl::PageControl(gfx::Rect frame) : ui::View(frame) { setBackgroundColor(gfx::Color::clear()); }

// The lower bound is applied first and the upper one last, so without pages the result is -1,
// which matches no dot. Once pages exist again, the same call turns -1 into 0.
int PageControl::clamped(int page) const {
    page = std::max(page, 0);
    return std::min(page, m_numberOfPages - 1);
}

void PageControl::setCurrentPage(int page) {
    m_currentPage = clamped(page);
    setNeedsDisplay();
}

void PageControl::setNumberOfPages(int pages) {
    m_numberOfPages = std::max(pages, 0);
    // A shrinking count can leave the current page past the end: page 4 of five becomes page 2
    // when three remain.
    m_currentPage = clamped(m_currentPage);
    setNeedsDisplay();
}

std::vector<gfx::Rect> PageControl::dotRects() const {
    std::vector<gfx::Rect> dots;
    const int n = m_numberOfPages;
    if (n < 1)
        return dots;
    // The width counts n dots and n - 1 gaps as wide as a dot, so three dots take five diameters.
    // The row is centred only as long as kDotStep equals two diameters.
    const double rowWidth = kDotDiameter * n + kDotDiameter * (n - 1);
    const double left = bounds().midX() - rowWidth / 2;
    const double top = bounds().midY() - kDotDiameter / 2;
    for (int i = 0; i < n; ++i)
        dots.push_back({left + kDotStep * i, top, kDotDiameter, kDotDiameter});
    return dots;
}

void PageControl::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    const auto dots = dotRects();
    for (std::size_t i = 0; i < dots.size(); ++i) {
        ctx.setFillColor(static_cast<int>(i) == m_currentPage ? m_dotColorCurrentPage : m_dotColorOtherPage);
        ctx.fillEllipse(dots[i]);
    }
}

void PageControl::touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event& event) {
    ui::View::touchesBegan(touches, event);
    auto delegate = m_delegate.lock();
    if (!delegate || touches.empty())
        return;
    const gfx::Point p = touches.front().locationInView(this);
    const double row = m_numberOfPages * kDotStep;
    // The distance of the touch from the left end of a row of n steps centred in the view. With
    // three pages, a touch in the exact middle lies 1.5 steps in and picks page 1; half a step
    // further right gives 2 and picks page 2.
    const double a = row / 2 + p.x - bounds().midX();
    if (a < 0 || a > row || std::abs(p.y - bounds().midY()) > kDotDiameter)
        return;
    // The delegate may release this control during the call, so a reference is held until it
    // returns.
    auto protector = shared_from_this();
    // A touch on the very right end gives a number equal to the page count; setCurrentPage brings
    // it back to the last page.
    setCurrentPage(static_cast<int>(std::floor(a / kDotStep)));
    delegate->pageControlPageDidChange(*this);
}

// --- FlatPhotoBrowseView ---

ui::Ref<FlatPhotoBrowseView> FlatPhotoBrowseView::create(gfx::Rect frame) {
    // Built in two steps because build calls shared_from_this, which works only once a shared
    // pointer owns the object.
    auto strip = ui::makeRef<FlatPhotoBrowseView>(frame);
    strip->build();
    return strip;
}

FlatPhotoBrowseView::FlatPhotoBrowseView(gfx::Rect frame) : ui::View(frame) {}

void FlatPhotoBrowseView::build() {
    const gfx::Rect own = bounds();
    m_scrollView = ui::ScrollView::create({0, 0, own.width(), own.height() - kPageControlHeight});
    m_scrollView->setDelegate(ui::Weak<ui::ScrollViewDelegate>(
        std::static_pointer_cast<FlatPhotoBrowseView>(shared_from_this())));
    // The scroll view may be narrower than the strip, so it lets photos show beyond its frame; the
    // strip itself does the clipping, set at the end of this method.
    m_scrollView->setClipsToBounds(false);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setBounces(true);
    m_scrollView->setPagingEnabled(false);
    addSubview(m_scrollView);
    m_pageControl = PageControl::create({0, own.height() - kPageControlHeight, own.width(), kPageControlHeight});
    addSubview(m_pageControl);
    setClipsToBounds(true);
}

double FlatPhotoBrowseView::scrollAreaHeight() const {
    return bounds().height() - (m_showPageControl ? kPageControlHeight : 0) - (m_showImagesTitle ? kTitleHeight : 0);
}

int FlatPhotoBrowseView::pagesPerScreen() const {
    // The number of photos that fit a screen, a partly visible one included: a width of 320 with a
    // step of 100 gives 4. It is at least 1 because other methods divide by it.
    return std::max(1, static_cast<int>(std::ceil(bounds().width() / step())));
}

void FlatPhotoBrowseView::removeAllImages() {
    // A copy of the list, since removing a view changes the scroll view's own list during the
    // loop. Title labels live there too and go with the photos.
    const auto subviews = m_scrollView->subviews();
    for (const auto& view : subviews)
        view->removeFromSuperview();
}

void FlatPhotoBrowseView::setPhotos(std::vector<fnd::Value> photos) {
    removeAllImages();
    m_photos = std::move(photos);
    m_photoViews.clear();
    m_titleLabels.clear();
    auto delegate = m_photos.empty() ? nullptr : m_delegate.lock();
    const std::weak_ptr<SimplePhotoViewTouchDelegate> touchDelegate =
        std::static_pointer_cast<FlatPhotoBrowseView>(shared_from_this());
    for (std::size_t i = 0; i < m_photos.size(); ++i) {
        auto photo = SimplePhotoView::create({0, 0, m_photoSize.width, m_photoSize.height});
        photo->setScaleEnabled(false);
        photo->photoView()->setUserInteractionEnabled(true);
        // Nothing to zoom, so nothing to scroll inside a picture: swipes move the strip.
        photo->photoView()->setScrollEnabled(false);
        photo->imageView()->setContentMode(gfx::ContentMode::ScaleAspectFit);
        photo->setTouchDelegate(touchDelegate);
        photo->setShowShadow(false);
        if (m_useRoundCorner)
            photo->photoView()->layer().cornerRadius = 6;
        if (m_useBorder) {
            photo->photoView()->layer().borderWidth = 1;
            photo->photoView()->layer().borderColor = gfx::Color::white(217 / 255.0);
        }
        // Labels are made only here and only while titles are on, so m_titleLabels is either empty
        // or parallel to m_photoViews.
        if (m_showImagesTitle) {
            auto title = ui::Label::create({0, 0, m_photoSize.width, kTitleHeight});
            title->setFont(gfx::Font::systemFont(12));
            title->setAdjustsFontSizeToFitWidth(false);
            title->setLineBreakMode(gfx::LineBreakMode::TailTruncation);
            title->setBackgroundColor(gfx::Color::clear());
            title->setTextAlignment(gfx::TextAlignment::Center);
            m_scrollView->addSubview(title);
            m_titleLabels.push_back(title);
        }
        // Called after the default styling and before the picture is loaded, so what the delegate
        // sets on the view overrides the settings above.
        if (delegate)
            delegate->flatPhotoBrowseViewCustomizePhotoView(*this, *photo);
        m_scrollView->addSubview(photo);
        m_photoViews.push_back(photo);
    }
    const int count = static_cast<int>(m_photos.size());
    // Rounded up, so a last screen that is not full still gets a dot: 10 photos at 4 per screen
    // make (10 + 3) / 4 = 3 pages.
    const int pages = m_singlePhotoPage ? count : (count + pagesPerScreen() - 1) / pagesPerScreen();
    m_pageControl->setNumberOfPages(pages);
    if (m_externalPageControl)
        m_externalPageControl->setNumberOfPages(pages);
    // Frames and content size must be in place before the first pictures are chosen, because that
    // choice reads the scroll view's width.
    layoutSubviews();
    loadVisiableImages();
}

void FlatPhotoBrowseView::setShowPageControl(bool show) {
    m_showPageControl = show;
    if (show)
        addSubview(m_pageControl);
    else
        m_pageControl->removeFromSuperview();
    // The flag changes scrollAreaHeight, so the photos are placed anew at once instead of at the
    // next layout pass.
    setNeedsLayout();
    layoutIfNeeded();
}

void FlatPhotoBrowseView::showImagesTitleAndLayout(bool show) {
    m_showImagesTitle = show;
    setNeedsLayout();
    layoutIfNeeded();
}

void FlatPhotoBrowseView::layoutSubviews() {
    const gfx::Rect own = bounds();
    const double h = scrollAreaHeight();
    const std::size_t count = m_photoViews.size();
    // A lone photo is centred: a 200 wide photo in a 320 wide strip gets 60 on the left. The
    // padding shifts the scroll view's frame, and only in single photo mode; the photo's place
    // inside it stays 0.
    m_paddingLeft = count == 1 ? std::floor((own.width() - m_photoSize.width) / 2) : 0;
    // One step more than the photos take, which leaves room to scroll beyond the last one.
    m_scrollView->setContentSize({step() * static_cast<double>(count + 1), h});
    if (m_singlePhotoPage)
        m_scrollView->setFrame({m_paddingLeft, 0, 320 - m_paddingLeft, h});
    else
        m_scrollView->setFrame({0, 0, own.width(), h});
    for (std::size_t i = 0; i < count; ++i)
        m_photoViews[i]->setFrame({static_cast<double>(i) * step(), std::floor((h - m_photoSize.height) / 2),
                                   m_photoSize.width, m_photoSize.height});
    for (std::size_t i = 0; i < m_titleLabels.size(); ++i)
        m_titleLabels[i]->setFrame({static_cast<double>(i) * step(), own.height() - kPageControlHeight - kTitleHeight,
                                    m_photoSize.width, kTitleHeight});
    m_pageControl->setFrame({0, own.height() - kPageControlHeight, own.width(), kPageControlHeight});
}

void FlatPhotoBrowseView::loadVisiableImages() {
    const double x = m_scrollView->contentOffset().x;
    const double w = m_scrollView->bounds().width();
    const int count = static_cast<int>(m_photoViews.size());
    // One photo is loaded ahead on either side of the visible ones. With a step of 100, an offset
    // of 250 and a width of 320, the photos 2 to 5 are visible and 1 to 6 are asked for. Pulling
    // the row past its start gives a negative number, raised to 0.
    const int first = std::max(static_cast<int>(std::floor(x / step())) - 1, 0);
    const int visibleLast = static_cast<int>(std::floor((x + w) / step()));
    int last = visibleLast > 0 ? visibleLast + 1 : 1;
    // The loop includes last, so it can reach count itself; loadImageAtIndex ignores an index out
    // of range.
    if (last >= count)
        last = count;
    for (int i = first; i <= last; ++i)
        loadImageAtIndex(i);
}

void FlatPhotoBrowseView::loadImageAtIndex(int index) {
    if (index < 0 || index >= static_cast<int>(m_photoViews.size()))
        return;
    SimplePhotoView& view = *m_photoViews[static_cast<std::size_t>(index)];
    // Scrolling calls this again and again for the same photo; a view that already has an address
    // or a picture is left alone.
    if (!view.imageURL().empty() || view.image())
        return;
    const fnd::Value& photo = m_photos[static_cast<std::size_t>(index)];
    std::string address;
    // A photo is either its address as text or a model whose address is read through m_keyPath.
    // Without a model or a key path the address stays empty and the view ends up with the empty
    // image.
    if (photo.isString()) {
        address = photo.stringValue();
    } else {
        auto model = photo.objectValue();
        if (model && !m_keyPath.empty())
            address = model->valueForKey(m_keyPath).stringValue();
        // The title is filled in together with the picture, so it too waits until the photo comes
        // near. The size check covers titles turned on after the labels would have been made.
        if (model && m_showImagesTitle && !m_titleKeyPath.empty() && static_cast<std::size_t>(index) < m_titleLabels.size())
            m_titleLabels[static_cast<std::size_t>(index)]->setText(model->valueForKey(m_titleKeyPath).stringValue());
    }
    const auto url = fnd::Url::urlWithString(address);
    // A bundle address has to be excluded here, or it would be treated as remote. The suffix is
    // added to remote addresses only.
    if (url && url->hasScheme() && !ui::URLCache::isBundleURL(address))
        view.setImageURL(address + m_urlSuffix);
    else
        loadLocalPicture(address, view);
}

void FlatPhotoBrowseView::loadLocalPicture(const std::string& path, SimplePhotoView& view) {
    std::optional<std::string> bundleURL;
    std::optional<std::string> dataFile;
    if (ui::URLCache::isBundleURL(path)) {
        bundleURL = path;
    } else if (!path.empty()) {
        // A plain path is accepted from two places: inside the bundle it is rewritten as a bundle
        // address, inside the application data folder it is read as a file. Any other path leaves
        // both values unset and gives the empty image.
        if (auto inBundle = pathInside(path, fnd::Paths::bundleFolder()))
            bundleURL = ui::kBundleURLScheme + *inBundle;
        else if (pathInside(path, fnd::Paths::applicationDataFolder()))
            dataFile = path;
    }
    // The picture may arrive after setPhotos has replaced the views, so the callback must not keep
    // the view alive or rely on it.
    const ui::Weak<SimplePhotoView> weak = std::static_pointer_cast<SimplePhotoView>(view.shared_from_this());
    auto show = [weak](const gfx::ImageRef& picture, const fnd::Error*) {
        if (auto shown = weak.lock())
            shown->setImage(picture ? picture : emptyImageForSize(shown->bounds().size));
    };
    if (bundleURL) {
        ui::loadPicture(*bundleURL, show);
        return;
    }
    // Two levels of absence: the outer value is missing when there is no data file to read, the
    // inner one when reading gave nothing.
    auto bytes = dataFile ? std::optional(fnd::readFile(*dataFile)) : std::nullopt;
    if (!bytes || !*bytes) {
        view.setImage(emptyImageForSize(view.bounds().size));
        return;
    }
    ui::decodePicture(std::vector<std::uint8_t>((*bytes)->begin(), (*bytes)->end()), show);
}

void FlatPhotoBrowseView::switchToPage(int page, bool animated) {
    // The page is counted in photos, not in screens: page 3 with a step of 100 goes to offset 300,
    // even when one dot stands for several photos.
    const double offset = page * step();
    if (animated)
        m_scrollView->scrollRectToVisible({offset, 0, m_scrollView->bounds().width(), m_scrollView->bounds().height()}, true);
    else
        m_scrollView->setContentOffset({offset, 0});
}

void FlatPhotoBrowseView::refreshPageControl() {
    const double x = m_scrollView->contentOffset().x;
    // The next photo counts as current once about half a photo has been scrolled: with photos 90
    // wide and a step of 100, offset 50 still gives 0 and offset 60 gives 1.
    const int nearest = static_cast<int>(std::floor((x + m_photoSize.width / 2) / step()));
    // With several photos per screen the index is reduced to a screen: photo 5 at 4 per screen
    // lights dot 1. Values out of range are clamped by the control.
    m_pageControl->setCurrentPage(m_singlePhotoPage ? nearest : nearest / pagesPerScreen());
    if (m_externalPageControl)
        m_externalPageControl->setCurrentPage(nearest);
}

void FlatPhotoBrowseView::snapToGrid() {
    const long s = static_cast<long>(step());
    const long count = static_cast<long>(m_photoViews.size());
    // A drag moves the row by one place however long it was, counted from the last snapped place
    // and not from where the finger let go. With five photos and a step of 100, the places run
    // from 0 to 400, and a forward drag at 400 stays there.
    if (m_dragEndX - m_dragStartX >= 1) {
        m_snappedX += s;
        // No photos: the first place, never before it.
        const long lastPlace = std::max(0L, s * (count - 1));
        if (m_snappedX >= lastPlace)
            m_snappedX = lastPlace;
    } else {
        m_snappedX = std::max(m_snappedX - s, 0L);
    }
    m_scrollView->setContentOffset({static_cast<double>(m_snappedX), 0}, true);
}

ui::Ref<ui::View> FlatPhotoBrowseView::hitTest(gfx::Point point, const ui::Event* event) {
    if (!pointInside(point, event) || isHidden() || !isUserInteractionEnabled())
        return nullptr;
    const gfx::Point inScroll = convertPointToView(point, m_scrollView.get());
    if (m_scrollView->pointInside(inScroll, event))
        if (auto hit = m_scrollView->hitTest(inScroll, event))
            return hit;
    // Points outside the scroll view's frame but inside the strip, such as those over the dots,
    // also go to the scroll view, so a swipe that begins there still moves the row.
    return m_scrollView;
}

void FlatPhotoBrowseView::scrollViewDidScroll(ui::ScrollView&) {
    refreshPageControl();
    loadVisiableImages();
}

void FlatPhotoBrowseView::scrollViewDidEndDecelerating(ui::ScrollView&) {
    refreshPageControl();
    loadVisiableImages();
}

void FlatPhotoBrowseView::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
    // Whole points are kept here and at the end of the drag; snapToGrid compares the two to find
    // the direction.
    m_dragStartX = static_cast<long>(scrollView.contentOffset().x);
}

void FlatPhotoBrowseView::scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool decelerate) {
    m_dragEndX = static_cast<long>(scrollView.contentOffset().x);
    // With momentum left the row glides on and is not snapped; scrollViewDidEndDecelerating then
    // updates the dots and pictures.
    if (!decelerate)
        snapToGrid();
}

void FlatPhotoBrowseView::touchOnPhotoView(SimplePhotoView& view) {
    const auto found = std::find_if(m_photoViews.begin(), m_photoViews.end(),
                                    [&](const ui::Ref<SimplePhotoView>& v) { return v.get() == &view; });
    auto delegate = m_delegate.lock();
    // A view that is no longer part of the row has no index, so its touch is dropped.
    if (found == m_photoViews.end() || !delegate)
        return;
    // Keeps the strip alive if the delegate lets go of it while handling the touch.
    auto protector = shared_from_this();
    delegate->flatPhotoBrowseViewTouchAtIndex(*this, static_cast<int>(found - m_photoViews.begin()));
}

}  // namespace zm
