/*
 * Builds a table row out of subviews and places them by hand. setUp makes the content view with
 * its image and labels, while the accessory, delete button and editing control are attached to the
 * cell itself, beside the area the content keeps. Setters change state or the subview tree and ask
 * for layout, and layoutSubviews then works out the frames from the cell's edges inwards. Taps go
 * the other way: the cell finds its table through its superview, asks it for the cell's current
 * index path and passes the tap on.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/TableView.h"

#include <cmath>

namespace ui {

namespace {
// Room the content gives up for an arrow or check mark. The mark's own view is 30 wide, so in a
// 320-point cell the content ends at 300 while the mark starts at 290.
constexpr double kAccessoryWidth = 20;
constexpr double kTableViewCellMargin = 10;
constexpr gfx::Size kDeleteButtonSize{63, 30};
constexpr double kEditingControlSide = 24;
constexpr double kEditingControlWidth = 38;  // the control and its margins: the content gives way by this
}  // namespace

// The frame is a starting size. Subviews wait for setUp, because weak_from_this and
// shared_from_this work once a Ref owns the cell and not yet in here.
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View({0, 0, 320, TableView::kDefaultRowHeight}), m_style(style), m_reuseIdentifier(std::move(reuseIdentifier)) {
    setBackgroundColor(gfx::Color::whiteColor());
}

// Construction takes two steps, and a subclass with its own factory has to call setUp as well:
// setSelected and layoutSubviews use the text label without a null check.
Ref<TableViewCell> TableViewCell::create(TableViewCellStyle style, std::string reuseIdentifier) {
    auto cell = makeRef<TableViewCell>(style, std::move(reuseIdentifier));
    cell->setUp();
    return cell;
}

void TableViewCell::setUp() {
    m_contentView = View::create(bounds());
    m_contentView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    addSubview(m_contentView);
    m_imageView = ImageView::create();
    m_contentView->addSubview(m_imageView);
    m_textLabel = Label::create();
    // With no background colour the label lets the views behind the content view show through.
    m_textLabel->setBackgroundColor(std::nullopt);
    m_textLabel->setFont(gfx::Font::boldSystemFont(m_style == TableViewCellStyle::Value2 ? 12 : 18));
    // The narrow title column of a value-2 cell shrinks a longer title rather than cutting it.
    if (m_style == TableViewCellStyle::Value2) {
        m_textLabel->setAdjustsFontSizeToFitWidth(true);
        m_textLabel->setMinimumFontSize(9);
    }
    m_contentView->addSubview(m_textLabel);
    // The default style leaves the detail label null, so code shared by the styles must test it
    // first, as setSelected does.
    if (m_style != TableViewCellStyle::Default) {
        m_detailTextLabel = Label::create();
        m_detailTextLabel->setBackgroundColor(std::nullopt);
        m_detailTextLabel->setFont(gfx::Font::systemFont(m_style == TableViewCellStyle::Subtitle ? 14 : 17));
        m_contentView->addSubview(m_detailTextLabel);
    }
}

// May be called again with the same type, which setAccessoryView relies on. The button and the
// mark are made at first need, then kept and just attached or detached.
void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    m_accessoryType = type;
    if (type == TableViewCellAccessoryType::DetailDisclosureButton && !m_disclosureButton) {
        m_disclosureButton = Button::buttonWithType(ButtonType::DetailDisclosure);
        // The cell owns the button and the button owns this action, so a strong reference here
        // would keep the cell alive for good.
        Weak<View> weakSelf = weak_from_this();
        m_disclosureButton->addAction([weakSelf](Control&) {
            auto cell = std::static_pointer_cast<TableViewCell>(weakSelf.lock());
            TableView* table = cell ? cell->tableView() : nullptr;
            if (!table)
                return;
            // The path is looked up at tap time, since a reused cell may stand for another row
            // than when the button was made.
            if (auto path = table->indexPathForCell(cell.get()))
                table->userTapAccessoryOfRowAtIndexPath(*path);
        }, ControlEventTouchUpInside);
    }
    const bool marked = type == TableViewCellAccessoryType::DisclosureIndicator || type == TableViewCellAccessoryType::Checkmark;
    if (marked && !m_accessoryMark) {
        m_accessoryMark = makeRef<TableViewCellAccessoryMark>(gfx::Rect{});
        m_accessoryMark->setBackgroundColor(std::nullopt);
        m_accessoryMark->setOpaque(false);
        m_accessoryMark->setUserInteractionEnabled(false);
    }
    if (m_accessoryMark) {
        // A custom accessory view wins over the type, so the mark stays detached while one is set.
        if (marked && !m_accessoryView)
            addSubview(m_accessoryMark);
        else
            m_accessoryMark->removeFromSuperview();
    }
    if (m_disclosureButton) {
        if (type == TableViewCellAccessoryType::DetailDisclosureButton && !m_accessoryView)
            addSubview(m_disclosureButton);
        else
            m_disclosureButton->removeFromSuperview();
    }
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(const Ref<View>& view) {
    if (m_accessoryView)
        m_accessoryView->removeFromSuperview();
    // Must be stored before setAccessoryType runs below, which reads it to decide whether the
    // button or mark may show.
    m_accessoryView = view;
    if (view)
        addSubview(view);
    // The type's own button or mark give way to the view, and come back without one.
    setAccessoryType(m_accessoryType);
}

// The selected flag is kept even with selection style None; the style suppresses just the look.
// The second argument is unused, so the change is immediate.
void TableViewCell::setSelected(bool selected, bool) {
    m_selected = selected;
    const bool show = selected && m_selectionStyle != TableViewCellSelectionStyle::None;
    m_textLabel->setHighlighted(show);
    if (m_detailTextLabel)
        m_detailTextLabel->setHighlighted(show);
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setHidden(!show);
    if (m_accessoryMark)
        m_accessoryMark->setNeedsDisplay();
}

// Unlike setSelected this leaves the labels and the selected backdrop alone and has just the
// accessory mark redrawn.
void TableViewCell::setHighlighted(bool highlighted, bool) {
    m_highlighted = highlighted;
    if (m_accessoryMark)
        m_accessoryMark->setNeedsDisplay();
}

void TableViewCell::setEditing(bool editing, bool) {
    // layoutSubviews does not read this flag: the content moves aside when the editing control is
    // attached, which setEditingControlAction does.
    m_editing = editing;
    setNeedsLayout();
}

// The button is made once; later calls replace its title and action, and the tap handler reads the
// action from the cell.
void TableViewCell::showDeleteConfirmation(const std::string& title, std::function<void()> action) {
    if (!m_deleteButton) {
        m_deleteButton = Button::create({0, 0, kDeleteButtonSize.width, kDeleteButtonSize.height});
        m_deleteButton->setBackgroundColor(gfx::Color::rgb255(204, 30, 30));
        m_deleteButton->layer().cornerRadius = 5;
        m_deleteButton->setTitleColor(gfx::Color::whiteColor());
        m_deleteButton->titleLabel()->setFont(gfx::Font::boldSystemFont(14));
        Weak<View> weakSelf = weak_from_this();
        m_deleteButton->addAction([weakSelf](Control&) {
            auto cell = std::static_pointer_cast<TableViewCell>(weakSelf.lock());
            if (!cell || !cell->m_deleteAction)
                return;
            // Runs a copy, because the action may call hideDeleteConfirmation, which clears the
            // member and would destroy the function while it is running.
            auto action = cell->m_deleteAction;
            action();
        }, ControlEventTouchUpInside);
    }
    m_deleteButton->setTitle(title);
    m_deleteAction = std::move(action);
    // Has to come before the layout, which recognises a showing button by its superview.
    addSubview(m_deleteButton);
    // The button and the narrower content take their places at once, as the swipe shows them.
    setNeedsLayout();
    layoutIfNeeded();
}

// An empty function is the signal to take the control away; the control object is kept detached
// for the next time.
void TableViewCell::setEditingControlAction(std::function<void()> action) {
    m_editingControlAction = std::move(action);
    if (!m_editingControlAction) {
        if (m_editingControl)
            m_editingControl->removeFromSuperview();
        setNeedsLayout();
        return;
    }
    if (!m_editingControl) {
        // A red disc with a white bar: the sign of a row that can be deleted.
        m_editingControl = Button::create({0, 0, kEditingControlSide, kEditingControlSide});
        m_editingControl->setBackgroundColor(gfx::Color::rgb255(220, 40, 40));
        // Half the side as radius turns the 24-point square into a circle.
        m_editingControl->layer().cornerRadius = kEditingControlSide / 2;
        m_editingControl->layer().borderWidth = 2;
        m_editingControl->layer().borderColor = gfx::Color::whiteColor();
        m_editingControl->setTitle("−");
        m_editingControl->setTitleColor(gfx::Color::whiteColor());
        m_editingControl->titleLabel()->setFont(gfx::Font::boldSystemFont(18));
        Weak<View> weakSelf = weak_from_this();
        m_editingControl->addAction([weakSelf](Control&) {
            auto cell = std::static_pointer_cast<TableViewCell>(weakSelf.lock());
            if (!cell || !cell->m_editingControlAction)
                return;
            // A copy again, as the action may lead back to setEditingControlAction and replace the
            // member during the call.
            auto action = cell->m_editingControlAction;
            action();
        }, ControlEventTouchUpInside);
    }
    addSubview(m_editingControl);
    setNeedsLayout();
}

void TableViewCell::hideDeleteConfirmation() {
    // Dropping the action also releases whatever it captured, while the detached button stays for
    // the next swipe.
    m_deleteAction = nullptr;
    if (m_deleteButton)
        m_deleteButton->removeFromSuperview();
    setNeedsLayout();
    layoutIfNeeded();
}

void TableViewCell::setBackgroundView(const Ref<View>& view) {
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = view;
    if (view) {
        view->setFrame(bounds());
        // Index 0 puts it behind the content view, and pushes a selected backdrop set earlier up
        // to index 1.
        insertSubviewAtIndex(view, 0);
    }
}

void TableViewCell::setSelectedBackgroundView(const Ref<View>& view) {
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->removeFromSuperview();
    m_selectedBackgroundView = view;
    if (view) {
        view->setFrame(bounds());
        view->setHidden(!m_selected);
        // Goes just above the plain backdrop when there is one, so the order is the same whichever
        // of the two is set first.
        insertSubviewAtIndex(view, m_backgroundView ? 1 : 0);
    }
}

// Resets through the virtual setters, so labels, backdrop and mark follow and subclasses take
// part. Texts, image, accessory and actions stay, so whoever fills the cell again must set them.
void TableViewCell::prepareForReuse() {
    setSelected(false);
    setHighlighted(false);
}

// Works from the right edge, then the left, and gives the content view what remains; the labels
// are then placed in the content view's own coordinates.
void TableViewCell::layoutSubviews() {
    const gfx::Rect b = bounds();
    // The backdrops cover the whole cell whatever size it had when they were set (a row's height comes later).
    if (m_backgroundView)
        m_backgroundView->setFrame(b);
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setFrame(b);
    const bool hasAccessory = m_accessoryView || m_accessoryType != TableViewCellAccessoryType::None;
    double accessoryWidth = 0;
    if (m_accessoryView) {
        // A custom view keeps its own size and is centred vertically, with the margin left free on
        // its right.
        accessoryWidth = m_accessoryView->frame().width() + kTableViewCellMargin;
        const gfx::Rect f = m_accessoryView->frame();
        m_accessoryView->setFrame({b.width() - accessoryWidth, (b.height() - f.height()) / 2, f.width(), f.height()});
    } else if (hasAccessory) {
        // The 29-point button in 33 points leaves 4 free at the edge: in a 320-point cell it runs
        // from 287 to 316.
        accessoryWidth = m_accessoryType == TableViewCellAccessoryType::DetailDisclosureButton ? 33 : kAccessoryWidth;
        if (m_disclosureButton && m_disclosureButton->superview().get() == this)
            m_disclosureButton->setFrame({b.width() - accessoryWidth, (b.height() - 31) / 2, 29, 31});
        if (m_accessoryMark && m_accessoryMark->superview().get() == this)
            m_accessoryMark->setFrame({b.width() - 30, 0, 30, b.height()});
    }
    if (isShowingDeleteConfirmation()) {
        // Replaces the accessory's width rather than adding to it, so the content gives up 73
        // points whatever accessory the row has.
        accessoryWidth = kDeleteButtonSize.width + kTableViewCellMargin;
        m_deleteButton->setFrame({b.width() - accessoryWidth, (b.height() - kDeleteButtonSize.height) / 2,
                                  kDeleteButtonSize.width, kDeleteButtonSize.height});
    }
    double editingWidth = 0;
    if (isShowingEditingControl()) {
        editingWidth = kEditingControlWidth;
        // Centres the 24-point control in its 38-point strip, 7 points from either side.
        m_editingControl->setFrame({(kEditingControlWidth - kEditingControlSide) / 2, (b.height() - kEditingControlSide) / 2,
                                    kEditingControlSide, kEditingControlSide});
    }
    // A 320-point cell showing both the delete button and the editing control leaves 320 - 73 - 38
    // = 209 for the content.
    m_contentView->setFrame({editingWidth, 0, b.width() - accessoryWidth - editingWidth, b.height()});
    const gfx::Rect c = m_contentView->bounds();
    double x = kTableViewCellMargin + 10.0 * m_indentationLevel;
    if (auto image = m_imageView->image()) {
        m_imageView->setFrame({0, (c.height() - image->size().height) / 2, image->size().width, image->size().height});
        x = image->size().width + kTableViewCellMargin;
    } else {
        m_imageView->setFrame({});
    }
    // A narrow content view could make this negative, so it stops at zero. A 300-point content
    // view with x at 10 gives 280.
    const double textWidth = std::max(0.0, c.width() - x - kTableViewCellMargin);
    const double textHeight = std::ceil(m_textLabel->font().lineHeight());
    switch (m_style) {
    case TableViewCellStyle::Default:
        m_textLabel->setFrame({x, (c.height() - textHeight) / 2, textWidth, textHeight});
        break;
    case TableViewCellStyle::Subtitle: {
        const double detailHeight = std::ceil(m_detailTextLabel->font().lineHeight());
        // Centres the two lines as one block: line heights of 22 and 17 in a height of 44 put the
        // top at 2.5.
        const double top = (c.height() - textHeight - detailHeight) / 2;
        m_textLabel->setFrame({x, top, textWidth, textHeight});
        m_detailTextLabel->setFrame({x, top + textHeight, textWidth, detailHeight});
        break;
    }
    case TableViewCellStyle::Value1: {
        // The detail text takes its width first and the title gets the rest; the cap keeps the
        // title from going negative. With 280 points and a detail of 80, the title covers 10 to
        // 210 and the detail 210 to 290.
        const double detailWidth = std::min(textWidth, m_detailTextLabel->sizeThatFits({}).width);
        m_textLabel->setFrame({x, (c.height() - textHeight) / 2, textWidth - detailWidth, textHeight});
        m_detailTextLabel->setFrame({c.width() - kTableViewCellMargin - detailWidth,
                                     (c.height() - textHeight) / 2, detailWidth, textHeight});
        break;
    }
    case TableViewCellStyle::Value2: {
        const double labelWidth = 67;
        m_textLabel->setTextAlignment(TextAlignment::Right);
        m_textLabel->setFrame({x, (c.height() - textHeight) / 2, labelWidth, textHeight});
        // The title column and its gap take 73 points, so with x at 10 and 280 points of text
        // width the detail starts at 83 and is 207 wide.
        m_detailTextLabel->setFrame({x + labelWidth + 6, (c.height() - textHeight) / 2,
                                     std::max(0.0, textWidth - labelWidth - 6), textHeight});
        break;
    }
    }
}

// Looks at the direct superview alone, and gives null when the cell has none or it is not a
// TableView.
TableView* TableViewCell::tableView() const { return dynamic_cast<TableView*>(superview().get()); }

void TableViewCell::touchesBegan(const std::vector<Touch>&, const Event&) {
    if (m_selectionStyle != TableViewCellSelectionStyle::None)
        setHighlighted(true);
}

void TableViewCell::touchesEnded(const std::vector<Touch>&, const Event&) {
    setHighlighted(false);
    // Selecting a row can run code that drops this cell from the table; the extra reference keeps
    // it alive until the method returns.
    auto protector = shared_from_this();
    TableView* table = tableView();
    if (!table)
        return;
    if (auto path = table->indexPathForCell(this))
        table->userSelectRowAtIndexPath(*path);
}

}  // namespace ui
