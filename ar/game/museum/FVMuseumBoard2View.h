#pragma once
// The museum's specimen boards: one board per promotion activity, a title line with the activity's name and
// a horizontal strip of round slots, one per butterfly of the activity (numbered from 1). A caught butterfly's
// slot shows its small picture, the others a placeholder. A board loads the pictures it still misses through
// the shared download queue only while the museum keeps it started; stopping it flushes that queue (every
// download in it, also other boards') and drops its waits, and it keeps the list of missing pictures so a
// later start asks again. Taps go to the delegate. Also the banner the museum drops for an empty slot.
// Main thread only.

#include "ar/game/data/FVEntities.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class GestureRecognizer;
}

namespace zm::ar {

class ZMFluvaneHelper;
class FVSpecimenSlot2View;

inline constexpr const char* kFVSlotCalloutText = "神秘蝴蝶，等您来抓";
inline constexpr const char* kFVMissingActivityKey = "fv_museum activity preview info is null";

class FVSpecimenBoardView2Delegate {
public:
    virtual ~FVSpecimenBoardView2Delegate() = default;
    // A caught butterfly was tapped.
    virtual void pushDetailWithPreview(const std::shared_ptr<FVActivityPreview>& preview,
                                       const std::shared_ptr<FVButterflyEntity>& entity) = 0;
    // An empty slot was tapped: at (slot centre x in the strip, board top + 35).
    virtual void pushSlotCalloutViewInPos(gfx::Point position, FVSpecimenSlot2View& slot) = 0;
};

class FVSpecimenSlot2View : public ui::View {
public:
    friend struct ui::Access;
    static constexpr double kSize = 60;
    // A 60 x 60 slot showing the placeholder.
    static ui::Ref<FVSpecimenSlot2View> initWithTag(unsigned tag);
    std::string className() const override { return "FVSpecimenSlot2View"; }

    // The picture of the file (decoded off the main thread) replaces the slot's; a path of one character
    // or none changes nothing.
    void updateSlotButterflyPreviewWithFileContent(const std::string& path);
    const std::shared_ptr<FVButterflyEntity>& butterflyEntity() const { return m_butterflyEntity; }
    void setButterflyEntity(std::shared_ptr<FVButterflyEntity> entity) { m_butterflyEntity = std::move(entity); }

    const ui::Ref<ui::ShapeLayer>& fringe() const { return m_fringe; }
    const ui::Ref<ui::Layer>& butterflyPreview() const { return m_butterflyPreview; }

protected:
    explicit FVSpecimenSlot2View(gfx::Rect frame) : ui::View(frame) {}

private:
    void pre_render();

    ui::Ref<ui::ShapeLayer> m_fringe;
    ui::Ref<ui::Layer> m_butterflyPreview;
    // The board's list owns the entity as well; the slot only shows it.
    std::shared_ptr<FVButterflyEntity> m_butterflyEntity;
};

class FVSpecimenBoard2View : public ui::View {
public:
    friend struct ui::Access;
    static constexpr double kWidth = 320;
    static constexpr double kHeight = 120;
    static constexpr double kSlotPitch = 72;  // slot width plus the gap
    // The context is not kept alive by the board.
    static ui::Ref<FVSpecimenBoard2View> initWithTagAndFluvaneHelper(unsigned tag, std::weak_ptr<ZMFluvaneHelper> helper);
    ~FVSpecimenBoard2View() override;
    std::string className() const override { return "FVSpecimenBoard2View"; }

    // Builds the title and the slots and reads the activity's caught butterflies; once, after creation.
    void pre_renderWithActivityPreview(const std::shared_ptr<FVActivityPreview>& preview);
    // Asks for the missing pictures.
    void renderSlotPreview();
    // Flushes the shared download queue and drops the waits; the missing pictures stay listed.
    void stopRenderingSlotPreview();
    void specimenBoardSlotTouchUpInside(ui::GestureRecognizer& recognizer);
    void slotPreviewReady(const fnd::Notification& notification);
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

    void setSpecimenBoardDelegate(std::weak_ptr<FVSpecimenBoardView2Delegate> delegate) {
        m_delegate = std::move(delegate);
    }

    const ui::Ref<ui::Label>& lblPreviewTitle() const { return m_lblPreviewTitle; }
    const ui::Ref<ui::ScrollView>& slotScrollView() const { return m_slotScrollView; }
    const std::vector<std::shared_ptr<FVButterflyEntity>>& butterflies() const { return m_butterflies; }
    // Missing picture address -> slot; none once nothing is missing.
    const std::optional<std::map<std::string, std::uint32_t>>& requestIndex() const { return m_requestIndex; }
    bool isWaiting() const { return !m_observers.empty(); }

protected:
    FVSpecimenBoard2View(unsigned tag, std::weak_ptr<ZMFluvaneHelper> helper);

private:
    void stopObservingAll();

    ui::Ref<ui::Label> m_lblPreviewTitle;
    ui::Ref<ui::ScrollView> m_slotScrollView;
    std::weak_ptr<ZMFluvaneHelper> m_fluvaneHelper;
    std::shared_ptr<FVActivityPreview> m_activityPreview;
    std::vector<std::shared_ptr<FVButterflyEntity>> m_butterflies;
    std::optional<std::map<std::string, std::uint32_t>> m_requestIndex;
    std::weak_ptr<FVSpecimenBoardView2Delegate> m_delegate;
    std::map<std::string, fnd::ObserverHandle> m_observers;
};

// The 180 x 35 banner "神秘蝴蝶，等您来抓", square on top and rounded below, made just above the screen's top.
class FVSlotCalloutView : public ui::View {
public:
    friend struct ui::Access;
    static constexpr double kWidth = 180;
    static constexpr double kHeight = 35;
    static ui::Ref<FVSlotCalloutView> create();
    std::string className() const override { return "FVSlotCalloutView"; }
    const ui::Ref<ui::Label>& lblText() const { return m_lblText; }

protected:
    explicit FVSlotCalloutView(gfx::Rect frame) : ui::View(frame) {}

private:
    void pre_render();
    ui::Ref<ui::Label> m_lblText;
};

}  // namespace zm::ar
