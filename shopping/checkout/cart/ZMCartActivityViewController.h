#pragma once
// The whole promotion text of one cart group: its descriptions joined by "," in one orange label, under the
// group's title.

#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace zm {

class ZMCartBagValidGroupItem;

class ZMCartActivityViewController : public ui::ViewController {
public:
    friend struct ui::Access;
    static rt::Ref<ZMCartActivityViewController> initWithCartGroupItem(rt::Ref<ZMCartBagValidGroupItem> group);

    const rt::Ref<ZMCartBagValidGroupItem>& groupItem() const { return m_groupItem; }
    void setGroupItem(rt::Ref<ZMCartBagValidGroupItem> group) { m_groupItem = std::move(group); }
    const ui::Ref<ui::Label>& activetyLabel() const { return m_activetyLabel; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override { return ui::InterfaceOrientationMaskPortrait; }

protected:
    ZMCartActivityViewController() = default;

private:
    rt::Ref<ZMCartBagValidGroupItem> m_groupItem;
    ui::Ref<ui::Label> m_activetyLabel;
};

}  // namespace zm
