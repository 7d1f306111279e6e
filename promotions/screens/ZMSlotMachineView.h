#pragma once
// The prize-draw machine laid over the top of a configured screen: it hides above the screen's top edge;
// a pull of 85 points or more starts a draw: three reels of medal pictures spin while the gateway draws
// (doDraw), stop on the result (or on a non-winning picture after 15 s without one; a later answer is
// ignored) and an alert tells what was won. A won prize posts "ZMBadgeDoDrawSuccessNotification". Without
// a prize the reels never show three equal symbols; a medal type outside 1 to 12 stops them as a red packet
// does. The random source is replaceable (tests). Main thread only.

#include "promotions/prizedraw/ZMSlotMachinePageConfig.h"

#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zm {

class KGWRequest;
class ZMSlotMachineRollView;

class ZMSlotMachineRollViewDelegate {
public:
    virtual ~ZMSlotMachineRollViewDelegate() = default;
    virtual void slotMachineRollViewDidStop(ZMSlotMachineRollView& reel) = 0;
};

// Random numbers of the machine: uniform over [0, bound).
using SlotMachineRandom = std::function<std::size_t(std::size_t bound)>;
// Replaces the source (empty: a generator seeded from the clock).
void setSlotMachineRandom(SlotMachineRandom random);

// One reel: the twelve symbols shuffled with the first repeated at the end, 45 points apart.
class ZMSlotMachineRollView : public ui::View {
public:
    friend struct ui::Access;
    static constexpr double kSymbolSize = 45;
    static constexpr double kPlainLoopSeconds = 1.5;
    static constexpr double kFinalLoopSeconds = 3.0;
    static ui::Ref<ZMSlotMachineRollView> create(gfx::Rect frame);
    std::string className() const override { return "ZMSlotMachineRollView"; }

    const std::vector<std::string>& badges() const { return m_badges; }
    const std::optional<std::string>& stopAt() const { return m_stopAt; }
    void setStopAt(std::optional<std::string> symbol) { m_stopAt = std::move(symbol); }
    int rollCount() const { return m_rollCount; }
    void setRollCount(int count) { m_rollCount = count; }
    void setDelegate(std::weak_ptr<ZMSlotMachineRollViewDelegate> delegate) { m_delegate = std::move(delegate); }
    const ui::Ref<ui::View>& container() const { return m_container; }
    bool isRolling() const { return m_rolling; }
    // The symbol shown in the reel's window now.
    std::string shownSymbol() const;

    // Runs loops until the stop symbol is known and two loops are done, then tells the delegate.
    void startRolling();

protected:
    explicit ZMSlotMachineRollView(gfx::Rect frame) : ui::View(frame) {}

private:
    void build();
    void runLoop();

    ui::Ref<ui::View> m_container;
    std::vector<std::string> m_badges;
    std::optional<std::string> m_stopAt;
    std::weak_ptr<ZMSlotMachineRollViewDelegate> m_delegate;
    int m_rollCount = 2;
    bool m_rolling = false;
};

class ZMSlotMachineView : public ui::ScrollView,
                          public ui::ScrollViewDelegate,
                          public ui::AlertViewDelegate,
                          public ZMSlotMachineRollViewDelegate {
public:
    friend struct ui::Access;
    static constexpr double kPullDistance = 85;
    static constexpr double kTimeoutSeconds = 15;
    static constexpr double kRollingInset = 80;
    static constexpr const char* kDrawApi = "com.zumaro.client.api.msp.award.doDraw";
    static constexpr const char* kNothingWonText = "没有中奖、请继续努力";

    static ui::Ref<ZMSlotMachineView> create(gfx::Rect frame);
    std::string className() const override { return "ZMSlotMachineView"; }
    ~ZMSlotMachineView() override;

    bool isRolling() const { return m_isRolling; }
    bool isGotResult() const { return m_isGotResult; }
    const std::string& eventId() const { return m_eventId; }
    void setEventId(std::string eventId) { m_eventId = std::move(eventId); }
    const rt::Ref<ZMSlotMachinePageConfig>& pageConfig() const { return m_pageConfig; }
    void setPageConfig(rt::Ref<ZMSlotMachinePageConfig> page) { m_pageConfig = std::move(page); }
    const fnd::Value& prize() const { return m_prize; }
    const std::vector<ui::Ref<ZMSlotMachineRollView>>& rollViews() const { return m_rollViews; }
    const ui::Ref<ui::ImageView>& pullHandleImageView() const { return m_pullHandleImageView; }

    // The result of the current draw: the draw's answer, or none at the time-out. Only the first counts.
    void doDrawRequestFinished(const std::optional<fnd::Value>& answer);
    void showPrizeResult();
    void hideRollingViewAndShowHandle();
    void hideMachine();
    // The alert's text for a prize (none: nothing won).
    static std::string prizeText(const fnd::Value& prize);

    void scrollViewDidEndDraggingWillDecelerate(ui::ScrollView&, bool) override;
    void slotMachineRollViewDidStop(ZMSlotMachineRollView& reel) override;
    void alertViewDidDismissWithButtonIndex(ui::AlertView&, int) override;

protected:
    explicit ZMSlotMachineView(gfx::Rect frame) : ui::ScrollView(frame) {}

private:
    void build();
    void startDraw();
    void giveStopSymbols(const std::vector<std::string>& symbols);

    bool m_isRolling = false;
    ui::Ref<ui::ImageView> m_pullHandleImageView;
    std::string m_eventId;
    fnd::Value m_prize;
    std::vector<ui::Ref<ZMSlotMachineRollView>> m_rollViews;
    bool m_isGotResult = false;
    std::shared_ptr<fnd::Timer> m_timeoutTimer;
    rt::Ref<ZMSlotMachinePageConfig> m_pageConfig;
    rt::Ref<KGWRequest> m_drawRequest;
    // The draw holds the machine until its alert is up (the screen may drop it meanwhile); then the alert does.
    std::shared_ptr<ZMSlotMachineView> m_keepAlive;
    std::uint64_t m_drawNumber = 0;
};

}  // namespace zm
