#pragma once
// The card the search results slide over a result row: the item's location and service badges, and the
// favourite button, which marks or unmarks the item in the favourites store at once and confirms with a
// short overlay over the results table (the first table up the card's superviews, else its window).

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace zm {

class HUDActivityView;
class ZMServiceIconView;
class ZMWapItem;

class AuctionDetailCellView : public ui::View {
public:
    friend struct ui::Access;
    static constexpr double kOverlayDelay = 0.3;
    // Zero-sized until the owner gives it the row's frame.
    static ui::Ref<AuctionDetailCellView> create(gfx::Rect frame = {});
    std::string className() const override { return "AuctionDetailCellView"; }

    const rt::Ref<ZMWapItem>& auction() const { return m_auction; }
    // A new item resets the favourite button and refreshes the whole card.
    void setAuction(const rt::Ref<ZMWapItem>& auction);
    void refreshDisplay();
    void favBtnClicked(ui::Control& button);
    // A white, centred, shadowed 13-point label added to the card.
    ui::Ref<ui::Label> createTitleLabel(gfx::Rect frame, const std::string& title);
    bool isHighlighted() const { return false; }

    const ui::Ref<ui::Button>& favButton() const { return m_favButton; }
    const ui::Ref<ui::Label>& locationLabel() const { return m_locationLabel; }
    const ui::Ref<ZMServiceIconView>& promotedServiceView() const { return m_promotedServiceView; }
    const ui::Ref<HUDActivityView>& hudView() const { return m_hudView; }

    // Touches outside the button stop here, so the row under the card does not take them.
    void touchesBegan(const std::vector<ui::Touch>&, const ui::Event&) override {}

protected:
    explicit AuctionDetailCellView(gfx::Rect frame);

private:
    void loadView();
    ui::Ref<ui::View> overlayHost();

    rt::Ref<ZMWapItem> m_auction;
    ui::Ref<ui::Button> m_favButton;
    ui::Ref<ui::Label> m_locationLabel;
    ui::Ref<ZMServiceIconView> m_promotedServiceView;
    ui::Ref<HUDActivityView> m_hudView;
};

}  // namespace zm
