#pragma once
// The last row of the top-up and exchange screens: one orange button across the middle of a row that is
// never selected; the row owns the button, the action is the screen's.

#include "platform/ui/TableView.h"

#include <functional>
#include <string>

namespace zm {

// The row by its identifier, made with its button the first time. A clear row shows no cell background.
ui::Ref<ui::TableViewCell> confirmButtonCell(ui::TableView& table, const std::string& identifier,
                                             const std::string& title, double centreY, bool clearRow,
                                             std::function<void()> action);

}  // namespace zm
