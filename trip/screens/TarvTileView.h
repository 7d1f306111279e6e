#pragma once
// One 46 x 46 day of the calendar: its number, the text registered for the day under it, and its look by
// state (pale and untouchable outside the selectable days, the today and selected backgrounds, grey for the
// neighbouring months' days). The process-wide per-day texts live in TarvTileInfoManager.

#include "platform/ui/View.h"
#include "trip/screens/TarvDate.h"

#include <map>
#include <optional>
#include <string>

namespace zm {

// The one colour holder of the calendar: the orange of the per-day texts.
struct PNColors {
    static gfx::Color orange();
};

// The texts drawn under the days, keyed "yyyy-MM-dd". One instance for the process.
class TarvTileInfoManager {
  public:
    using Map = std::map<std::string, std::string>;
    static TarvTileInfoManager& sharedTileInfoMgr();
    TarvTileInfoManager(const TarvTileInfoManager&) = delete;
    TarvTileInfoManager& operator=(const TarvTileInfoManager&) = delete;

    const Map& extraInfoMap() const { return m_map; }
    // Replaces the whole map; none clears it.
    void setExtraInfoMap(std::optional<Map> map) { m_map = map.value_or(Map{}); }
    // The text of the date's day, or none.
    std::optional<std::string> extraInfoForDate(fnd::Date date) const;

  private:
    TarvTileInfoManager() = default;
    Map m_map;
};

class TarvTileView : public ui::View {
  public:
    friend struct ui::Access;
    static constexpr double kTileSize = 46;
    enum class Type { Regular = 0, Adjacent = 1, Today = 2, Unselectable = 3 };

    static ui::Ref<TarvTileView> create(gfx::Point origin);
    std::string className() const override { return "TarvTileView"; }
    std::string displayedText() const override;

    const std::optional<TarvDate>& date() const { return m_date; }
    void setDate(std::optional<TarvDate> date);
    gfx::Point origin() const { return m_origin; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    bool isMarked() const { return m_marked; }
    void setMarked(bool marked);
    Type type() const { return static_cast<Type>(m_type); }
    void setType(Type type);
    bool isToday() const { return type() == Type::Today; }
    bool belongsToAdjacentMonth() const { return type() == Type::Adjacent; }
    bool isUnSelectable() const { return type() == Type::Unselectable; }
    // Back to its origin at 46 x 46, without date, flags or type.
    void resetState();

    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

  protected:
    explicit TarvTileView(gfx::Point origin);

  private:
    // Moves 1 point left and grows 1 point wide and high (or back).
    void grow(bool larger);

    std::optional<TarvDate> m_date;
    gfx::Point m_origin;
    unsigned m_selected : 1;
    unsigned m_highlighted : 1;
    unsigned m_marked : 1;
    unsigned m_type : 2;
};

}  // namespace zm
