/*
 * Builds a table row around a single button, or hands back the row already queued under the
 * identifier.
 */
#include "promotions/screens/ConfirmButtonCell.h"

#include "shell/common/SmallLabelsAndButtons.h"

namespace zm {

ui::Ref<ui::TableViewCell> confirmButtonCell(ui::TableView& table, const std::string& identifier,
                                             const std::string& title, double centreY, bool clearRow,
                                             std::function<void()> action) {
    // A dequeued row returns as first made: this call's title, centre, background choice and
    // action are not applied, so rows that differ in these need different identifiers.
    if (auto cell = table.dequeueReusableCellWithIdentifier(identifier))
        return cell;
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, identifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (clearRow)
        cell->setBackgroundView(ui::View::create());
    auto button = buttonWithZMStyle(1);
    button->setTitle(title);
    button->setCenter({table.bounds().width() / 2, centreY});
    button->addAction([action = std::move(action)](ui::Control&) { action(); }, ui::ControlEventTouchUpInside);
    cell->contentView()->addSubview(button);
    return cell;
}

}  // namespace zm
