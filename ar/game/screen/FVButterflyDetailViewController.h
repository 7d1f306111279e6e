#pragma once
// A caught butterfly's detail: its picture on a dock, when it was caught and how often, and the reward
// ticket of its promotion with one action by reward kind: a red packet needs none, a gift opens the gift
// address form, a shop coupon the seller's shop ("shop"), an item coupon the item page ("itemDetail"); the
// ticket's own link opens the activity's page ("zmWebView"). The game pushes a new one after each catch; the
// museum keeps one and fills it again for each butterfly. While a screen it pushed covers it, the detail
// keeps its state; otherwise it lays itself out on appearance and resets on disappearance.

#include "ar/game/data/FVEntities.h"
#include "ar/game/views/FVWidgets.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

#include <map>
#include <memory>
#include <string>

namespace ui {
class GestureRecognizer;
}

namespace zm::ar {

class ZMFluvaneHelper;

inline constexpr const char* kFVDetailTitle = "蝴蝶详情";
inline constexpr const char* kFVMuseumScreenClass = "FVMuseum2ViewController";

class FVButterflyDetailViewController : public ui::ViewController, public FVLotteryTicketViewDelegate {
public:
    friend struct ui::Access;
    // The context is not kept alive by the screen.
    static ui::Ref<FVButterflyDetailViewController> initWithButterflyEntityActivityPreviewAndZMFluvaneHelper(
        std::shared_ptr<FVButterflyEntity> entity, std::shared_ptr<FVActivityPreview> activity,
        std::weak_ptr<ZMFluvaneHelper> helper);
    ~FVButterflyDetailViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;

    // Fills the screen for a butterfly; nothing without either.
    void re_renderWithButterflyEntityAndActivityPreview(const std::shared_ptr<FVButterflyEntity>& entity,
                                                        const std::shared_ptr<FVActivityPreview>& activity);
    void renderLotteryTicketAccordingFormatByType(std::uint32_t type);
    void btnButterflyDetailLotteryDetailTouchUpInside(ui::Control& sender);
    void btnButterflyDetailFluvaneTouchUpInside();
    void pushActivityDetailViewController() override;
    void butterflyDetailPanDownToSlide(ui::GestureRecognizer& recognizer);
    void specimenPreviewTapToWave(ui::GestureRecognizer& recognizer);
    void specimenPreviewImgReady(const fnd::Notification& notification);

    const std::shared_ptr<FVButterflyEntity>& butterflyEntity() const { return m_butterflyEntity; }
    const std::shared_ptr<FVActivityPreview>& activityPreview() const { return m_activityPreview; }
    const std::map<std::string, std::string>& srcCachePool() const { return m_srcCachePool; }

    // --- parts, for tests ---
    const ui::Ref<ui::Button>& btnLotteryDetail() const { return m_btnLotteryDetail; }
    const ui::Ref<ui::Label>& lblLotteryDetail() const { return m_lblLotteryDetail; }
    const ui::Ref<ui::ImageView>& imgDock() const { return m_imgDock; }
    const ui::Ref<ui::View>& specimenPreviewContainer() const { return m_specimenPreviewContainer; }
    const ui::Ref<FVButterflyInfoView>& butterflyInfoView() const { return m_butterflyInfoView; }
    const ui::Ref<ui::Layer>& dateTagLayer() const { return m_dateTagLayer; }
    const ui::Ref<FVLotteryTicketView>& lotteryTicketView() const { return m_lotteryTicketView; }
    bool shouldFlushScreen() const { return m_shouldFlushScreen; }

protected:
    FVButterflyDetailViewController(std::shared_ptr<FVButterflyEntity> entity,
                                    std::shared_ptr<FVActivityPreview> activity, std::weak_ptr<ZMFluvaneHelper> helper);

private:
    void showSpecimen(const gfx::ImageRef& picture);
    void stopObservingAll();
    // Pushes a screen this one opens; it keeps its state while covered.
    void pushCovering(const ui::Ref<ui::ViewController>& screen);
    void pushRoute(const std::string& address);

    ui::Ref<ui::Button> m_btnLotteryDetail;
    ui::Ref<ui::ImageView> m_imgDock;
    ui::Ref<ui::View> m_specimenPreviewContainer;
    ui::Ref<FVButterflyInfoView> m_butterflyInfoView;
    ui::Ref<ui::Layer> m_dateTagLayer;
    ui::Ref<FVLotteryTicketView> m_lotteryTicketView;
    std::weak_ptr<ZMFluvaneHelper> m_zmFluvaneHelper;
    bool m_shouldFlushScreen = true;
    ui::Ref<ui::Label> m_lblLotteryDetail;
    std::shared_ptr<FVButterflyEntity> m_butterflyEntity;
    std::shared_ptr<FVActivityPreview> m_activityPreview;
    std::map<std::string, std::string> m_srcCachePool;
    ui::Ref<ui::GestureRecognizer> m_panRecognizer;
    ui::Ref<ui::GestureRecognizer> m_waveRecognizer;
    std::map<std::string, fnd::ObserverHandle> m_observers;
};

}  // namespace zm::ar
