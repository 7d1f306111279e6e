/*
 * Builds and runs a drop-down panel of text buttons that reports one choice and then closes. In
 * list mode the buttons become cells of a ZMGridView; in grid mode they are placed by column and
 * row in a plain view, and m_isAutoSize, set at construction, decides between the two. Both modes
 * share m_buttonArray: a button's tag is kTagBase plus its index there, and btnClick turns the tag
 * back into the selected index. The height of m_displayRect follows from the content, when titles
 * are added in list mode and at layout in grid mode. Each layout ends by checking that rectangle
 * against the bottom of the screen.
 */
#include "lottery/screens/common/ButtonGroupView.h"

#include "lottery/screens/common/UIFactories.h"
#include "shell/screens/Colors.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Screen.h"

namespace zm::lottery {

// --- frame and arrow ---

rt::Ref<backGroundImage> backGroundImage::create() { return ui::makeRef<backGroundImage>(); }

backGroundImage::backGroundImage() : ui::View({}) {
    // A missing picture leaves its reference null, and drawRect then leaves that part out.
    if (auto frame = lotteryImage("lottery_background_buttonGroup_frame"))
        m_backGround = frame->stretchableImage(10, 10);
    m_triangle = lotteryImage("lottery_background_buttonGroup_arrow");
    setBackgroundColor(gfx::Color::clear());
}

// Setting the frame replaces a padding given through setPadding, so a shifted arrow needs its
// padding set again afterwards. For a width of 200 and an arrow 20 wide the padding becomes 100 -
// 10 = 90.
void backGroundImage::setFrame(const gfx::Rect& frame) {
    ui::View::setFrame(frame);
    const double arrow = m_triangle ? m_triangle->size().width : 0;
    m_padding = static_cast<int>(frame.width() / 2 - arrow / 2);
}

void backGroundImage::setPadding(int padding) {
    m_padding = padding;
    setNeedsDisplay();
}

void backGroundImage::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& r) {
    // The top 10 points stay free for the arrow, which is drawn second and so lies over the
    // frame's edge.
    if (m_backGround)
        ctx.drawImage(m_backGround, {r.x(), r.y() + 10, r.width(), r.height() - 10});
    if (m_triangle)
        ctx.drawImage(m_triangle, {r.x() + m_padding, r.y() + 2, m_triangle->size().width, m_triangle->size().height});
}

// --- panel ---

rt::Ref<ButtonGroupView> ButtonGroupView::create(const gfx::Rect& displayRect, gfx::Size itemSize) {
    auto panel = ui::makeRef<ButtonGroupView>(displayRect, true);
    panel->m_buttonSize = itemSize;
    // The grid view must exist before titles are added, since addButtonItemWithStringArray
    // connects and measures it.
    panel->initLayout();
    return panel;
}

rt::Ref<ButtonGroupView> ButtonGroupView::initButtonGroupWithFrame(const gfx::Rect& displayRect, unsigned columns,
                                                                   unsigned rows) {
    // initLayout is left to layoutSubviews here. Button size and margin are read there too, so
    // they can be set after creation.
    auto panel = ui::makeRef<ButtonGroupView>(displayRect, false);
    panel->m_colCount = columns;
    panel->m_rowCount = rows;
    return panel;
}

ButtonGroupView::ButtonGroupView(const gfx::Rect& displayRect, bool autoSize)
    : ui::View(ui::Screen::bounds()), m_displayRect(displayRect), m_isAutoSize(autoSize) {
    // The frame picture is added first so that the buttons, added later, lie in front of it.
    m_backGroud = backGroundImage::create();
    addSubview(m_backGroud);
}

void ButtonGroupView::initLayout() {
    // The frame picture starts 10 below the top of the rectangle, so 20 puts the content 10 inside
    // it. A panel at (20, 64) has its content at (30, 84).
    const gfx::Rect inner{m_displayRect.x() + 10, m_displayRect.y() + 20, m_displayRect.width(), m_displayRect.height()};
    if (m_isAutoSize) {
        m_buttonGroup = ZMGridView::create(inner, ZMGridView::kStyleCellSized);
        m_buttonGroup->setMargin(5);
        addSubview(m_buttonGroup);
    } else {
        // Grid mode comes through here on every layout, so the view is made once and only buttons
        // not yet in it are added.
        if (!m_mainView) {
            m_mainView = ui::View::create(inner);
            addSubview(m_mainView);
        }
        for (const auto& button : m_buttonArray)
            if (button->superview() != m_mainView)
                m_mainView->addSubview(button);
    }
    setBackgroundColor(gfx::Color::clear());
}

rt::Ref<ui::Button> ButtonGroupView::createButtonItem() const {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({0, 0, m_buttonSize.width, m_buttonSize.height});
    button->titleLabel()->setShadowOffset({0, 1});
    button->setTitleColor(colorFromRGB(0x411F1D));
    button->setTitleShadowColor(gfx::Color::whiteColor());
    button->setTitleColor(gfx::Color::whiteColor(), ui::ControlStateHighlighted);
    button->setTitleShadowColor(colorFromRGB(0x62110A), ui::ControlStateHighlighted);
    if (auto normal = lotteryImage("lottery_button_selectMatch_normal"))
        button->setBackgroundImage(normal->stretchableImage(5, 5));
    if (auto selected = lotteryImage("lottery_button_selectMatch_selected"))
        button->setBackgroundImage(selected->stretchableImage(5, 5), ui::ControlStateHighlighted);
    return button;
}

void ButtonGroupView::addButtonItemWithStringArray(const std::vector<std::string>& titles) {
    // shared_from_this needs a panel already held by a reference, so buttons cannot be added from
    // the constructor.
    const auto self = std::static_pointer_cast<ButtonGroupView>(shared_from_this());
    for (const auto& title : titles) {
        auto button = createButtonItem();
        button->setTitle(title);
        button->addTarget(self, &ButtonGroupView::btnClick, ui::ControlEventTouchUpInside);
        // The tag is taken before the button is stored, so it equals the button's index. Numbering
        // continues over several calls: with 3 buttons present the next tag is 1237.
        button->setTag(kTagBase + static_cast<int>(m_buttonArray.size()));
        m_buttonArray.push_back(std::move(button));
    }
    if (!m_buttonGroup)
        return;
    // The grid gets its cells from the data source, so this has to come before contentSize is
    // read.
    m_buttonGroup->setDataSource(self);
    m_buttonGroup->setGridDelegate(self);
    // 30 is the 20 above the content plus 10 below it: content 120 high gives a rectangle 150
    // high.
    m_displayRect.size.height = m_buttonGroup->contentSize().height + 30;
    m_backGroud->setFrame(m_displayRect);
}

void ButtonGroupView::addButtonItemWithStringArray(const std::vector<std::string>& titles, gfx::Size size) {
    // Stored first because createButtonItem reads it; it also holds for buttons added later.
    m_buttonSize = size;
    addButtonItemWithStringArray(titles);
}

// Tests only the cell where the button starts, not its span. With 3 columns, x may be 0 up to but
// not including 3.
bool ButtonGroupView::fits(const gfx::Rect& position, unsigned columns, unsigned rows) {
    return position.x() >= 0 && position.y() >= 0 && position.x() < columns && position.y() < rows;
}

void ButtonGroupView::addbuttonWithTitle(const std::string& title, const gfx::Rect& position) {
    if (!fits(position, m_colCount, m_rowCount))
        return;
    auto button = createButtonItem();
    button->setTitle(title);
    addbuttonItem(button, position);
}

// Button and position are appended together, so one index serves both arrays and the tag. A
// refused position leaves both arrays as they were.
void ButtonGroupView::addbuttonItem(const rt::Ref<ui::Button>& button, const gfx::Rect& position) {
    if (!button || !fits(position, m_colCount, m_rowCount))
        return;
    button->setTag(kTagBase + static_cast<int>(m_buttonArray.size()));
    m_buttonArray.push_back(button);
    button->addTarget(std::static_pointer_cast<ButtonGroupView>(shared_from_this()), &ButtonGroupView::btnClick,
                      ui::ControlEventTouchUpInside);
    m_buttonPosArray.push_back(position);
    setNeedsLayout();
}

void ButtonGroupView::setPadding(int padding) { m_backGroud->setPadding(padding); }

void ButtonGroupView::setDisplayRect(const gfx::Rect& rect) {
    m_displayRect = rect;
    setNeedsDisplay();
}

void ButtonGroupView::setCenter(gfx::Point point) {
    m_backGroud->setCenter(point);
    if (m_buttonGroup)
        m_buttonGroup->setCenter({point.x + 10, point.y + 5});
    // Copied back so that the touch test and the screen check use the new place.
    m_displayRect = m_backGroud->frame();
}

void ButtonGroupView::layoutSubviews() {
    if (m_isAutoSize) {
        if (m_buttonGroup) {
            const gfx::Size size = m_buttonGroup->contentSize();
            m_buttonGroup->setFrame({m_buttonGroup->frame().origin, size});
        }
    } else {
        // Must run first: it creates m_mainView, used below, and puts the buttons into it, where
        // viewWithTag looks for them.
        initLayout();
        const double bw = m_buttonSize.width, bh = m_buttonSize.height, gap = m_margin;
        m_mainView->setFrame({m_mainView->frame().origin,
                              {m_colCount * (gap + bw), m_rowCount * (gap + bh)}});
        m_displayRect.size.height = m_mainView->frame().height() + 25;
        m_backGroud->setFrame(m_displayRect);
        for (std::size_t i = 0; i < m_buttonArray.size() && i < m_buttonPosArray.size(); ++i) {
            auto button = m_mainView->viewWithTag(kTagBase + static_cast<int>(i));
            if (!button)
                continue;
            const gfx::Rect& p = m_buttonPosArray[i];
            // A button spanning several cells also covers the gaps between them. With buttons 80
            // wide and a gap of 5, x = 1 and a width of 2 give a left edge of 85 and a width of
            // 165.
            button->setFrame({(gap + bw) * p.x(), (bh + gap) * p.y(), bw * p.width() + gap * (p.width() - 1),
                              bh * p.height() + gap * (p.height() - 1)});
        }
    }
    NotifySuitWithRect(m_displayRect);
}

void ButtonGroupView::NotifySuitWithRect(const gfx::Rect& rect) {
    const double screenHeight = ui::Screen::bounds().height();
    if (rect.y() + rect.height() <= screenHeight)
        return;
    // Set before posting, so an observer can read it from the panel. A rectangle from 300 to 550
    // on a screen 480 high gives 70. Each layout posts again while the rectangle still reaches too
    // low.
    m_scrollLength = static_cast<int>(rect.y() + rect.height() - screenHeight);
    fnd::NotificationCenter::defaultCenter().postNotificationName(kAdjustRectNotification, this);
}

void ButtonGroupView::close() {
    // Leaving the superview may drop the last reference, so this one keeps the panel alive until
    // the method ends.
    auto keep = shared_from_this();
    if (auto d = delegate())
        d->btnGroupViewWillDisapper();
    removeFromSuperview();
}

void ButtonGroupView::btnClick(ui::Control& button) {
    auto keep = shared_from_this();
    // The index is set before the action reads it, and the action runs before the delegate hears
    // of the closing and the panel is removed.
    m_selectIndex = button.tag() - kTagBase;
    if (m_action)
        m_action(*this);
    close();
}

void ButtonGroupView::touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event&) {
    // The panel covers the screen, so the touch and m_displayRect are in the same coordinates.
    // Touches inside the rectangle but between buttons leave it open.
    if (touches.empty() || m_displayRect.contains(touches.front().locationInView(this)))
        return;
    close();
}

int ButtonGroupView::GridViewNumberOfCellsInSection(ZMGridView&, int) { return static_cast<int>(m_buttonArray.size()); }

rt::Ref<ZMGridViewCell> ButtonGroupView::GridViewItemForIndex(ZMGridView&, int index) {
    if (index < 0 || index >= static_cast<int>(m_buttonArray.size()))
        return nullptr;
    // One cell per button, made once: the grid asks for the first cell again whenever it measures.
    if (m_cells.size() < m_buttonArray.size())
        m_cells.resize(m_buttonArray.size());
    auto& cell = m_cells[static_cast<std::size_t>(index)];
    if (!cell) {
        cell = ZMGridViewCell::create({0, 0, m_buttonSize.width, m_buttonSize.height});
        // The button itself becomes the cell's content, so cells follow the order of
        // m_buttonArray.
        cell->setContentView(m_buttonArray[static_cast<std::size_t>(index)]);
    }
    return cell;
}

}  // namespace zm::lottery
