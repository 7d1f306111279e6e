#pragma once
// The card of the item a chat is about (320 x 158): picture, title, price, recent sales and the button
// "发送宝贝链接", which hands the item's detail link to the delegate to send as a text message. The item
// properties only fill the views; the card keeps the link alone.

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/URLImageView.h"
#include "platform/ui/View.h"

#include <optional>
#include <string>

namespace zm {
class ZMWapItem;
}

namespace zm::msg {

class ZMMessageCurrentItemView;

class ZMMessageCurrentItemViewDelegate {
public:
    virtual ~ZMMessageCurrentItemViewDelegate() = default;
    // False: not answered.
    virtual bool itemViewItemLinkToSend(ZMMessageCurrentItemView&, const std::string& /*link*/) { return false; }
};

class ZMMessageCurrentItemView : public ui::View {
public:
    friend struct ui::Access;
    static constexpr double kHeight = 158;
    static ui::Ref<ZMMessageCurrentItemView> create();
    // Filled from the item: pic_url, title, price, sold and detail_url.
    static ui::Ref<ZMMessageCurrentItemView> createWithItem(const ZMWapItem& item);
    std::string className() const override { return "ZMMessageCurrentItemView"; }

    void setItemImageURLPath(const std::string& path);
    void setItemTitle(const std::string& title);
    void setItemPrice(const std::string& price);
    void setItemSoldOut(const std::string& sold);
    const std::optional<std::string>& detailURLPath() const { return m_detailURLPath; }
    void setDetailURLPath(std::optional<std::string> path) { m_detailURLPath = std::move(path); }
    void setDelegate(ui::Weak<ZMMessageCurrentItemViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // The button's action.
    void sendItemLink();

    const ui::Ref<ui::URLImageView>& itemImageView() const { return m_itemImageView; }
    const ui::Ref<ui::Label>& itemTitleLabel() const { return m_itemTitleLabel; }
    const ui::Ref<ui::Label>& itemPriceLabel() const { return m_itemPriceLabel; }
    const ui::Ref<ui::Label>& itemSoldOutLabel() const { return m_itemSoldOutLabel; }
    const ui::Ref<ui::Button>& sendButton() const { return m_sendButton; }

protected:
    ZMMessageCurrentItemView();

private:
    void build();

    ui::Ref<ui::URLImageView> m_itemImageView;
    ui::Ref<ui::Label> m_itemTitleLabel;
    ui::Ref<ui::Label> m_itemPriceLabel;
    ui::Ref<ui::Label> m_itemSoldOutLabel;
    ui::Ref<ui::Button> m_sendButton;
    std::optional<std::string> m_detailURLPath;
    ui::Weak<ZMMessageCurrentItemViewDelegate> m_delegate;
};

}  // namespace zm::msg
