#pragma once
// The big card of the group-buy screen's picture mode: a banner by sale state with a live countdown, the
// name, the picture, the price, the number sold, the join and share buttons, and the original price,
// discount and saving. Its three buttons carry the item and send their actions ("joinBtnClicked:",
// "showDetailBtnClicked:", "shareBtnClicked:") up the responder chain to the screen that shows it.

#include "shell/common/ErrorAndScrollViews.h"

#include "platform/foundation/MainLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <array>
#include <memory>

namespace zm {

class HTTPImageView;
class UIButtonConnectWithObject;
class UIDeleteLineLabel;
class ZMMrfItem;

class ZMMrfItemView : public ui::View, public ZMCarouselItemView {
public:
    friend struct ui::Access;
    static constexpr double kWidth = 276;
    static constexpr double kHeight = 396;
    static constexpr double kTickSeconds = 1.0;
    static ui::Ref<ZMMrfItemView> create(gfx::Rect frame = {0, 0, kWidth, kHeight});
    ~ZMMrfItemView() override;
    std::string className() const override { return "ZMMrfItemView"; }

    const rt::Ref<ZMMrfItem>& item() const { return m_item; }
    // None hides the card; another item is shown with a new countdown whose first tick comes a second
    // later.
    void setItem(const rt::Ref<ZMMrfItem>& item);
    void setItem(const std::shared_ptr<rt::Object>& item) override;
    void refreshDisplay();
    void countDownTimerFired();
    const std::shared_ptr<fnd::Timer>& countDownTimer() const { return m_countDownTimer; }
    void stopCountDown();

    rt::Ref<rt::Object> delegate() const { return m_delegate.lock(); }
    void setDelegate(const rt::Ref<rt::Object>& delegate) { m_delegate = delegate; }

    // The parts the tests and the screen read.
    const ui::Ref<ui::View>& cardView() const { return m_card; }
    const ui::Ref<ui::ImageView>& topImageView() const { return m_topImage; }
    const ui::Ref<ui::Label>& captionLabel() const { return m_captionLabel; }
    const ui::Ref<ui::Label>& statusLabel() const { return m_statusLabel; }
    const ui::Ref<ui::ImageView>& timerImageView() const { return m_timerImage; }
    // Hours, minutes and seconds, two labels each.
    const std::array<ui::Ref<ui::Label>, 6>& digitLabels() const { return m_digits; }
    const ui::Ref<UIButtonConnectWithObject>& joinButton() const { return m_joinButton; }
    const ui::Ref<UIButtonConnectWithObject>& detailButton() const { return m_detailButton; }
    const ui::Ref<UIButtonConnectWithObject>& shareButton() const { return m_shareButton; }
    const ui::Ref<ui::Label>& nameLabel() const { return m_nameLabel; }
    const ui::Ref<HTTPImageView>& pictureView() const { return m_picture; }
    const ui::Ref<ui::Label>& priceLabel() const { return m_priceLabel; }
    const ui::Ref<ui::Label>& soldCountLabel() const { return m_soldCountLabel; }
    const ui::Ref<ui::Label>& soldTextLabel() const { return m_soldTextLabel; }
    const ui::Ref<UIDeleteLineLabel>& originalPriceLabel() const { return m_originalPriceLabel; }
    const ui::Ref<ui::Label>& discountLabel() const { return m_discountLabel; }
    const ui::Ref<ui::Label>& savingLabel() const { return m_savingLabel; }
    // Made on the first item that still has a chance.
    const ui::Ref<ui::View>& tipView() const { return m_tipView; }

protected:
    explicit ZMMrfItemView(gfx::Rect frame) : ui::View(frame) {}

private:
    void build();
    void showStatus(int status);
    void showTip(bool shown);

    rt::Ref<ZMMrfItem> m_item;
    std::shared_ptr<fnd::Timer> m_countDownTimer;
    rt::Weak<rt::Object> m_delegate;

    ui::Ref<ui::View> m_card;
    ui::Ref<ui::ImageView> m_topImage;
    ui::Ref<ui::Label> m_captionLabel;
    ui::Ref<ui::Label> m_statusLabel;
    ui::Ref<ui::ImageView> m_timerImage;
    std::array<ui::Ref<ui::Label>, 6> m_digits;
    ui::Ref<UIButtonConnectWithObject> m_joinButton;
    ui::Ref<UIButtonConnectWithObject> m_detailButton;
    ui::Ref<UIButtonConnectWithObject> m_shareButton;
    ui::Ref<ui::Label> m_nameLabel;
    ui::Ref<HTTPImageView> m_picture;
    ui::Ref<ui::Label> m_priceLabel;
    ui::Ref<ui::Label> m_soldCountLabel;
    ui::Ref<ui::Label> m_soldTextLabel;
    ui::Ref<UIDeleteLineLabel> m_originalPriceLabel;
    ui::Ref<ui::Label> m_discountLabel;
    ui::Ref<ui::Label> m_savingLabel;
    ui::Ref<ui::View> m_tipView;
};

}  // namespace zm
