#pragma once
// The page framework's view factory: view items, which create one view by class name with the plain
// members of their document object as its attributes, measure it and open its URL when tapped; and
// layouts, which hold view items and nested layouts in a container view, measure themselves from them
// and place them in a row or a column with a gravity.
//
// Geometry: an object's size is its outer size, margins included; its view's frame is that size less
// the margins. "_width" and "_height" in the attributes are outer sizes: a number, "fill_parent" (the
// whole space the parent offers), or 0 / absent (measured from the content). Callers measure the top
// object (sizeToFit), read its size, set needLayout and fetch its view, which creates what is missing and
// places the children.

#include "shopping/home/ZMPageModels.h"

#include "platform/foundation/Value.h"
#include "platform/graphics/Geometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class Control;
class StyledView;
class View;
}  // namespace ui

namespace zm {

// What view items and layouts share: margins, sizes, the attribute dictionary and the view.
class ZMPageElement : public ZMPageFilteredObject, public ZMViewAttributesHolder {
public:
    static void describeClass(rt::ClassDescription<ZMPageElement>& d);

    ZM_PROPERTY(float, marginTop, setMarginTop, 0);
    ZM_PROPERTY(float, marginLeft, setMarginLeft, 0);
    ZM_PROPERTY(float, marginBottom, setMarginBottom, 0);
    ZM_PROPERTY(float, marginRight, setMarginRight, 0);
    // The outer size; normally computed by sizeToFit.
    const gfx::Size& size() const { return m_size; }
    void setSize(gfx::Size size) { m_size = size; }
    // The space the parent offers.
    const gfx::Size& contextSize() const { return m_contextSize; }
    void setContextSize(gfx::Size size) { m_contextSize = size; }

    // The attribute dictionary; subclasses that build theirs in code do so on first use when none
    // was set.
    virtual const fnd::Dictionary& viewAttributes() const;
    // Stores the attributes; a different dictionary lets the created view go.
    void setViewAttributes(fnd::Dictionary attributes) { keepViewAttributes(fnd::Value(std::move(attributes))); }
    void keepViewAttributes(fnd::Value attributes) override;

    virtual void sizeToFit() = 0;
    // The view, created on first use; null when none can be made.
    virtual rt::Ref<ui::View> view() = 0;

protected:
    explicit ZMPageElement(gfx::Size contextSize) : m_contextSize(contextSize) {}
    enum class Axis { Width, Height };
    // "_width" or "_height" of the attributes: "fill_parent" is the offered extent, else a number (0:
    // measure).
    double attributeExtent(Axis axis, double offered) const;
    // The view's frame for the present size: the size less the margins, at the top left margins.
    gfx::Rect marginFrame() const;
    virtual void dropView() = 0;

private:
    // "_width" and "_height" as the attributes write them, read when they are kept: measuring a long page
    // then searches no row's attributes again.
    struct Extents {
        double width = 0;
        double height = 0;
        bool fillsWidth = false;
        bool fillsHeight = false;
    };
    static Extents readExtents(const fnd::Dictionary& attributes);

    gfx::Size m_size;
    gfx::Size m_contextSize;
    // None until read: attributes built in code are read on first use.
    mutable std::optional<Extents> m_extents;

protected:
    // A dictionary, or null while none was set. After the members measuring and placing read: a long
    // page's passes over its elements then touch fewer lines of memory.
    mutable fnd::Value m_viewAttributes;
};

class ZMViewItem : public ZMPageElement {
public:
    static void describeClass(rt::ClassDescription<ZMViewItem>& d);
    ZMViewItem();

private:
    // The view and its flags first: measuring and placing read them, the texts below only a tap does.
    rt::Ref<ui::View> m_view;

public:
    ZM_PROPERTY(bool, needResize, setNeedResize, false);
    ZM_PROPERTY(bool, isNeedLogin, setIsNeedLogin, false);
    ZM_PROPERTY(std::string, pageTrackCode, setPageTrackCode);
    ZM_PROPERTY(std::string, trackCode, setTrackCode);
    // The document name of the view's class ("UILabel", "StyledButton", ...).
    ZM_PROPERTY(std::string, viewClass, setViewClass);
    ZM_PROPERTY(std::string, url, setUrl);

    rt::Ref<ui::View> view() override;
    void sizeToFit() override;
    // The tap: opens the URL, after a login when one is needed.
    void onClick();
    void handleURL();
    // The URL begins with "talkTo://", "qrcode://" or "bookCoverScan://" (case counts).
    bool isQuilloTalkAction() const;
    bool isQRCodeAction() const;
    bool isBookCoverScanAction() const;

    void setPageTrackCodeOfViewItems(const std::string& code) override { setPageTrackCode(code); }

protected:
    void dropView() override { m_view.reset(); }

private:
    rt::Ref<ui::View> createView();
    void addTapAction(ui::Control& control);
    // Picture searches the installation cannot do are shown disabled.
    bool isActionAvailable() const;
    gfx::Size measureView(gfx::Size offered);
};

class ZMLayout : public ZMPageElement {
public:
    static void describeClass(rt::ClassDescription<ZMLayout>& d);
    ZMLayout();

    // The children, view items and layouts, in placement order.
    virtual const std::vector<rt::Ref<ZMPageElement>>& viewItems() const { return m_viewItems; }
    // Stores a different list; when the view exists, its subviews become the new children's views.
    void setViewItems(std::vector<rt::Ref<ZMPageElement>> items);
    ZM_PROPERTY(bool, needLayout, setNeedLayout, false);
    // Fills the view behind the children.
    ZM_PROPERTY(rt::Ref<ZMViewItem>, backgroundViewItem, setBackgroundViewItem);

    // The styled container view, created on first use (measured first while the size is zero).
    rt::Ref<ui::View> view() override;
    // A plain layout is an absolute container: its size comes only from "_size".
    void sizeToFit() override {}
    virtual void layoutViewItems() {}

    void setPageTrackCodeOfViewItems(const std::string& code) override;

protected:
    void dropView() override { m_view.reset(); }
    const rt::Ref<ui::StyledView>& existingView() const { return m_view; }
    // The children were set (by the document or by code), so nothing is to be built in their place.
    bool viewItemsWereSet() const { return m_viewItemsSet; }

private:
    std::vector<rt::Ref<ZMPageElement>> m_viewItems;
    bool m_viewItemsSet = false;
    rt::Ref<ui::StyledView> m_view;
};

class ZMLinerLayout : public ZMLayout {
public:
    static void describeClass(rt::ClassDescription<ZMLinerLayout>& d);

    static constexpr std::int32_t kColumn = 1;
    // 1: a column; anything else: a row.
    ZM_PROPERTY(std::int32_t, orientation, setOrientation, 0);
    // 0 top left, 1 top right, 2 centre, 3 centre left, 4 centre right, 5 top centre, 6 bottom centre,
    // 7 bottom left, 8 bottom right; any other value as 0.
    ZM_PROPERTY(std::int32_t, gravity, setGravity, 0);

    void sizeToFit() override;
    void layoutViewItems() override;

private:
    bool isColumn() const { return orientation() == kColumn; }
};

}  // namespace zm
