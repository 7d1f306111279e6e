/*
 * Lists the places a search can be narrowed to and turns a tapped row into the "location" setting.
 * The rows come from one static table whose pairs hold the shown name and the value to write. On
 * each appearance the current setting is looked up in that table to find the checked row, and only
 * then is the table reloaded and scrolled. A tap goes the other way: it moves the check mark, puts
 * the value in the pending settings and finishes at once through the base class.
 */
#include "shopping/search/screens/AuctionLocationFilterController.h"

#include "models/RYXSearchRequest.h"
#include "shell/common/SmallViews.h"

namespace zm {
namespace {

// These two indexes must match the order of the sections in areas(); moving a section there means
// changing them here.
constexpr std::size_t kAllLocationsSection = 0;
constexpr std::size_t kRegionSection = 1;
constexpr const char* kAllLocations = "所有地区";

// Builds rows whose shown name is also their value, so both halves of each pair are equal.
std::vector<std::pair<std::string, std::string>> namedRows(std::initializer_list<const char*> names) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const char* name : names)
        rows.emplace_back(name, name);
    return rows;
}

}  // namespace

ui::Ref<AuctionLocationFilterController> AuctionLocationFilterController::initWithStyle(ui::TableViewStyle style) {
    auto page = ui::makeRef<AuctionLocationFilterController>(style);
    page->setTitle("所在地");
    return page;
}

// Built on the first call and kept for the life of the program, so references to its sections and
// rows stay valid.
const std::vector<AuctionLocationFilterController::Section>& AuctionLocationFilterController::areas() {
    static const std::vector<Section> sections{
        {"", namedRows({kAllLocations})},
        {"区域",
         {{"江浙沪", "江苏,浙江,上海"},
          {"珠三角", "广州,深圳,中山,珠海,佛山,东莞,惠州"},
          {"港澳台", "香港,澳门,台湾"},
          {"海外", "美国,英国,法国,瑞士,澳洲,新西兰,加拿大,奥地利,韩国,日本,德国,意大利,西班牙,俄罗斯,泰国,印度,荷兰,新加坡,其它国家"}}},
        {"城市", namedRows({"北京", "上海", "广州", "深圳", "杭州", "温州", "宁波", "南京", "苏州", "济南", "青岛",
                          "大连", "无锡", "合肥", "天津", "长沙", "武汉", "郑州", "石家庄", "成都", "重庆", "西安",
                          "昆明", "南宁", "福州", "厦门", "南昌", "东莞", "沈阳", "长春", "哈尔滨"})},
        {"省份", namedRows({"安徽", "福建", "甘肃", "广东", "广西", "贵州", "海南", "河北", "河南", "湖北",
                          "湖南", "江苏", "黑龙江", "江西", "吉林", "辽宁", "内蒙古", "宁夏", "青海", "山东",
                          "山西", "陕西", "四川", "西藏", "新疆", "云南", "浙江", "香港", "澳门", "台湾"})},
    };
    return sections;
}

// A pending clear reads as null and so gives "" even while the request still has a location.
std::string AuctionLocationFilterController::locationSetting() const { return stringForKey("location").value_or(""); }

// Starts from the all-locations row and leaves it checked when there is no location or none of the
// rows matches. "江苏,浙江,上海" is found as a region at section 1, row 0, while "上海" alone is found as
// a city at section 2, row 1. The first match wins.
void AuctionLocationFilterController::getCurIndexPath() {
    const std::string location = locationSetting();
    m_curIndexPath = ui::IndexPath{kAllLocationsSection, 0};
    if (location.empty() || location == kAllLocations)
        return;
    const auto& sections = areas();
    for (std::size_t section = 0; section < sections.size(); ++section) {
        const auto& rows = sections[section].rows;
        for (std::size_t row = 0; row < rows.size(); ++row) {
            // A region is found by its value, the other rows by their names.
            const std::string& value = section == kRegionSection ? rows[row].second : rows[row].first;
            if (value == location) {
                m_curIndexPath = ui::IndexPath{section, row};
                return;
            }
        }
    }
}

// Looks only at the request, so a pending choice that has not been applied does not count.
bool AuctionLocationFilterController::isDefaultSetting() const {
    return !searchRequest() || !searchRequest()->location();
}

void AuctionLocationFilterController::resetFilterOptions() {
    // Cleared before the base class reloads the table, because the cells compare themselves with
    // this path. No row is checked after a reset until the page appears again or a row is chosen.
    m_curIndexPath.reset();
    AuctionFilterBaseController::resetFilterOptions();
}

void AuctionLocationFilterController::viewDidLoad() {
    AuctionFilterBaseController::viewDidLoad();
    tableView()->setSeparatorColor(gfx::Color::clear());
}

void AuctionLocationFilterController::viewWillAppear(bool animated) {
    AuctionFilterBaseController::viewWillAppear(animated);
    tableView()->setBackgroundView(nullptr);
    // The path must be known before the reload, which draws the check mark from it, and the scroll
    // comes last so that it works on the reloaded rows.
    getCurIndexPath();
    tableView()->reloadData();
    if (m_curIndexPath)
        tableView()->scrollToRowAtIndexPath(*m_curIndexPath, ui::TableViewScrollPosition::Middle, false);
}

std::size_t AuctionLocationFilterController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    return section < areas().size() ? areas()[section].rows.size() : 0;
}

ui::Ref<ui::TableViewCell> AuctionLocationFilterController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                          const ui::IndexPath& path) {
    constexpr const char* kIdentifier = "AuctionLocationCell";
    auto cell = table.dequeueReusableCellWithIdentifier(kIdentifier);
    if (!cell)
        cell = ZMGroupTableViewCell::create(ui::TableViewCellStyle::Default, kIdentifier);
    styleFilterCell(*cell, false);
    // A section out of range throws here, whereas a row out of range only gets an empty title.
    const auto& rows = areas().at(path.section).rows;
    cell->textLabel()->setText(path.row < rows.size() ? rows[path.row].first : "");
    setCellChecked(*cell, m_curIndexPath && *m_curIndexPath == path);
    return cell;
}

std::optional<double> AuctionLocationFilterController::tableViewHeightForHeaderInSection(ui::TableView&, std::size_t section) {
    // The first section has no title, so its header is given practically no height.
    return section == kAllLocationsSection ? 0.00001 : kRowHeight;
}

ui::Ref<ui::View> AuctionLocationFilterController::tableViewViewForHeaderInSection(ui::TableView& table, std::size_t section) {
    if (section == kAllLocationsSection || section >= areas().size())
        return ui::View::create();
    const double width = table.bounds().width();
    // The title starts 10 points in and is narrowed by the same amount, ending at the bar's right
    // edge. kRowHeight has to agree with the 40-point height makeSectionBar gives the bar.
    return makeSectionBar(width, areas()[section].title, {10, 0, width - 10, kRowHeight});
}

ui::Ref<ui::View> AuctionLocationFilterController::tableViewViewForFooterInSection(ui::TableView&, std::size_t) {
    return ui::View::create();
}

void AuctionLocationFilterController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    // Finishing tells the owner, which may let go of the page, and the table is still reloaded
    // afterwards. The base class protects the page only during its own call, so it is held here
    // until the end.
    auto protector = self();
    // Tapping the row that is already checked writes nothing and does not tell the owner.
    if (path.section < areas().size() && path.row < areas()[path.section].rows.size() &&
        (!m_curIndexPath || *m_curIndexPath != path)) {
        m_curIndexPath = path;
        const auto& row = areas()[path.section].rows[path.row];
        // A region writes its list of places and the other rows their names: "珠三角" gives
        // "广州,深圳,中山,珠海,佛山,东莞,惠州", "杭州" gives "杭州".
        const std::string value = path.section == kRegionSection ? row.second : row.first;
        const auto& request = searchRequest();
        // The all-locations row is stored as null, which clears the setting, so its title does not
        // reach the request as a place.
        if (!request || request->location() != value)
            filterSettings()->set("location", path.section == kAllLocationsSection ? fnd::Value() : fnd::Value(value));
        finishFilterSetting();
    }
    if (tableView())
        tableView()->reloadData();
}

}  // namespace zm
