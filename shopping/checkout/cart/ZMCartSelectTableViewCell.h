#pragma once
// The cell of a valid cart line in the cart tab: a line cell (ZMCartTableViewCell) behind a check button on
// its left. The check sends "selectBtnClicked:" without a receiver, so the action travels up the responder
// chain to the screen that owns the table; the button carries the line. While the row shows its delete
// button the check hides and the line moves left.

#include "platform/ui/TableViewCell.h"

namespace zm {

class UIButtonConnectWithObject;
class ZMCartBagListItem;
class ZMCartTableViewCell;

class ZMCartSelectTableViewCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static constexpr const char* kSelectAction = "selectBtnClicked:";
    static constexpr double kCheckColumnWidth = 30;

    static ui::Ref<ZMCartSelectTableViewCell> create(ui::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "ZMCartSelectTableViewCell"; }

    const ui::Ref<UIButtonConnectWithObject>& selectButton() const { return m_selectButton; }
    const ui::Ref<ZMCartTableViewCell>& lineCell() const { return m_lineCell; }
    const rt::Ref<ZMCartBagListItem>& cartItem() const;
    // The line to the inner cell and, as its connected object, to the check button.
    void setcartItem(const rt::Ref<ZMCartBagListItem>& item);
    // The inner cell's validity; the check shows only for a valid line.
    void setCartItemValid(bool valid);
    void setShowSeller(bool show);
    void setEditing(bool editing, bool animated) override;

protected:
    ZMCartSelectTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

private:
    void build();

    ui::Ref<ZMCartTableViewCell> m_lineCell;
    ui::Ref<UIButtonConnectWithObject> m_selectButton;
};

}  // namespace zm
