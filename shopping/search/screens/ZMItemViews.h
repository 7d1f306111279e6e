#pragma once
// The views that draw one item in each display mode of the item lists: one per row in list mode
// (ZMItemListView) and big-picture mode (ZMItemBigView), and a row of small-picture views
// (ZMItemsSmallView holding ZMItemSmallView) in small-picture mode. A view shows its connected object (an
// item, or for the row the array of its items): setting the same object again refreshes nothing, and a null
// object hides the view. Pictures load through the list's dropping queue. Items are ZMWapItem objects.

#include "shopping/search/screens/ItemLook.h"

#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace zm {

class DroppableNetworkQueue;
class HTTPImageView;
class UIDeleteLineLabel;
class ZMServiceIconView;
class ZMWapItem;

class ZMItemView : public ui::View {
public:
    friend struct ui::Access;
    // A view of a registered ZMItemView class, built for the frame; none for any other name.
    static ui::Ref<ZMItemView> makeNamed(const std::string& className, gfx::Rect frame);
    // The name is that of a registered ZMItemView class.
    static bool isItemViewClass(const std::string& className);

    const fnd::Value& connectedObj() const { return m_connectedObj; }
    void setConnectedObj(const fnd::Value& object);
    // The connected object as an item; none when it is no item.
    rt::Ref<ZMWapItem> item() const;

    // Builds the subviews for the current frame (once, by the factories).
    virtual void loadView() {}
    // Shows the connected object: every text and visibility that depends on it.
    virtual void refreshDisplay() {}
    virtual void setNetworkQueue(const std::shared_ptr<DroppableNetworkQueue>& queue) { (void)queue; }

protected:
    explicit ZMItemView(gfx::Rect frame) : ui::View(frame) {}
    // Made by C++ code: sized, stretching with its superview, built.
    template <class T>
    static ui::Ref<T> make(gfx::Rect frame) {
        auto view = ui::makeRef<T>(frame);
        view->setUp();
        return view;
    }
    void setUp();

private:
    fnd::Value m_connectedObj;
};

class ZMItemListView : public ZMItemView {
public:
    friend struct ui::Access;
    static ui::Ref<ZMItemListView> create() { return ui::makeRef<ZMItemListView>(gfx::Rect{}); }
    static ui::Ref<ZMItemListView> create(gfx::Rect frame) { return make<ZMItemListView>(frame); }
    std::string className() const override { return "ZMItemListView"; }

    void loadView() override;
    void refreshDisplay() override;
    void setNetworkQueue(const std::shared_ptr<DroppableNetworkQueue>& queue) override;
    void setActualPrice(const std::string& price);
    void setActualOriginPrice(const std::string& price);
    // Shows the shipping label with the text; an empty text hides it.
    void setActualPostage(const std::string& postage);

    const ui::Ref<HTTPImageView>& imageView() const { return m_imageView; }
    const ui::Ref<ui::Label>& titleLabel() const { return m_titleLabel; }
    const ui::Ref<ui::Label>& priceLabel() const { return m_priceLabel; }
    const ui::Ref<ui::Label>& shippingLabel() const { return m_shippingLabel; }
    const ui::Ref<ui::Label>& soldLabel() const { return m_soldLabel; }
    const ui::Ref<UIDeleteLineLabel>& originalPriceLabel() const { return m_originalPriceLabel; }
    const ui::Ref<ZMServiceIconView>& serviceIconView() const { return m_serviceIconView; }

protected:
    using ZMItemView::ZMItemView;

private:
    ui::Ref<HTTPImageView> m_imageView;
    ui::Ref<ui::Label> m_titleLabel;
    ui::Ref<ui::Label> m_priceLabel;
    ui::Ref<ui::Label> m_shippingLabel;
    ui::Ref<ui::Label> m_soldLabel;
    ui::Ref<UIDeleteLineLabel> m_originalPriceLabel;
    ui::Ref<ZMServiceIconView> m_serviceIconView;
};

class ZMItemBigView : public ZMItemView {
public:
    friend struct ui::Access;
    static ui::Ref<ZMItemBigView> create() { return ui::makeRef<ZMItemBigView>(gfx::Rect{}); }
    static ui::Ref<ZMItemBigView> create(gfx::Rect frame) { return make<ZMItemBigView>(frame); }
    std::string className() const override { return "ZMItemBigView"; }

    void loadView() override;
    void refreshDisplay() override;
    void setNetworkQueue(const std::shared_ptr<DroppableNetworkQueue>& queue) override;

    const ui::Ref<HTTPImageView>& imageView() const { return m_imageView; }
    const ui::Ref<ui::Label>& titleLabel() const { return m_titleLabel; }
    const ui::Ref<ui::Label>& priceLabel() const { return m_priceLabel; }
    const ui::Ref<UIDeleteLineLabel>& originalPriceLabel() const { return m_originalPriceLabel; }

protected:
    using ZMItemView::ZMItemView;

private:
    ui::Ref<HTTPImageView> m_imageView;
    ui::Ref<ui::Label> m_titleLabel;
    ui::Ref<ui::Label> m_priceLabel;
    ui::Ref<UIDeleteLineLabel> m_originalPriceLabel;
};

// One item of a small-picture row; a tap anywhere on it opens the item page.
class ZMItemSmallView : public ZMItemView {
public:
    friend struct ui::Access;
    static ui::Ref<ZMItemSmallView> create() { return ui::makeRef<ZMItemSmallView>(gfx::Rect{}); }
    static ui::Ref<ZMItemSmallView> create(gfx::Rect frame) { return make<ZMItemSmallView>(frame); }
    std::string className() const override { return "ZMItemSmallView"; }

    void loadView() override;
    void refreshDisplay() override;
    void setNetworkQueue(const std::shared_ptr<DroppableNetworkQueue>& queue) override;
    // Pushes the item page on the owning screen's navigation controller; nothing without one.
    void actionBtnClicked(ui::Control& sender);

    const ui::Ref<HTTPImageView>& imageView() const { return m_imageView; }
    const ui::Ref<ui::Button>& actionBtn() const { return m_actionBtn; }
    const ui::Ref<ui::Label>& priceLabel() const { return m_priceLabel; }
    const ui::Ref<UIDeleteLineLabel>& originalPriceLabel() const { return m_originalPriceLabel; }

protected:
    using ZMItemView::ZMItemView;

private:
    ui::Ref<HTTPImageView> m_imageView;
    ui::Ref<ui::Button> m_actionBtn;
    ui::Ref<ui::Label> m_priceLabel;
    ui::Ref<UIDeleteLineLabel> m_originalPriceLabel;
};

// A row of numberOfItems item views of one class in equal columns; item i shows element i of the row's
// array and hides when the array is shorter.
class ZMItemsSmallView : public ZMItemView {
public:
    friend struct ui::Access;
    static ui::Ref<ZMItemsSmallView> create() { return ui::makeRef<ZMItemsSmallView>(gfx::Rect{}); }
    static ui::Ref<ZMItemsSmallView> create(gfx::Rect frame) { return make<ZMItemsSmallView>(frame); }
    // A 320 x 110 row of these views.
    static ui::Ref<ZMItemsSmallView> createWithItemViews(std::vector<ui::Ref<ZMItemView>> itemViews);
    std::string className() const override { return "ZMItemsSmallView"; }

    // Drops the item views and makes numberOfItems views of the named class (nothing without both).
    void loadView() override;
    void refreshDisplay() override;
    void setNetworkQueue(const std::shared_ptr<DroppableNetworkQueue>& queue) override;

    const std::vector<ui::Ref<ZMItemView>>& itemViews() const { return m_itemViews; }
    void setItemViews(std::vector<ui::Ref<ZMItemView>> itemViews);
    unsigned numberOfItems() const { return m_numberOfItems; }
    void setNumberOfItems(unsigned count);
    const std::string& itemViewName() const { return m_itemViewName; }
    void setItemViewName(const std::string& name);

protected:
    explicit ZMItemsSmallView(gfx::Rect frame);

private:
    // Element i of the row's array; null past its end.
    fnd::Value rowItem(std::size_t index) const;
    void removeAllSubviews();

    std::vector<ui::Ref<ZMItemView>> m_itemViews;
    unsigned m_numberOfItems = 0;
    std::string m_itemViewName;
};

}  // namespace zm
