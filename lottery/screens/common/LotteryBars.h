#pragma once
// Three small bars of the lottery screens: the bottom bar of the betting, stake-list and order screens
// (two buttons, and between them the texts that the bet writes through ZMBettingHelper), the issue title
// strip of the order screens, and a thin one-colour divider line.

#include "lottery/betting/BettingHelper.h"
#include "lottery/screens/common/CPAttributedLabel.h"

#include "platform/graphics/Color.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace zm::lottery {

// Told by the selection views of a bet after each change of a selection.
class BettingItemObserver {
public:
    virtual ~BettingItemObserver() = default;
    virtual void bettingItemChanged() = 0;
};

class ZMBottomBar : public ui::View, public BettingItemObserver {
public:
    friend struct ui::Access;
    static rt::Ref<ZMBottomBar> create(gfx::Rect frame);
    std::string className() const override { return "ZMBottomBar"; }

    // The previous button leaves the bar when it is still the bar's subview; the new one is placed and added.
    void setLeftBtnItemWithSize(const rt::Ref<ui::Button>& button, gfx::Size size);
    void setRightBtnItemWithSize(const rt::Ref<ui::Button>& button, gfx::Size size);
    void layoutSubviews() override;
    // Asks the bet for the texts: the single line when it writes it, else the upper and lower lines.
    void updateContent();
    void bettingItemChanged() override { updateContent(); }

    // The bet is not owned: a screen's helper (weak), or a bet that lives as long as the process.
    void setTheDelegate(const rt::Ref<ZMBettingHelper>& delegate);
    void setProcessWideDelegate(ZMBettingHelper* delegate);
    // Records "Button-LotteryBottomBar" for every tap that ends on the bar; its buttons keep their touches.
    void recordTapsAsClicks();
    ZMBettingHelper* theDelegate() const;

    const rt::Ref<ui::Button>& leftBtn() const { return m_leftBtn; }
    void setLeftBtn(rt::Ref<ui::Button> button) { m_leftBtn = std::move(button); }
    const rt::Ref<ui::Button>& rightBtn() const { return m_rightBtn; }
    void setRightBtn(rt::Ref<ui::Button> button) { m_rightBtn = std::move(button); }
    const rt::Ref<CPAttributedLabel>& topLabel() const { return m_topLabel; }
    const rt::Ref<CPAttributedLabel>& bottomLabel() const { return m_bottomLabel; }
    const rt::Ref<CPAttributedLabel>& label() const { return m_label; }

protected:
    explicit ZMBottomBar(gfx::Rect frame);

private:
    void build();
    void replaceButton(rt::Ref<ui::Button>& slot, const rt::Ref<ui::Button>& button, const gfx::Rect& frame);

    rt::Ref<ui::Button> m_leftBtn;
    rt::Ref<ui::Button> m_rightBtn;
    rt::Ref<CPAttributedLabel> m_topLabel;
    rt::Ref<CPAttributedLabel> m_bottomLabel;
    rt::Ref<CPAttributedLabel> m_label;
    rt::Weak<ZMBettingHelper> m_theDelegate;
    ZMBettingHelper* m_processWideDelegate = nullptr;
};

class OrderTitleBar : public ui::View {
public:
    friend struct ui::Access;
    static rt::Ref<OrderTitleBar> create(gfx::Rect frame);
    std::string className() const override { return "OrderTitleBar"; }
    const rt::Ref<ui::Label>& issueName() const { return m_issueName; }
    void setIssueName(rt::Ref<ui::Label> label) { m_issueName = std::move(label); }

protected:
    explicit OrderTitleBar(gfx::Rect frame);

private:
    void build();
    rt::Ref<ui::Label> m_issueName;
};

class DividerLine : public ui::View {
public:
    friend struct ui::Access;
    static constexpr std::uint32_t kDefaultColor = 0xDFDBD6;
    static rt::Ref<DividerLine> create(gfx::Rect frame);
    std::string className() const override { return "DividerLine"; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;
    const gfx::Color& color() const { return m_color; }
    void setColor(const gfx::Color& color);

protected:
    explicit DividerLine(gfx::Rect frame);

private:
    gfx::Color m_color;
};

}  // namespace zm::lottery
