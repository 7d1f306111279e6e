#pragma once
// One row of the activity list: the activity's icon in a frame (the placeholder until its file is given), a
// pin flag on the icon for an activity limited to places, the name in up to three lines and an arrow; blue
// while touched. The cell can wait for its icon's download itself; a download of an icon it showed before
// being reused is ignored. Main thread only.

#include "ar/game/data/FVEntities.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

namespace zm::ar {

inline constexpr const char* kFVActivityCellId = "__fv_activity_cell_reusable_id__";

class FVActivityCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static ui::Ref<FVActivityCell> initWithFrame(gfx::Rect frame);
    ~FVActivityCell() override;
    std::string className() const override { return "FVActivityCell"; }

    const std::shared_ptr<FVActivityEntity>& activityEntity() const { return m_activityEntity; }
    void setActivityEntity(std::shared_ptr<FVActivityEntity> activity);
    bool isLocationConstraint() const { return m_isLocationConstraint; }
    void setIsLocationConstraint(bool constrained);
    // The icon file at the path (decoded off the main thread); the placeholder for none or an empty path.
    void setActivityThumbnailPath(const std::optional<std::string>& path);
    // Waits for the download of the current activity's icon.
    void observeThumbnail(const std::string& url);
    void activityThumbnailReady(const fnd::Notification& notification);
    void setHighlighted(bool highlighted, bool animated = false) override;

    const ui::Ref<ui::Label>& lblActivityTitle() const { return m_lblActivityTitle; }
    const ui::Ref<ui::Layer>& thumbnailLayer() const { return m_thumbnailLayer; }
    const ui::Ref<ui::Layer>& locationFlagLayer() const { return m_locationFlagLayer; }
    const ui::Ref<ui::Layer>& disclosureIndicatorLayer() const { return m_disclosureIndicatorLayer; }
    bool isWaitingForThumbnail() const { return m_observer.has_value(); }

protected:
    FVActivityCell();

private:
    void layOut();
    void stopObserving();

    ui::Ref<ui::Layer> m_thumbnailLayer;
    ui::Ref<ui::Layer> m_locationFlagLayer;
    ui::Ref<ui::Layer> m_disclosureIndicatorLayer;
    std::shared_ptr<FVActivityEntity> m_activityEntity;
    bool m_isLocationConstraint = false;
    ui::Ref<ui::Label> m_lblActivityTitle;
    std::optional<fnd::ObserverHandle> m_observer;
    // Which path the thumbnail shows, so a late decode of an older path is dropped.
    std::string m_thumbnailPath;
};

}  // namespace zm::ar
