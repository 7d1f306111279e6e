/*
 * Offers select all, cut, copy and paste for a text field or a text view through the one shared
 * menu. A long press leads to showEditMenu, which wraps the input in an EditedText, focuses it,
 * picks the items that fit its state and hands them to the menu controller. The items reach the
 * input through weak links, so a menu left open does not keep its input alive.
 */
#include "platform/ui/EditMenu.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui {

namespace {

// What the menu does to either kind of input.
struct EditedText {
    // A copy made when the menu is built; later typing does not change it.
    std::string text;
    bool selected = false;
    bool secure = false;
    std::function<bool()> focus;
    std::function<void()> selectAll;
    std::function<bool(const std::string&)> type;  // over the selection
    std::function<bool()> erase;                     // the selection
};

// One body serves both kinds of input because they share these method names. Every closure looks
// the view up again when it runs; if the view has gone it answers false or does nothing.
template <class Input>
EditedText editedTextOf(Input& input, bool secure) {
    const auto view = [weak = input.weak_from_this()] { return std::dynamic_pointer_cast<Input>(weak.lock()); };
    return {input.text(),
            input.isTextSelected(),
            secure,
            [view] {
                auto v = view();
                return v && v->becomeFirstResponder();
            },
            [view] {
                if (auto v = view())
                    v->selectAll();
            },
            [view](const std::string& text) {
                auto v = view();
                return v && v->insertText(text);
            },
            [view] {
                auto v = view();
                return v && v->deleteBackward();
            }};
}

// Any other kind of view gives nullopt, which showEditMenu turns into false.
std::optional<EditedText> editedText(View& input) {
    if (auto* field = dynamic_cast<TextField*>(&input))
        return editedTextOf(*field, field->isSecureTextEntry());
    if (auto* area = dynamic_cast<TextView*>(&input))
        return editedTextOf(*area, false);
    return std::nullopt;
}

// The long press of an input's edit menu, told apart from the recognizers a screen adds.
class EditMenuPress : public LongPressGestureRecognizer {
public:
    // addEditMenuPress looks for this type to see whether the input already has its press.
    std::string className() const override { return "EditMenuPress"; }
};

}  // namespace

bool showEditMenu(View& input) {
    auto edited = editedText(input);
    // Focus comes before any item is chosen, so an input that refuses to become first responder
    // gets no menu.
    if (!edited || !edited->focus())
        return false;
    Ref<View> target = input.shared_from_this();
    const auto& pasted = Pasteboard::generalPasteboard().string();
    std::vector<MenuItem> items;
    if (!edited->selected && !edited->text.empty())
        items.push_back({"全选", [select = edited->selectAll, weak = Weak<View>(target)] {
                             select();
                             // The selection's own menu follows, as on the phone.
                             if (auto view = weak.lock())
                                 showEditMenu(*view);
                         }});
    if (edited->selected && !edited->secure) {
        const std::string text = edited->text;
        // The item holds its own copy of the text, so erasing the input cannot affect what went to
        // the pasteboard.
        items.push_back({"剪切", [text, erase = edited->erase] {
                             Pasteboard::generalPasteboard().setString(text);
                             erase();
                         }});
        items.push_back({"拷贝", [text] { Pasteboard::generalPasteboard().setString(text); }});
    }
    if (pasted && !pasted->empty())
        items.push_back({"粘贴", [type = edited->type] {
                             // The pasteboard is read again on the tap, since its content may have
                             // changed while the menu was open.
                             if (const auto& now = Pasteboard::generalPasteboard().string())
                                 type(*now);
                         }});
    auto& menu = MenuController::sharedMenuController();
    // The old menu is hidden before the check for items, so it does not linger when this input has
    // nothing to offer, such as an empty field with an empty pasteboard. The input keeps the focus
    // even then.
    menu.setMenuVisible(false);
    if (items.empty())
        return false;
    menu.setMenuItems(std::move(items));
    menu.setTargetRectInView(input.bounds(), target);
    menu.setMenuVisible(true, true);
    return true;
}

void addEditMenuPress(View& input) {
    // Makes repeated calls harmless: a second press on the same input would show the menu twice.
    for (const auto& recognizer : input.gestureRecognizers())
        if (dynamic_cast<EditMenuPress*>(recognizer.get()))
            return;
    auto press = makeRef<EditMenuPress>();
    // The input owns the recognizer and the recognizer owns this action, so a strong link here
    // would be a cycle that never frees the input.
    press->addAction([weak = input.weak_from_this()](GestureRecognizer& recognizer) {
        // One press also sends Changed and Ended; acting on Began alone shows the menu once.
        if (recognizer.state() != GestureRecognizerState::Began)
            return;
        if (auto view = weak.lock())
            showEditMenu(*view);
    });
    input.addGestureRecognizer(press);
}

void editMenuInputChanged(const View& input) {
    auto& menu = MenuController::sharedMenuController();
    // The menu is shared, so a change in one input must not close a menu that belongs to another.
    if (menu.isMenuVisible() && menu.targetView().get() == &input)
        menu.setMenuVisible(false);
}

}  // namespace ui
