#pragma once
// The drop-down choice panel of the lottery screens: text buttons in a framed rectangle that hangs below
// the navigation title, with an arrow at its top edge pointing at the title. The panel covers the whole
// screen so that it catches every touch: a tap on a button reports the choice and closes the panel, a
// touch outside the visible rectangle closes it without a choice. In list mode the buttons flow row by
// row in a grid; in grid mode each is placed on a grid of columns and rows and may span several cells.
// A visible rectangle that reaches below the screen posts "adjustRect" (object: the panel) so that the
// screen under it scrolls it into view.

#include "lottery/screens/common/ZMGridView.h"

#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <functional>
#include <string>
#include <vector>

namespace zm::lottery {

inline constexpr const char* kAdjustRectNotification = "adjustRect";

class ButtonGroupView;

class ButtonGroupDelegate {
public:
    virtual ~ButtonGroupDelegate() = default;
    // Every close, with or without a choice.
    virtual void btnGroupViewWillDisapper() = 0;
};

// The frame picture with the arrow sticking out above it.
class backGroundImage : public ui::View {
public:
    friend struct ui::Access;
    static rt::Ref<backGroundImage> create();
    std::string className() const override { return "backGroundImage"; }

    // Centres the arrow again.
    void setFrame(const gfx::Rect& frame) override;
    int padding() const { return m_padding; }
    void setPadding(int padding);
    const gfx::ImageRef& triangle() const { return m_triangle; }
    const gfx::ImageRef& backGround() const { return m_backGround; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

protected:
    backGroundImage();

private:
    gfx::ImageRef m_triangle;
    gfx::ImageRef m_backGround;
    int m_padding = 0;
};

class ButtonGroupView : public ui::View, public ZMGridViewDataSource, public ZMGridViewDelegate {
public:
    friend struct ui::Access;
    static constexpr int kTagBase = 1234;

    // List mode.
    static rt::Ref<ButtonGroupView> create(const gfx::Rect& displayRect, gfx::Size itemSize);
    // Grid mode.
    static rt::Ref<ButtonGroupView> initButtonGroupWithFrame(const gfx::Rect& displayRect, unsigned columns, unsigned rows);
    std::string className() const override { return "ButtonGroupView"; }

    void addButtonItemWithStringArray(const std::vector<std::string>& titles);
    void addButtonItemWithStringArray(const std::vector<std::string>& titles, gfx::Size size);
    // Grid mode: places outside the columns or rows add nothing.
    void addbuttonWithTitle(const std::string& title, const gfx::Rect& position);
    void addbuttonItem(const rt::Ref<ui::Button>& button, const gfx::Rect& position);
    // The choice goes to the action, which reads selectIndex (or buttonArray) of the panel.
    void addTarget(std::function<void(ButtonGroupView&)> action) { m_action = std::move(action); }
    int selectIndex() const { return m_selectIndex; }
    void setPadding(int padding);
    float margin() const { return m_margin; }
    void setMargin(float margin) { m_margin = margin; }
    gfx::Size buttonSize() const { return m_buttonSize; }
    void setButtonSize(gfx::Size size) { m_buttonSize = size; }
    int scrollLength() const { return m_scrollLength; }
    void setScrollLength(int length) { m_scrollLength = length; }
    const gfx::Rect& displayRect() const { return m_displayRect; }
    void setDisplayRect(const gfx::Rect& rect);
    const std::vector<rt::Ref<ui::Button>>& buttonArray() const { return m_buttonArray; }
    const rt::Ref<ZMGridView>& buttonGroup() const { return m_buttonGroup; }
    const rt::Ref<backGroundImage>& backGroud() const { return m_backGroud; }
    const rt::Ref<ui::View>& mainView() const { return m_mainView; }
    bool isAutoSize() const { return m_isAutoSize; }
    rt::Ref<ButtonGroupDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(rt::Weak<ButtonGroupDelegate> delegate) { m_delegate = std::move(delegate); }

    // Moves the visible part, not the panel.
    void setCenter(gfx::Point point);
    gfx::Point center() const { return m_displayRect.center(); }
    rt::Ref<ui::Button> createButtonItem() const;
    void btnClick(ui::Control& button);
    // When the rectangle reaches below the screen: scrollLength and "adjustRect".
    void NotifySuitWithRect(const gfx::Rect& rect);

    void layoutSubviews() override;
    void touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event& event) override;

    // ZMGridViewDataSource
    int GridViewNumberOfCellsInSection(ZMGridView& grid, int section) override;
    rt::Ref<ZMGridViewCell> GridViewItemForIndex(ZMGridView& grid, int index) override;

protected:
    ButtonGroupView(const gfx::Rect& displayRect, bool autoSize);

private:
    void initLayout();
    void close();
    static bool fits(const gfx::Rect& position, unsigned columns, unsigned rows);

    std::function<void(ButtonGroupView&)> m_action;
    int m_selectIndex = 0;
    gfx::Rect m_displayRect;
    unsigned m_colCount = 0, m_rowCount = 0;
    float m_margin = 0;
    std::vector<gfx::Rect> m_buttonPosArray;
    rt::Ref<ui::View> m_mainView;
    bool m_isAutoSize = true;
    std::vector<rt::Ref<ui::Button>> m_buttonArray;
    rt::Ref<ZMGridView> m_buttonGroup;
    std::vector<rt::Ref<ZMGridViewCell>> m_cells;
    gfx::Size m_buttonSize;
    int m_scrollLength = 0;
    rt::Ref<backGroundImage> m_backGroud;
    rt::Weak<ButtonGroupDelegate> m_delegate;
};

}  // namespace zm::lottery
