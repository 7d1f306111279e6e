#pragma once
// A page of the stroll-around browser: four item pictures in a two-by-two grid with their titles below
// (HomeStrollListView), or one large picture (HomeStrollSingleView). Places without an item are hidden. A tap
// on a picture performs the touch selector ("touchedOnItem:" unless set) with its item on the delegate, when
// the delegate answers it. Also a page of the home tab's products browser. Main thread only.

#include "shopping/search/screens/SimplePhotoView.h"

#include "models/ZMWapItem.h"

#include "platform/ui/View.h"

#include <string>
#include <vector>

namespace ui {
class Label;
}

namespace zm {

class HomeStrollListView : public ui::View, public SimplePhotoViewTouchDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kDefaultTouchSelector = "touchedOnItem:";
    static ui::Ref<HomeStrollListView> initWithFrame(gfx::Rect frame);
    std::string className() const override { return "HomeStrollListView"; }

    virtual std::size_t maxItemsCount() const { return 4; }
    // The size suffix of an item's picture address: "_<n>x<n>.jpg" for any address.
    virtual std::string itemPicSuffix(const std::string& address) const;

    const std::vector<rt::Ref<ZMWapItem>>& items() const { return m_items; }
    void setItems(std::vector<rt::Ref<ZMWapItem>> items);
    // Shows the page of the list, maxItemsCount() items to a page; hidden when the page holds none (a
    // page before the first or past the last).
    void showPage(const std::vector<rt::Ref<ZMWapItem>>& list, int page);
    rt::Ref<rt::Object> delegate() const { return m_delegate.lock(); }
    void setDelegate(const rt::Ref<rt::Object>& delegate) { m_delegate = delegate; }
    const std::string& touchedOnItemSelector() const { return m_touchedOnItemSelector; }
    void setTouchedOnItemSelector(std::string selector) { m_touchedOnItemSelector = std::move(selector); }
    const std::vector<ui::Ref<SimplePhotoView>>& photoViews() const { return m_photoViews; }
    const std::vector<ui::Ref<ui::Label>>& labels() const { return m_labels; }

    void refreshDisplay();
    void touchOnPhotoView(SimplePhotoView& view) override;

protected:
    explicit HomeStrollListView(gfx::Rect frame) : ui::View(frame) {}
    template <class T>
    static ui::Ref<T> make(gfx::Rect frame) {
        auto view = ui::makeRef<T>(frame);
        static_cast<HomeStrollListView&>(*view).loadView();
        return view;
    }
    virtual void loadView();
    void addPlace(const gfx::Rect& pictureFrame, const gfx::Rect& labelFrame, double fontSize, int lines);

private:
    std::vector<ui::Ref<SimplePhotoView>> m_photoViews;
    std::vector<ui::Ref<ui::Label>> m_labels;
    std::vector<rt::Ref<ZMWapItem>> m_items;
    rt::Weak<rt::Object> m_delegate;
    std::string m_touchedOnItemSelector = kDefaultTouchSelector;
};

class HomeStrollSingleView : public HomeStrollListView {
public:
    friend struct ui::Access;
    static ui::Ref<HomeStrollSingleView> initWithFrame(gfx::Rect frame) { return make<HomeStrollSingleView>(frame); }
    std::string className() const override { return "HomeStrollSingleView"; }

    std::size_t maxItemsCount() const override { return 1; }
    // The size suffix only for the maker's picture addresses.
    std::string itemPicSuffix(const std::string& address) const override;
    void layoutSubviews() override;

protected:
    explicit HomeStrollSingleView(gfx::Rect frame) : HomeStrollListView(frame) {}
    void loadView() override;
};

}  // namespace zm
