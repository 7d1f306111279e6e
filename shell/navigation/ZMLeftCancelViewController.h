#pragma once
// Base controllers of screens that may be the root of a modally presented navigation stack: there the
// navigation item's left button is a bordered "取消" that dismisses the whole presented stack. Pushed as a
// later screen of a stack they get no such button. The table variant can suppress it (hideCancelButton).

#include "platform/ui/TableViewController.h"
#include "platform/ui/ViewController.h"

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

inline constexpr const char* kCancelButtonTitle = "取消";

class ZMLeftCancelViewController : public ui::ViewController {
public:
    friend struct ui::Access;
    static rt::Ref<ZMLeftCancelViewController> create() { return ui::makeRef<ZMLeftCancelViewController>(); }

    void viewDidLoad() override;
    // Dismisses the presented stack this screen is the root of, animated.
    virtual void cancelButtonClicked();

protected:
    ZMLeftCancelViewController() = default;
};

class ZMLeftCancelTableViewController : public ui::TableViewController {
public:
    friend struct ui::Access;
    static rt::Ref<ZMLeftCancelTableViewController> create(ui::TableViewStyle style = ui::TableViewStyle::Plain) {
        return ui::makeRef<ZMLeftCancelTableViewController>(style);
    }
    static void describeClass(rt::ClassDescription<ZMLeftCancelTableViewController>& d);

    void viewDidLoad() override;
    virtual void cancelButtonClicked();
    bool hideCancelButton() const { return m_hideCancelButton; }
    void setHideCancelButton(bool hide) { m_hideCancelButton = hide; }

protected:
    explicit ZMLeftCancelTableViewController(ui::TableViewStyle style) : ui::TableViewController(style) {}

private:
    bool m_hideCancelButton = false;
};

// Gives controller the "取消" button when it is the only controller of its navigation stack; the
// button calls cancel. Used by both base controllers and by screens with a base of their own.
void addCancelButtonWhenStackRoot(ui::ViewController& controller, std::function<void()> cancel);

}  // namespace zm
