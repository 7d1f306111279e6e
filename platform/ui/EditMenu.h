#pragma once
// The edit menu of a text input, as a long press in a text field or a text view shows it on the phone: with
// nothing selected "全选" where the input holds text and "粘贴" where the general pasteboard holds a text; over
// the selection "剪切" and "拷贝" (never of a password) and "粘贴". The press makes the input first responder
// first; pasting types the pasteboard's text over the selection, so the input's delegate judges it as typing.
// The menu goes with the next touch outside it, with typing, and when the input stops editing.

#include "platform/ui/View.h"

namespace ui {

// Shows the menu for the input (a TextField or a TextView); false when it has no item to offer.
bool showEditMenu(View& input);
// The long press that shows it; the inputs add it when they first come into a window.
void addEditMenuPress(View& input);
// The shown menu's input stops editing or is typed into: the menu goes.
void editMenuInputChanged(const View& input);

}  // namespace ui
