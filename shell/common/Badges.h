#pragma once
// Badges, tips and the segment control: a red pill with a white number, a "nothing here" page with a
// picture and a text, a button carrying one object for its handler, a bar button that carries a count
// badge, and a row of delegate-supplied buttons with divider pictures, one selected at a time.

#include "shell/common/Quartz2DHelper.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zm {

// A red pill with rounded ends and a white number; it ignores touches.
class ZMBadgeView : public ui::View {
public:
    friend struct ui::Access;
    static ui::Ref<ZMBadgeView> create(gfx::Rect frame = {});
    std::string className() const override { return "ZMBadgeView"; }

    const ui::Ref<ui::Label>& badgeLabel() const { return m_badgeLabel; }
    void setBadgeLabel(ui::Ref<ui::Label> label);
    // "%d" of the number, no text for 0.
    void setBadgeNumber(unsigned number);
    const ui::Ref<ZMLinearGradientView>& backgroundView() const { return m_background; }

    // (max(label width + 4, 20), 20)
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;

protected:
    explicit ZMBadgeView(gfx::Rect frame);

private:
    ui::Ref<ZMLinearGradientView> m_background;
    ui::Ref<ui::Label> m_badgeLabel;
};

// A white page with a tip picture and a tip text where a list has nothing to show.
class ZMNoDataTipView : public ui::View {
public:
    friend struct ui::Access;
    static ui::Ref<ZMNoDataTipView> create(gfx::Rect frame);
    std::string className() const override { return "ZMNoDataTipView"; }

    const ui::Ref<ui::Label>& tipLabel() const { return m_tipLabel; }
    void setTipLabel(ui::Ref<ui::Label> label);
    const ui::Ref<ui::ImageView>& tipImageView() const { return m_imageView; }
    // Shows a different picture and lays out at once.
    void setTipImage(gfx::ImageRef image);
    void layoutSubviews() override;

protected:
    explicit ZMNoDataTipView(gfx::Rect frame);

private:
    ui::Ref<ui::ImageView> m_imageView;
    ui::Ref<ui::Label> m_tipLabel;
};

// A button that carries one object (not owned) for its action handler.
class UIButtonConnectWithObject : public ui::Button {
public:
    friend struct ui::Access;
    static ui::Ref<UIButtonConnectWithObject> create(gfx::Rect frame = {});
    std::string className() const override { return "UIButtonConnectWithObject"; }
    std::shared_ptr<rt::Object> connectedObj() const { return m_connected.lock(); }
    void setConnectedObj(const std::shared_ptr<rt::Object>& object) { m_connected = object; }

protected:
    explicit UIButtonConnectWithObject(gfx::Rect frame) : ui::Button(frame) {}

private:
    std::weak_ptr<rt::Object> m_connected;
};

// Whether a count text shows a badge: not none, not empty, not "0".
bool isShownBadgeText(const std::optional<std::string>& text);

// The count pill of bar buttons: "button_badge_bkg.png" stretched between 7-point caps, at least 18 wide
// and 16 high, with a count label (tag 111) while a count is shown.
class ZMButtonBadgeView : public ui::ImageView {
public:
    friend struct ui::Access;
    static constexpr int kLabelTag = 111;
    static ui::Ref<ZMButtonBadgeView> create(gfx::Rect frame = {});
    std::string className() const override { return "ZMButtonBadgeView"; }

    // Shows the text when isShownBadgeText, else removes the label; then sizes itself to fit.
    void setLabel(const std::optional<std::string>& text);
    ui::Ref<ui::Label> label() const { return m_label; }
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;

protected:
    explicit ZMButtonBadgeView(gfx::Rect frame);

private:
    ui::Ref<ui::Label> m_label;
};

// A bar button in the application's bar-button skin that can carry a count badge (tag 112) on its
// top-right edge.
class ZMBadgeButton : public ui::Button {
public:
    friend struct ui::Access;
    static constexpr int kBadgeTag = 112;
    using Action = std::function<void(ui::Control&)>;
    static ui::Ref<ZMBadgeButton> buttonWithTitle(const std::string& title, Action action);
    static ui::Ref<ZMBadgeButton> buttonWithImage(gfx::ImageRef image, Action action);
    std::string className() const override { return "ZMBadgeButton"; }

    void setBadgeLabel(const std::optional<std::string>& text);
    ui::Ref<ZMButtonBadgeView> badgeView() const { return m_badge; }
    void layoutSubviews() override;

protected:
    explicit ZMBadgeButton(gfx::Rect frame) : ui::Button(frame) {}

private:
    static ui::Ref<ZMBadgeButton> skinnedButton(Action action);
    ui::Ref<ZMButtonBadgeView> m_badge;
};

class ZMSegmentControl;

class ZMSegmentControlDelegate {
public:
    virtual ~ZMSegmentControlDelegate() = default;
    virtual ui::Ref<ui::Button> buttonFor(ZMSegmentControl& control, std::size_t index) = 0;
    virtual void touchDownAtSegmentIndex(std::size_t) {}
    virtual void touchUpInsideSegmentIndex(std::size_t) {}
};

class ZMSegmentControl : public ui::View {
public:
    friend struct ui::Access;
    static ui::Ref<ZMSegmentControl> create(std::size_t count, gfx::Size segmentSize, gfx::ImageRef dividerImage,
                                            int tag, const std::shared_ptr<ZMSegmentControlDelegate>& delegate);
    std::string className() const override { return "ZMSegmentControl"; }

    const std::vector<ui::Ref<ui::Button>>& buttons() const { return m_buttons; }
    // Replaces the array only.
    void setButtons(std::vector<ui::Ref<ui::Button>> buttons) { m_buttons = std::move(buttons); }
    int selectedSegmentIndex() const { return m_selectedSegmentIndex; }
    // The current index or one past the buttons changes nothing; a negative index shows none selected;
    // another index is handled as a tap on that segment (the delegate hears it).
    void setSelectedSegmentIndex(int index);
    void setBadgeNumber(unsigned number, std::size_t segmentIndex);
    ui::Ref<ZMBadgeView> badgeAt(std::size_t segmentIndex) const;
    // That button becomes selected, every other not, and no button stays highlighted.
    void dimAllButtonsExcept(const ui::Button* button);

    void layoutSubviews() override;

protected:
    explicit ZMSegmentControl(gfx::Rect frame) : ui::View(frame) {}

private:
    int indexOf(const ui::Control& button) const;
    void touchDownAction(ui::Control& button);
    void touchUpInsideAction(ui::Control& button);
    void otherTouchesAction(ui::Control& button);

    std::vector<ui::Ref<ui::Button>> m_buttons;
    std::vector<ui::Ref<ZMBadgeView>> m_badges;  // one slot per segment, null when none
    std::weak_ptr<ZMSegmentControlDelegate> m_delegate;
    int m_selectedSegmentIndex = -1;
};

}  // namespace zm
