/*
 * Loads the emoticon list from the bundle and lays one page of it out as a grid that reports the
 * emoticon a user picks. The property list becomes shared emoticon records, and a page builds one
 * view per record, in the same order. That shared order lets an index computed from a touch point
 * serve both the records and the views. Layout and hit testing both derive from one cell size, so
 * they agree after the page is resized. A tap or the end of a long press goes through the same hit
 * test to the delegate, while a held press moves a preview bubble.
 */
#include "messaging/chat/ZMEmoticonGridView.h"

#include "messaging/chat/ChatPictures.h"
#include "messaging/chat/GifImage.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

#include <algorithm>
#include <cmath>

namespace zm::msg {
namespace {

// 1 << 20 is 1,048,576 bytes, the bound handed to readFile for the emoticon list.
constexpr std::size_t kMaxListBytes = 1 << 20;

}  // namespace

// An unreadable file, a parse error or a root that is not a dictionary gives an empty list, so
// callers see no error, just no emoticons.
std::vector<ZMEmoticonRef> ZMEmoticonHelper::defaultEmoticons() {
    const std::string path = fnd::Paths::join(fnd::Paths::join(fnd::Paths::bundleFolder(), kMessagingBundleFolder),
                                              "EmoticonInfo.plist");
    auto bytes = fnd::readFile(path, kMaxListBytes);
    if (!bytes.ok())
        return {};
    auto list = fnd::PropertyList::parse(bytes.value());
    if (!list.ok() || !list.value().isDictionary())
        return {};
    std::vector<std::string> keys = list.value().getDictionary()->keys();
    // Sorting by key fixes the order in which emoticons appear on screen. The comparison is by
    // character, not by number: "e10" comes before "e2".
    std::sort(keys.begin(), keys.end());
    std::vector<ZMEmoticonRef> emoticons;
    for (const std::string& key : keys) {
        const fnd::Value& entry = list.value()[key];
        // Entries 0 and 1 are both read below, so a malformed or short entry is skipped and the
        // rest of the list still loads.
        if (!entry.isArray() || entry.count() < 2)
            continue;
        emoticons.push_back(std::make_shared<const ZMEmoticon>(
            ZMEmoticon{0, entry.at(0).stringValue(), entry.at(1).stringValue(), quilloPicture(key + "@2x.png")}));
    }
    return emoticons;
}

ZMEmoticonView::ZMEmoticonView(ZMEmoticonRef emoticon) : ui::View({0, 0, 40, 60}), m_emoticon(std::move(emoticon)) {}

// The emoticon must not be null, since its image and title are read here. The picture is centred
// in the upper 40 by 40 square and the title fills the 20 points beneath it.
ui::Ref<ZMEmoticonView> ZMEmoticonView::createWithEmoticon(ZMEmoticonRef emoticon) {
    auto view = ui::makeRef<ZMEmoticonView>(std::move(emoticon));
    view->setBackgroundColor(gfx::Color::clear());
    view->m_emoticonView = ui::ImageView::create({4, 4, 32, 32});
    view->m_emoticonView->setImage(view->m_emoticon->image);
    view->m_emoticonView->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                                              ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
    view->addSubview(view->m_emoticonView);
    view->m_titleLabel = ui::Label::create({0, 40, 40, 20});
    view->m_titleLabel->setBackgroundColor(gfx::Color::clear());
    view->m_titleLabel->setFont(gfx::Font::systemFont(12));
    view->m_titleLabel->setTextAlignment(ui::TextAlignment::Center);
    view->m_titleLabel->setText(view->m_emoticon->title);
    view->m_titleLabel->setAutoresizingMask(ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleWidth);
    view->addSubview(view->m_titleLabel);
    return view;
}

ZMEmoticonPreviewView::ZMEmoticonPreviewView(gfx::Rect frame) : ui::ImageView(frame) {}

ui::Ref<ZMEmoticonPreviewView> ZMEmoticonPreviewView::create(gfx::Rect frame) {
    auto view = ui::makeRef<ZMEmoticonPreviewView>(frame);
    view->m_emoticonView = ui::ImageView::create({18, 15, 42, 42});
    view->addSubview(view->m_emoticonView);
    return view;
}

// Row and column counts below 1 are raised to 1, because cellSize divides by both and
// layoutSubviews takes a remainder by the column count.
ZMEmoticonGridView::ZMEmoticonGridView(std::vector<ZMEmoticonRef> emoticons, int rowCount, int columnCount)
    : ui::View({0, 0, 320, 180}), m_rowCount(std::max(1, rowCount)), m_columnCount(std::max(1, columnCount)),
      m_emoticons(std::move(emoticons)) {}

// Pages must be made here, not by the constructor alone: cellSize and the hit test dereference the
// container, and the recognizers need a reference to the finished page as their target.
ui::Ref<ZMEmoticonGridView> ZMEmoticonGridView::create(std::vector<ZMEmoticonRef> emoticons, int rowCount,
                                                       int columnCount) {
    auto page = ui::makeRef<ZMEmoticonGridView>(std::move(emoticons), rowCount, columnCount);
    page->setBackgroundColor(gfx::Color::clear());
    page->m_gridContainerView = ui::View::create({8, 8, 304, 164});
    page->m_gridContainerView->setBackgroundColor(gfx::Color::clear());
    page->m_gridContainerView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleRightMargin |
                                                   ui::AutoresizingFlexibleBottomMargin);
    page->addSubview(page->m_gridContainerView);
    for (const auto& emoticon : page->m_emoticons) {
        auto view = ZMEmoticonView::createWithEmoticon(emoticon);
        page->m_gridContainerView->addSubview(view);
        page->m_emoticonViews.push_back(std::move(view));
    }
    auto tap = ui::TapGestureRecognizer::create();
    tap->addTarget(page, &ZMEmoticonGridView::handleTap);
    page->m_gridContainerView->addGestureRecognizer(tap);
    auto press = ui::LongPressGestureRecognizer::create();
    press->addTarget(page, &ZMEmoticonGridView::handleLongPress);
    page->addGestureRecognizer(press);
    return page;
}

// Worked out from the container's current bounds on every call. At 304 by 164 with 2 rows of 7, a
// cell is about 43.4 wide and 82 high.
gfx::Size ZMEmoticonGridView::cellSize() const {
    const gfx::Size grid = m_gridContainerView->bounds().size;
    return {grid.width / m_columnCount, grid.height / m_rowCount};
}

void ZMEmoticonGridView::layoutSubviews() {
    const gfx::Size cell = cellSize();
    for (std::size_t i = 0; i < m_emoticonViews.size(); ++i) {
        const auto& view = m_emoticonViews[i];
        // Cells fill row by row, with origins rounded down to whole points. With 7 columns and
        // cells of 43.4 by 82, index 9 is column 2, row 1, placed at x 86, y 82.
        const double x = std::floor(static_cast<double>(i % m_columnCount) * cell.width);
        const double y = std::floor(static_cast<double>(i / m_columnCount) * cell.height);
        view->setFrame({x, y, view->frame().width(), view->frame().height()});
    }
}

ZMEmoticonRef ZMEmoticonGridView::emoticonAtPoint(gfx::Point point) const {
    const gfx::Point inGrid = m_gridContainerView->convertPointFromView(point, this);
    const gfx::Size cell = cellSize();
    // Negative offsets must be rejected before the casts below, as converting a negative double to
    // an unsigned type is undefined.
    if (inGrid.x < 0 || inGrid.y < 0 || cell.width <= 0 || cell.height <= 0)
        return nullptr;
    const auto column = static_cast<std::size_t>(inGrid.x / cell.width);
    const auto row = static_cast<std::size_t>(inGrid.y / cell.height);
    // Without this check a point right of the last column would yield the index of an emoticon in
    // the next row.
    if (column >= static_cast<std::size_t>(m_columnCount))
        return nullptr;
    const std::size_t index = column + static_cast<std::size_t>(m_columnCount) * row;
    // Null also covers the empty cells after the last emoticon.
    return index < m_emoticons.size() ? m_emoticons[index] : nullptr;
}

void ZMEmoticonGridView::select(const ZMEmoticonRef& emoticon) {
    // Holds the page through the callback, in case the delegate releases its last other reference.
    auto protector = shared_from_this();
    if (auto delegate = m_delegate.lock(); delegate && emoticon)
        delegate->emoticonGridViewDidSelectEmoticon(*this, emoticon);
}

void ZMEmoticonGridView::handleTap(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() == ui::GestureRecognizerState::Ended)
        select(emoticonAtPoint(recognizer.locationInView(this)));
}

void ZMEmoticonGridView::handleLongPress(ui::GestureRecognizer& recognizer) {
    const gfx::Point point = recognizer.locationInView(this);
    switch (recognizer.state()) {
    case ui::GestureRecognizerState::Began:
    case ui::GestureRecognizerState::Changed:
        previewEmoticonAtPoint(point);
        break;
    case ui::GestureRecognizerState::Ended:
        // The bubble goes away even if the finger lifts over an empty cell, where select does
        // nothing.
        if (m_emoticonPreviewView)
            m_emoticonPreviewView->setHidden(true);
        select(emoticonAtPoint(point));
        break;
    // An interrupted press hides the bubble without choosing anything.
    case ui::GestureRecognizerState::Cancelled:
    case ui::GestureRecognizerState::Failed:
        if (m_emoticonPreviewView)
            m_emoticonPreviewView->setHidden(true);
        break;
    default:
        break;
    }
}

void ZMEmoticonGridView::previewEmoticonAtPoint(gfx::Point point) {
    // Built on the first long press, then hidden and reused.
    if (!m_emoticonPreviewView) {
        m_emoticonPreviewView = ZMEmoticonPreviewView::create({0, 0, 76, 110});
        m_emoticonPreviewView->setBackgroundImage(quilloPicture("emoticon_preview_background.png"));
        addSubview(m_emoticonPreviewView);
    }
    m_emoticonPreviewView->setHidden(false);
    const auto emoticon = emoticonAtPoint(point);
    if (!emoticon) {
        m_emoticonPreviewView->setHidden(true);
        return;
    }
    m_emoticonPreviewView->setEmoticonImage(emoticon->image);
    // The search always succeeds, as the hit test took the emoticon from this same list, and the
    // position found also indexes its view.
    const auto at = std::find(m_emoticons.begin(), m_emoticons.end(), emoticon) - m_emoticons.begin();
    // The bubble's centre 8 right of and 36 above the emoticon's, in the page's coordinates.
    const gfx::Point centre = m_gridContainerView->convertPointToView(m_emoticonViews[at]->center(), this);
    // For a view centred at (106, 112) in a container at (8, 8), the page point is (114, 120) and
    // the bubble's centre becomes (122, 84).
    m_emoticonPreviewView->setCenter({centre.x + 8, centre.y - 36});
    bringSubviewToFront(m_emoticonPreviewView);
}

}  // namespace zm::msg
