#pragma once
// Row 1 of the item page: the item's title, a two-column list of facts (price lines, server tips, recent
// sales, favourites, postage, group-buy time left, flash-sale countdown, item type, location, bonus
// points, service badges) and the promotion text; the cell sizes itself.
//
// Price lines and tips are text-line entries: dictionaries with "txt" (a run of text), "logo" (an inline
// picture's address, read without "txt"), "font" / "boldfont" (a regular or bold size), "color" ("#RRGGBB")
// and "delete" (struck through when present). hybridView flows them like running text: a run longer than
// its line is cut between whole characters and continues on full lines.

#include "platform/foundation/Value.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

#include <optional>
#include <string>
#include <vector>

namespace zm {

class UIDeleteLineLabel;
class ZMKgwItemDetailModel_v3;
class ZMMemoryCache;
class ZMMrfItem;

class hybridView : public ui::View {
public:
    friend struct ui::Access;
    static ui::Ref<hybridView> create(gfx::Rect frame) { return ui::makeRef<hybridView>(frame); }
    std::string className() const override { return "hybridView"; }

    const std::vector<fnd::Value>& data() const { return m_data; }
    void setData(std::vector<fnd::Value> data) { m_data = std::move(data); }
    double startX() const { return m_startX; }
    void setStartX(double x) { m_startX = x; }
    double startY() const { return m_startY; }
    void setStartY(double y) { m_startY = y; }

    // Adds the runs and pictures from the write position on, and grows the view to its last line.
    void buildView();
    // A new line when the current one is full.
    void checkOrgin();
    static void setTextStyle(UIDeleteLineLabel& label, const fnd::Value& entry);
    // The font of a text entry.
    static gfx::Font fontOfEntry(const fnd::Value& entry);
    // The pieces a run is cut into, between whole characters: the part for the rest of the current line
    // (room firstRoom), full lines (room fullRoom), and the rest that fits on a last line.
    struct TextCut {
        std::vector<std::string> segments;
        bool endsWithRest = false;  // the last segment (after the first) is a rest, not a full line
    };
    static TextCut cutText(const std::string& text, const gfx::Font& font, double firstRoom, double fullRoom);

protected:
    explicit hybridView(gfx::Rect frame) : ui::View(frame) {}

private:
    void addTextEntry(const fnd::Value& entry);
    void addLogoEntry(const std::string& address);
    ui::Ref<UIDeleteLineLabel> placeSegment(const std::string& text, const fnd::Value& entry, double width);

    std::vector<fnd::Value> m_data;
    double m_startX = 0;
    double m_startY = 0;
    rt::Ref<ZMMemoryCache> m_iconCache;
};

// One row of the facts list: a title and a value, or a view in place of the value, or of the whole row.
struct ZMKgwItemSummaryItem {
    std::string title;
    std::string value;
    gfx::Font titleFont = gfx::Font::systemFont(14);
    gfx::Font valueFont = gfx::Font::systemFont(14);
    gfx::Color titleColor = gfx::Color::white(102 / 255.0);
    gfx::Color valueColor = gfx::Color::black();
    ui::Ref<ui::View> customValueView;
    ui::Ref<ui::View> customView;
};

// The rows under each other, 5 points apart: titles 64 wide, values from x 64 (236 wide).
class ZMKgwItemSummaryView : public ui::View {
public:
    friend struct ui::Access;
    static constexpr double kTitleWidth = 64;
    static constexpr double kRowGap = 5;
    static ui::Ref<ZMKgwItemSummaryView> initWithFrameSummaryItems(gfx::Rect frame,
                                                                  std::vector<ZMKgwItemSummaryItem> items);
    std::string className() const override { return "ZMKgwItemSummaryView"; }

    const std::vector<ZMKgwItemSummaryItem>& summaryItems() const { return m_summaryItems; }
    void setSummaryItems(std::vector<ZMKgwItemSummaryItem> items) { m_summaryItems = std::move(items); }
    const std::vector<ui::Ref<ui::View>>& titleViews() const { return m_titleViews; }
    const std::vector<ui::Ref<ui::View>>& valueViews() const { return m_valueViews; }
    // The width, and the bottom of the last value view as height.
    gfx::Size sizeThatFits(gfx::Size size) const override;

protected:
    explicit ZMKgwItemSummaryView(gfx::Rect frame) : ui::View(frame) {}

private:
    void setUpSummary();

    std::vector<ZMKgwItemSummaryItem> m_summaryItems;
    std::vector<ui::Ref<ui::View>> m_titleViews;
    std::vector<ui::Ref<ui::View>> m_valueViews;
};

class ZMKgwItemSummaryCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static constexpr const char* kGroupBuyLimitText =
        "请务必在15分钟内下单, 并在下单后 30分钟内完成支付, 否则您的订单将自动关闭";
    static ui::Ref<ZMKgwItemSummaryCell> init();
    std::string className() const override { return "ZMKgwItemSummaryCell"; }

    const rt::Ref<ZMKgwItemDetailModel_v3>& itemDetailModel() const { return m_itemDetailModel; }
    // Builds the cell for the model and sets its bounds; the model held already changes nothing.
    void setItemDetailModel(const rt::Ref<ZMKgwItemDetailModel_v3>& model);
    ui::Ref<ui::NavigationController> navController() const { return m_navController.lock(); }
    void setNavController(ui::Weak<ui::NavigationController> controller) { m_navController = std::move(controller); }
    const ui::Ref<ZMKgwItemSummaryView>& summaryView() const { return m_summaryView; }

    // The rows of the facts list for a model.
    static std::vector<ZMKgwItemSummaryItem> summaryItemsForModel(const ZMKgwItemDetailModel_v3& model);
    // A price line's title text: two characters spread by seven blanks, three by two, others as they are.
    static std::string priceTitle(const std::string& name);
    // The group buy's time left at `now` (seconds since 1970): "%d小时%d分钟"; none once it is over.
    static std::optional<std::string> remainingTime(const ZMMrfItem& item, double now);

protected:
    ZMKgwItemSummaryCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, "") {}

private:
    rt::Ref<ZMKgwItemDetailModel_v3> m_itemDetailModel;
    ui::Ref<ZMKgwItemSummaryView> m_summaryView;
    ui::Weak<ui::NavigationController> m_navController;
};

}  // namespace zm
