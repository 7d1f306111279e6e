#pragma once
// The game's shared small views: the loading bezel (a grey spinner with an optional one-line title, shown
// over a screen waiting for a reply), the placeholder of an empty or failed screen area, and the three views
// of a caught butterfly's detail: the reward ticket (a patterned card with a perforated bottom edge), its
// engraved fringe and the info bar with a tip pointing down. They build their parts once and expose them;
// their owners place, fill and show them. Main thread only.

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class GestureRecognizer;
}

namespace zm::ar {

inline constexpr const char* kFVLoadingTitle = "正在努力加载中...";
inline constexpr const char* kFVLoadingAddressTitle = "正在载入地址...";
inline constexpr const char* kFVSendingTitle = "正在发送";

// One device pixel: 0.5 point on screens of scale above 1, else 1.0.
double fvHairline();
// The picture of a downloaded file, decoded off the main thread and handed to `done` on the main loop (none
// when it cannot be read).
void fvDecodePicture(const std::string& path, std::function<void(gfx::ImageRef)> done);

class FVBezelView : public ui::View {
public:
    friend struct ui::Access;
    // 120 x 60 with a title, 80 x 80 without one (no label then); not in any view, the spinner still.
    static ui::Ref<FVBezelView> initWithTitle(const std::optional<std::string>& title);
    ~FVBezelView() override;
    std::string className() const override { return "FVBezelView"; }

    // The topmost subview of view, spinning; it keeps the centre its owner gave it. Nothing (logged) without a view.
    void showsInView(const ui::Ref<ui::View>& view);
    void dismiss();

    const ui::Ref<ui::ActivityIndicatorView>& activityIndicator() const { return m_indicator; }
    const ui::Ref<ui::Label>& lbl() const { return m_lbl; }

protected:
    explicit FVBezelView(gfx::Rect frame) : ui::View(frame) {}

private:
    void pre_renderWithTitle(const std::optional<std::string>& title);

    ui::Ref<ui::ActivityIndicatorView> m_indicator;
    ui::Ref<ui::Label> m_lbl;
};

// Situations of the placeholder: the network failed, activities are coming, nothing caught yet.
enum FVExceptionType : int { kFVExceptionNetwork = 1, kFVExceptionNoActivity = 2, kFVExceptionNoButterfly = 3 };

class FVExceptionView : public ui::View {
public:
    friend struct ui::Access;
    // Any other type shows no text.
    static ui::Ref<FVExceptionView> initWithExceptionTypeAndFrame(int type, gfx::Rect frame);
    std::string className() const override { return "FVExceptionView"; }
    // The type's message; any other type keeps the message there.
    void re_renderWithExceptionType(int type);
    void re_renderWithSpecifiedTitle(const std::string& title);
    const ui::Ref<ui::Label>& mainTitle() const { return m_mainTitle; }
    // The message of a type; none for any other.
    static std::optional<std::string> messageOfType(int type);

protected:
    explicit FVExceptionView(gfx::Rect frame) : ui::View(frame) {}

private:
    ui::Ref<ui::Label> m_mainTitle;
};

class FVLotteryTicketViewDelegate {
public:
    virtual ~FVLotteryTicketViewDelegate() = default;
    virtual void pushActivityDetailViewController() = 0;
};

// The engraved outline with hollow corners, the double rules under the name and over the expiry line, and
// the divider between the expiry line and the description button.
class FVLotteryTicketFringeView : public ui::View {
public:
    friend struct ui::Access;
    static ui::Ref<FVLotteryTicketFringeView> create(gfx::Rect frame);
    std::string className() const override { return "FVLotteryTicketFringeView"; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

protected:
    explicit FVLotteryTicketFringeView(gfx::Rect frame) : ui::View(frame) {}
};

class FVLotteryTicketView : public ui::View {
public:
    friend struct ui::Access;
    static constexpr double kWidth = 270;
    static constexpr double kHeight = 200;
    // A 270 x 200 ticket; the delegate is not kept alive by it.
    static ui::Ref<FVLotteryTicketView> initWithDelegate(std::weak_ptr<FVLotteryTicketViewDelegate> delegate);
    std::string className() const override { return "FVLotteryTicketView"; }

    // The description button's and the whole ticket's tap: tells the delegate, when there is one.
    void btnLotteryTicketViewUrlTouchUpInside(ui::Control& sender);
    void setTicketDelegate(std::weak_ptr<FVLotteryTicketViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<FVLotteryTicketViewDelegate> ticketDelegate() const { return m_delegate.lock(); }

    const ui::Ref<ui::Label>& lblActivityName() const { return m_lblActivityName; }
    const ui::Ref<ui::Label>& lblLotteryTitle() const { return m_lblLotteryTitle; }
    const ui::Ref<ui::Label>& lblExpiredDate() const { return m_lblExpiredDate; }
    const ui::Ref<ui::Layer>& lotteryImgLayer() const { return m_lotteryImgLayer; }
    const ui::Ref<ui::ActivityIndicatorView>& indicator() const { return m_indicator; }
    const ui::Ref<ui::ShapeLayer>& cardLayer() const { return m_cardLayer; }
    const ui::Ref<ui::Button>& btnDescription() const { return m_btnDescription; }

protected:
    FVLotteryTicketView();

private:
    void pre_render();
    void tapped(ui::GestureRecognizer& recognizer);

    std::weak_ptr<FVLotteryTicketViewDelegate> m_delegate;
    ui::Ref<ui::ShapeLayer> m_cardLayer;
    ui::Ref<ui::Label> m_lblActivityName;
    ui::Ref<ui::Label> m_lblLotteryTitle;
    ui::Ref<ui::Label> m_lblExpiredDate;
    ui::Ref<ui::Layer> m_lotteryImgLayer;
    ui::Ref<ui::ActivityIndicatorView> m_indicator;
    ui::Ref<ui::Button> m_btnDescription;
};

// A translucent bar with a tip pointing down at its middle and one centred line.
class FVButterflyInfoView : public ui::View {
public:
    friend struct ui::Access;
    static ui::Ref<FVButterflyInfoView> create(gfx::Rect frame);
    std::string className() const override { return "FVButterflyInfoView"; }
    const ui::Ref<ui::Label>& lblInfo() const { return m_lblInfo; }
    const ui::Ref<ui::ShapeLayer>& barLayer() const { return m_barLayer; }

protected:
    explicit FVButterflyInfoView(gfx::Rect frame) : ui::View(frame) {}

private:
    void pre_render();

    ui::Ref<ui::ShapeLayer> m_barLayer;
    ui::Ref<ui::Label> m_lblInfo;
};

}  // namespace zm::ar
