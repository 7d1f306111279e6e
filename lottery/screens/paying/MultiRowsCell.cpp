/*
 * Lays out a table cell as a framed stack of rows, and one such row as a title column beside a
 * field column. The cell asks its data source for the number, heights and views of the rows during
 * the first layout that has a width, and keeps those views afterwards. Rows are found again by
 * their tag, which is how a single row can be swapped later. The frame image and the column line
 * are painted in drawRect and are not views, so a change to them needs a redraw.
 */
#include "lottery/screens/paying/MultiRowsCell.h"

#include "lottery/screens/common/UIFactories.h"
#include "shell/screens/Colors.h"

#include "platform/graphics/GraphicsContext.h"

namespace zm::lottery {

// Set-up is split from the constructor, so build adds subviews to a cell that already exists as a
// shared object.
rt::Ref<MultiRowsCell> MultiRowsCell::create(std::string reuseIdentifier) {
    auto cell = ui::makeRef<MultiRowsCell>(std::move(reuseIdentifier));
    cell->setUp();
    cell->build();
    return cell;
}

MultiRowsCell::MultiRowsCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

void MultiRowsCell::build() {
    // The 20-point caps keep the image's corners unscaled when it is stretched. Without the image
    // the cell simply has no frame.
    if (auto image = lotteryImage("lottery_backgound_cell_backfeed"))
        m_bgImage = image->stretchableImage(20, 20);
    m_bgView = ui::ImageView::create({});
    m_bgView->setBackgroundColor(gfx::Color::clear());
    m_bgView->setClipsToBounds(true);
    // Image views ignore touches by default in UIKit's model; the rows inside need them for fields
    // and buttons.
    m_bgView->setUserInteractionEnabled(true);
    addSubview(m_bgView);
}

// Asks for a new layout because the rows are built there, once a source is known. After they are
// built, a new source does not rebuild them; it only serves reloads and height queries.
void MultiRowsCell::setDataSourceDelegate(rt::Weak<MultiRowsCellDataSource> source) {
    m_dataSourceDelegate = std::move(source);
    setNeedsLayout();
    setNeedsDisplay();
}

void MultiRowsCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const gfx::Rect b = bounds();
    m_bgView->setFrame({10, 10, b.width() - 20, b.height() - 20});
    buildRows();
}

// The rows are built once, when the cell first has its size and a data source; drawing again must not
// stack them twice.
void MultiRowsCell::buildRows() {
    auto source = dataSourceDelegate();
    if (m_rowsBuilt || !source || m_bgView->bounds().width() <= 0)
        return;
    // Set before the source is called, so a layout pass caused by building cannot start a second
    // build.
    m_rowsBuilt = true;
    m_rowsCount = source->numberOfRowsInCell(*this);
    const double width = m_bgView->bounds().width();
    double y = 0;
    // Each row starts where the one before ended plus the 2-point line. Two rows of 40 points lie
    // at 0 and 42 with the line at 40. A row without a view still takes up its height, and the
    // last one has no line below it.
    for (int i = 0; i < m_rowsCount; ++i) {
        const double h = source->multiRowsCellHeightOfRowAtIndex(*this, i);
        auto row = source->multiRowsCellViewOfRowAtIndex(*this, i);
        if (row) {
            row->setFrame({0, y, width, h});
            row->setTag(i);
            row->setClipsToBounds(true);
            m_bgView->addSubview(row);
        }
        y += h;
        if (i + 1 < m_rowsCount) {
            auto line = ui::ImageView::createWithImage(lotteryImage("lottery_seqline_horizontal_light"));
            line->setFrame({1, y, width - 2, 2});
            line->setTag(kSeparatorTagBase + i);
            line->setBackgroundColor(gfx::Color::clear());
            m_bgView->addSubview(line);
            y += 2;
        }
    }
}

void MultiRowsCell::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    ui::TableViewCell::drawRect(ctx, rect);
    // Drawn in the cell itself beneath m_bgView, whose clear background lets it show through.
    if (m_bgImage)
        ctx.drawImage(m_bgImage, m_bgView->frame());
}

double MultiRowsCell::heightOfRowAtIndex(int index) {
    auto source = dataSourceDelegate();
    return source ? source->multiRowsCellHeightOfRowAtIndex(*this, index) : 0;
}

// Zero until the first layout; row views built by the data source can rely on it because buildRows
// waits for a width.
double MultiRowsCell::validWidthOfCell() const { return m_bgView->bounds().width(); }

rt::Ref<ui::View> MultiRowsCell::viewForRowAtIndex(int index) const {
    // Rows carry their index as tag; the separators' tags start far above any row index.
    for (const auto& view : m_bgView->subviews())
        if (view->tag() == index)
            return view;
    return nullptr;
}

// Indexes without a built row are skipped, so a call before the first layout does nothing. If the
// source has no new view, the old one stays.
void MultiRowsCell::reloadRowsAtIndexes(const std::vector<int>& indexes) {
    auto source = dataSourceDelegate();
    if (!source)
        return;
    for (int k : indexes) {
        auto old = viewForRowAtIndex(k);
        if (!old)
            continue;
        auto fresh = source->multiRowsCellViewOfRowAtIndex(*this, k);
        if (!fresh)
            continue;
        // The new view takes over the tag, or later lookups would miss it, and the frame, so the
        // rows below need not move.
        fresh->setTag(old->tag());
        fresh->setFrame(old->frame());
        fresh->setClipsToBounds(true);
        m_bgView->insertSubviewAtIndex(fresh, static_cast<std::size_t>(k));
        old->removeFromSuperview();
    }
}

// --- two columns ---

rt::Ref<BothColumnsView> BothColumnsView::create(gfx::Rect frame) {
    auto view = ui::makeRef<BothColumnsView>(frame);
    view->build();
    return view;
}

BothColumnsView::BothColumnsView(gfx::Rect frame) : ui::View(frame), m_separatorLineColor(colorFromRGB(0xDFDBD6)) {}

void BothColumnsView::build() {
    setBackgroundColor(gfx::Color::clear());
    m_leftView = ui::View::create({});
    m_leftView->setClipsToBounds(true);
    addSubview(m_leftView);
    m_rightView = ui::View::create({});
    m_rightView->setClipsToBounds(true);
    addSubview(m_rightView);
}

void BothColumnsView::setLeftViewWidth(double width) {
    m_leftViewWidth = width;
    setNeedsLayout();
    setNeedsDisplay();
}

void BothColumnsView::setShowSeparatorLine(bool show) {
    m_showSeparatorLine = show;
    setNeedsDisplay();
}

void BothColumnsView::setSeparatorLineColor(const gfx::Color& color) {
    m_separatorLineColor = color;
    setNeedsDisplay();
}

void BothColumnsView::layoutSubviews() {
    ui::View::layoutSubviews();
    const gfx::Rect b = bounds();
    m_leftView->setFrame({0, 0, m_leftViewWidth, b.height()});
    // The right column starts half a point after the left one: with a left width of 90 in a view
    // 280 wide it runs from 90.5 and is 189.5 wide. drawRect puts the line at the same x, so
    // change both together.
    m_rightView->setFrame({m_leftViewWidth + 0.5, 0, b.width() - m_leftViewWidth - 0.5, b.height()});
}

void BothColumnsView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    ui::View::drawRect(ctx, rect);
    if (!m_showSeparatorLine)
        return;
    const gfx::Rect b = bounds();
    const double x = b.x() + m_leftViewWidth + 0.5;
    ctx.setStrokeColor(m_separatorLineColor);
    ctx.beginPath();
    ctx.moveTo({x, b.y()});
    ctx.lineTo({x, b.y() + b.height()});
    ctx.strokePath();
}

}  // namespace zm::lottery
