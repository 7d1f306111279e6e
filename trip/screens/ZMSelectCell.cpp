/*
 * Builds the two value rows and keeps their colours in step with the row's state. Both create
 * functions get their right-aligned blue value label from one helper, and both cells override the
 * selected and highlighted setters to pass the change to the base class first and then recolour
 * from the state it holds. ZMSelectCell also places its label again on each layout pass, around a
 * centre that can be set, while the date row keeps the fixed frames it was created with.
 */
#include "trip/screens/ZMSelectCell.h"

#include "trip/screens/TripLook.h"

#include <cmath>

namespace zm {

namespace {

// For ZMSelectCell the frame is only a start, replaced by layoutSubviews; the date row keeps it.
ui::Ref<ui::Label> valueLabel(const gfx::Rect& frame) {
    auto label = ui::Label::create(frame);
    label->setFont(gfx::Font::systemFont(18));
    label->setTextAlignment(ui::TextAlignment::Right);
    label->setTextColor(triplook::blue());
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

}  // namespace

ui::Ref<ZMSelectCell> ZMSelectCell::create(ui::TableViewCellStyle style, std::string reuseIdentifier) {
    auto cell = ui::makeRef<ZMSelectCell>(style, std::move(reuseIdentifier));
    cell->setUp();
    cell->textLabel()->setFont(gfx::Font::boldSystemFont(18));
    cell->textLabel()->setTextColor(gfx::Color::white(0.3));
    cell->m_label = valueLabel({100, 20, 180, 24});
    cell->contentView()->addSubview(cell->m_label);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setBackgroundColor(gfx::Color::clear());
    return cell;
}

void ZMSelectCell::setHighlightTextWhenSelected(bool highlight) {
    m_highlightText = highlight;
    // Recolouring at once lets a row that is already selected pick up the flag without waiting for
    // its next state change.
    updateColours();
}

void ZMSelectCell::setLabelXCenter(double x) {
    m_labelXCenter = x;
    setNeedsLayout();
}

void ZMSelectCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double lineHeight = m_label->font().lineHeight();
    // Rounding up keeps the label's top on a whole point: a row 61 high with a line height of 22
    // gives 19.5, so the label starts at 20.
    m_label->setFrame({100, std::ceil((bounds().height() - lineHeight) / 2), 180, lineHeight});
    // Only x changes here. The frame from 100 to 280 already has its centre at the default 190; a
    // centre of 170 moves it to 80 to 260.
    m_label->setCenter({m_labelXCenter, m_label->center().y});
}

void ZMSelectCell::setSelected(bool selected, bool animated) {
    ui::TableViewCell::setSelected(selected, animated);
    updateColours();
}

void ZMSelectCell::setHighlighted(bool highlighted, bool animated) {
    ui::TableViewCell::setHighlighted(highlighted, animated);
    updateColours();
}

// With the flag off neither label is touched, the value included. The label is also tested because
// it is created only after setUp.
void ZMSelectCell::updateColours() {
    if (!m_highlightText || !m_label)
        return;
    // Highlighted counts as well as selected, so either state alone lights the row and both must
    // end before the colours return.
    const bool lit = isSelected() || isHighlighted();
    m_label->setTextColor(lit ? gfx::Color::whiteColor() : triplook::blue());
    textLabel()->setTextColor(lit ? gfx::Color::whiteColor() : gfx::Color::white(0.3));
}

ui::Ref<ZMDateSelectCell> ZMDateSelectCell::create(ui::TableViewCellStyle style, std::string reuseIdentifier) {
    auto cell = ui::makeRef<ZMDateSelectCell>(style, std::move(reuseIdentifier));
    cell->setUp();
    // The label ends at 277, just short of the calendar icon at 280.
    cell->m_label = valueLabel({97, 11, 180, 24});
    cell->contentView()->addSubview(cell->m_label);
    cell->m_icon = ui::ImageView::createWithImage(triplook::picture("trip_calendar.png"));
    cell->m_icon->setFrame({280, 14, 18.5, 18.5});
    cell->contentView()->addSubview(cell->m_icon);
    cell->setBackgroundColor(gfx::Color::clear());
    return cell;
}

void ZMDateSelectCell::setSelected(bool selected, bool animated) {
    ui::TableViewCell::setSelected(selected, animated);
    updateColours();
}

void ZMDateSelectCell::setHighlighted(bool highlighted, bool animated) {
    ui::TableViewCell::setHighlighted(highlighted, animated);
    updateColours();
}

// Unlike ZMSelectCell this row has no flag to ask, so its value always follows the state.
void ZMDateSelectCell::updateColours() {
    if (m_label)
        m_label->setTextColor(isSelected() || isHighlighted() ? gfx::Color::whiteColor() : triplook::blue());
}

}  // namespace zm
