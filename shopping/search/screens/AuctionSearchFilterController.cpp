/*
 * Lets the user narrow a search by sort order, two switches and a price range. On the filter page
 * an edit first goes into filterSettings under a string key; finishFilterSetting then carries
 * order and switches into the request, puts changed prices into the settings and lets the base
 * class finish. Until that point the request keeps its old values, and the price field is refilled
 * from it whenever the table reloads. The stand-alone price page has no such step: it writes its
 * two bounds to the settings when it leaves the screen.
 */
#include "shopping/search/screens/AuctionSearchFilterController.h"

#include "shopping/search/screens/AuctionOrderFilterController.h"

#include "core/ZMUserTrack.h"
#include "models/RYXSearchRequest.h"
#include "shell/navigation/ZMBarButtonItem.h"

#include "platform/foundation/NumberParsing.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace zm {
namespace {

// These titles are more than labels: the table code compares them to decide what a row is, and
// uses them as cell reuse identifiers, so each kind of row keeps its own cells.
constexpr const char* kSortRow = "排序";
constexpr const char* kMallRow = "帕沃物品";
constexpr const char* kFreeShippingRow = "免运费";
constexpr const char* kPriceRow = "价格区间";
constexpr const char* kItemSearchPage = "Page_SearchItemList";
constexpr const char* kShopPage = "Page_Shop";

// Empty text counts as 0, the same value that isDefaultSetting takes for an unset bound.
std::int64_t priceOfText(const std::string& text) { return text.empty() ? 0 : fnd::prefixInteger(text); }

}  // namespace

// --- the price field ---

ui::Ref<ZMPriceTextField> ZMPriceTextField::initWithFrame(gfx::Rect frame) {
    auto field = ui::makeRef<ZMPriceTextField>(frame);
    field->build();
    return field;
}

void ZMPriceTextField::build() {
    const double w = bounds().width(), h = bounds().height();
    setBackgroundColor(gfx::Color::whiteColor());
    layer().cornerRadius = 6;
    const auto side = [](gfx::Rect frame, const char* placeholder, unsigned resizing) {
        auto field = ui::TextField::create(frame);
        field->setAutoresizingMask(resizing);
        field->setKeyboardType(ui::KeyboardType::NumberPad);
        field->setPlaceholder(placeholder);
        field->setBackgroundColor(gfx::Color::clear());
        return field;
    };
    // In a field 140 wide and 30 high, the low side spans 5 to 69, the divider 69 to 71 and the
    // high side 73 to 137, all 20 high.
    m_leftTextField = side({5, 5, w / 2 - 6, h - 10}, "低", ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_rightTextField = side({w / 2 + 3, 5, w / 2 - 6, h - 10}, "高",
                            ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_rightTextField->setTextAlignment(ui::TextAlignment::Right);
    m_segmentView = ui::View::create({w / 2 - 1, 5, 2, h - 10});
    m_segmentView->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleHeight);
    m_segmentView->setBackgroundColor(gfx::Color::white(221 / 255.0));
    addSubview(m_leftTextField);
    addSubview(m_segmentView);
    addSubview(m_rightTextField);
}

void ZMPriceTextField::setValueForSide(const std::string& value, int side) {
    (side == kLow ? m_leftTextField : m_rightTextField)->setText(value);
    // Checked after each single write, so filling a new field with "0" and "0" empties it on the
    // second call, while "0" and "50" both stay as they are.
    if (m_leftTextField->text() == "0" && m_rightTextField->text() == "0") {
        m_leftTextField->setText("");
        m_rightTextField->setText("");
    }
}

std::string ZMPriceTextField::valueOfSide(int side) const {
    // Returns the raw text, which may be empty; a side other than kLow reads the high field.
    return (side == kLow ? m_leftTextField : m_rightTextField)->text();
}

bool ZMPriceTextField::resignFirstResponder() {
    // The keyboard belongs to one of the inner fields and not to this view, so both are asked to
    // give it up.
    m_leftTextField->resignFirstResponder();
    m_rightTextField->resignFirstResponder();
    return true;
}

// --- the filter page ---

AuctionSearchFilterController::AuctionSearchFilterController(int type, ui::TableViewStyle style)
    : AuctionFilterBaseController(style), m_filterType(type) {
    // Row 1 is the price in the shop list but the mall switch in the other one, so rows have to be
    // told apart by title and not by number. A type other than kShopFilter gets the four-row list.
    m_filters = type == kShopFilter ? std::vector<std::string>{kSortRow, kPriceRow}
                                    : std::vector<std::string>{kSortRow, kMallRow, kFreeShippingRow, kPriceRow};
}

ui::Ref<AuctionSearchFilterController> AuctionSearchFilterController::initWithFilterTypeStyle(int type,
                                                                                             ui::TableViewStyle style) {
    auto page = ui::makeRef<AuctionSearchFilterController>(type, style);
    page->setTitle("筛选");
    // The page owns its navigation item and so the button; a strong pointer in the button's
    // closure would close a cycle and keep the page alive for good.
    std::weak_ptr<AuctionSearchFilterController> weak = page;
    page->navigationItem()->setRightBarButtonItem(ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetAction(
        "完成", ui::BarButtonItemStyle::Done, [weak] {
            if (auto self = weak.lock())
                self->finishFilterSetting();
        }));
    return page;
}

void AuctionSearchFilterController::viewDidLoad() {
    AuctionFilterBaseController::viewDidLoad();
    tableView()->setScrollEnabled(false);
    tableView()->setSeparatorColor(gfx::Color::rgba(42 / 255.0, 42 / 255.0, 42 / 255.0, 0.85));
}

void AuctionSearchFilterController::viewWillAppear(bool animated) {
    AuctionFilterBaseController::viewWillAppear(animated);
    // Rebuilds the rows on each return, so an order picked on the sort page shows up in the sort
    // row. The same pass refills the price field from the request.
    tableView()->reloadData();
}

void AuctionSearchFilterController::viewDidAppear(bool animated) {
    AuctionFilterBaseController::viewDidAppear(animated);
    tableView()->reloadData();
}

void AuctionSearchFilterController::viewWillDisappear(bool animated) {
    AuctionFilterBaseController::viewWillDisappear(animated);
    // The price field is null until the price row has been built for the first time.
    if (m_priceTextField)
        m_priceTextField->resignFirstResponder();
}

ui::Ref<ui::TableViewCell> AuctionSearchFilterController::switchCell(ui::TableView& table, const std::string& title,
                                                                    int tag, const char* key) {
    // The title is the reuse identifier, so a reused cell already carries the right switch with
    // its tag and target, and both are set just once per cell.
    auto cell = table.dequeueReusableCellWithIdentifier(title);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, title);
        auto toggle = ui::Switch::create({0, 0, 79, 27});
        toggle->setTag(tag);
        toggle->addTarget(std::static_pointer_cast<AuctionSearchFilterController>(self()),
                          &AuctionSearchFilterController::switchValueChanged, ui::ControlEventValueChanged);
        cell->setAccessoryView(toggle);
    }
    styleFilterCell(*cell, true);
    cell->textLabel()->setText(title);
    // Read again on each pass, since a reused cell still has the switch position of its last use.
    const bool on = boolValueForKey(key);
    std::static_pointer_cast<ui::Switch>(cell->accessoryView())->setOn(on);
    (tag == kMallSwitchTag ? m_isMall : m_isFreeShipping) = on;
    return cell;
}

ui::Ref<ui::TableViewCell> AuctionSearchFilterController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                        const ui::IndexPath& path) {
    // A row past the end gets an empty title, matches none of the three tests below and is built
    // like the sort row.
    const std::string title = path.row < m_filters.size() ? m_filters[path.row] : "";
    if (title == kMallRow)
        return switchCell(table, title, kMallSwitchTag, "isMall");
    if (title == kFreeShippingRow)
        return switchCell(table, title, kFreeShippingSwitchTag, "isFreeShipping");
    if (title == kPriceRow) {
        auto cell = table.dequeueReusableCellWithIdentifier(title);
        if (!cell)
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, title);
        styleFilterCell(*cell, true);
        cell->textLabel()->setText(title);
        // One field serves all reloads and belongs to the page rather than the cell, so
        // finishFilterSetting can read it without looking up a row.
        if (!m_priceTextField)
            m_priceTextField = ZMPriceTextField::initWithFrame({0, 0, 140, 30});
        // Refilled from the request: input not yet applied is dropped.
        if (const auto& request = searchRequest()) {
            // A request without bounds writes "0" twice here, which setValueForSide turns into two
            // empty sides.
            m_priceTextField->setValueForSide(std::to_string(request->startPrice()), ZMPriceTextField::kLow);
            m_priceTextField->setValueForSide(std::to_string(request->endPrice()), ZMPriceTextField::kHigh);
        }
        cell->setAccessoryView(m_priceTextField);
        return cell;
    }
    // What remains is the sort row, the only one in Value1 style, because it needs the detail
    // label for the current order.
    auto cell = table.dequeueReusableCellWithIdentifier(kSortRow);
    if (!cell)
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, kSortRow);
    styleFilterCell(*cell, false);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->textLabel()->setText(title);
    // Uses the same lookup that finishFilterSetting copies into the request, so the row names the
    // order that finishing would apply.
    cell->detailTextLabel()->setText(AuctionOrderFilterController::titleForOrder(intValueForKey("orderBy")));
    cell->detailTextLabel()->setTextColor(gfx::Color::rgb255(166, 171, 181));
    cell->detailTextLabel()->setBackgroundColor(gfx::Color::clear());
    return cell;
}

void AuctionSearchFilterController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    // Only the sort row leads anywhere; a tap on another row just puts the keyboard away and
    // clears the selection.
    if (path.row < m_filters.size() && m_filters[path.row] == kSortRow) {
        const bool items = m_filterType == kItemSearchFilter;
        (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(items ? kItemSearchPage : kShopPage),
                                                   items ? "Page_SearchItemList_Button-Sort" : "Page_Shop_Button-Sort");
        auto sort = AuctionOrderFilterController::initWithFilterType(m_filterType, m_style);
        // Request and settings are handed over before the push, so the sort page has both by the
        // time its view loads.
        sort->setSearchRequest(searchRequest());
        sort->setFilterSettings(filterSettings());
        if (auto* navigation = navigationController())
            navigation->pushViewController(sort, true);
    }
    if (m_priceTextField)
        m_priceTextField->resignFirstResponder();
    table.deselectRowAtIndexPath(path, true);
}

void AuctionSearchFilterController::switchValueChanged(ui::Control& control) {
    const bool on = static_cast<ui::Switch&>(control).isOn();
    const bool items = m_filterType == kItemSearchFilter;
    switch (control.tag()) {
        case kMallSwitchTag:
            m_isMall = on;
            // Only the settings change here, not the request, so leaving without finishing does
            // not apply the switch. The member beside it backs the isMall accessor;
            // finishFilterSetting reads the setting instead.
            filterSettings()->set("isMall", fnd::Value(on));
            if (items)
                (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(kItemSearchPage), "Page_SearchItemList_Button-Palvo");
            break;
        case kFreeShippingSwitchTag:
            m_isFreeShipping = on;
            filterSettings()->set("isFreeShipping", fnd::Value(on));
            if (items)
                (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(kItemSearchPage),
                                                           "Page_SearchItemList_Button-Freefreight");
            break;
        // A control with another tag changes nothing.
        default: break;
    }
}

void AuctionSearchFilterController::finishFilterSetting() {
    // Keeps the page alive to the end of the method, because the owner told by the base class may
    // let go of it while m_priceTextField is still needed below.
    auto protector = self();
    if (const auto& request = searchRequest()) {
        request->setOrderBy(static_cast<std::int32_t>(intValueForKey("orderBy")));
        request->setIsMall(boolValueForKey("isMall"));
        request->setIsFreeShipping(boolValueForKey("isFreeShipping"));
        bool priceChanged = false;
        // If the price row was never built there is nothing to read, and the bounds stay as they
        // are.
        if (m_priceTextField) {
            const std::int64_t low = priceOfText(m_priceTextField->valueOfSide(ZMPriceTextField::kLow));
            const std::int64_t high = priceOfText(m_priceTextField->valueOfSide(ZMPriceTextField::kHigh));
            // Compared as numbers against the request, so an empty field and a bound of 0 count as
            // equal. With a request at 0, typing 50 stores 50 and marks a change; leaving the
            // field empty stores nothing.
            if (static_cast<std::int64_t>(request->startPrice()) != low) {
                filterSettings()->set("startPrice", fnd::Value(low));
                priceChanged = true;
            }
            if (static_cast<std::int64_t>(request->endPrice()) != high) {
                filterSettings()->set("endPrice", fnd::Value(high));
                priceChanged = true;
            }
        }
        // Reported once per finish, even when both bounds changed.
        if (priceChanged && m_filterType == kItemSearchFilter)
            (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(kItemSearchPage), "Page_SearchItemList_Button-Price");
    }
    // Has to follow the price writes: order and switches are already in the request, but new
    // prices are so far only in filterSettings.
    AuctionFilterBaseController::finishFilterSetting();
    if (m_priceTextField)
        m_priceTextField->resignFirstResponder();
}

bool AuctionSearchFilterController::isDefaultSetting() const {
    // Judges the request, so switches flipped but not yet finished do not count. Without a request
    // the filter passes as default.
    const auto& request = searchRequest();
    if (!request)
        return true;
    const bool plain = request->orderBy() == 0 && request->startPrice() == 0 && request->endPrice() == 0;
    // The shop page has no switches, so their flags in the request are left out of its answer. An
    // unknown type is never default.
    switch (m_filterType) {
        case kShopFilter: return plain;
        case kItemSearchFilter: return plain && !request->isMall() && !request->isFreeShipping();
        default: return false;
    }
}

double AuctionSearchFilterController::heightOfControllerView() {
    auto* navigation = navigationController();
    if (!navigation || navigation->topViewController().get() == this)
        return AuctionFilterBaseController::heightOfControllerView();
    // The sort page is pushed onto the same stack, so while it is on top its own height is the one
    // that counts.
    if (auto sort = std::dynamic_pointer_cast<AuctionOrderFilterController>(navigation->topViewController()))
        return sort->heightOfControllerView();
    return 0;
}

// --- the stand-alone price page ---

ui::Ref<AuctionPriceFilterController> AuctionPriceFilterController::initWithStyle(ui::TableViewStyle style) {
    auto page = ui::makeRef<AuctionPriceFilterController>(style);
    page->setTitle("价格区间");
    return page;
}

ui::Ref<ui::TextField> AuctionPriceFilterController::createPriceField(int tag, const char* key) {
    auto field = ui::TextField::create({150, 0, 150, 31});
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field->setContentVerticalAlignment(ui::ControlContentVerticalAlignment::Center);
    field->setTextAlignment(ui::TextAlignment::Right);
    auto unit = ui::Label::create({0, 2, 20, 18});
    unit->setText("元");
    unit->setTextColor(gfx::Color::gray());
    unit->setTextAlignment(ui::TextAlignment::Right);
    unit->setBackgroundColor(gfx::Color::clear());
    field->setRightView(unit);
    field->setRightViewMode(ui::TextFieldViewMode::Always);
    field->setKeyboardType(ui::KeyboardType::NumberPad);
    field->setReturnKeyType(ui::ReturnKeyType::Done);
    field->setDelegate(selfAs<ui::TextFieldDelegate>(this));
    field->setTag(tag);
    // A bound of 0 is shown as an empty field with its placeholderless box rather than as "0";
    // saveFields reads the empty text back as 0.
    const std::int64_t price = objectForKey(key).intValue();
    field->setText(price > 0 ? std::to_string(price) : "");
    return field;
}

void AuctionPriceFilterController::viewDidLoad() {
    AuctionFilterBaseController::viewDidLoad();
    // The fields must exist before a row is built or viewWillAppear runs, as both use them without
    // a null check.
    m_startPriceField = createPriceField(kStartPriceTag, "startPrice");
    m_endPriceField = createPriceField(kEndPriceTag, "endPrice");
}

ui::Ref<ui::TableViewCell> AuctionPriceFilterController::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                       const ui::IndexPath& path) {
    // Cells are made new each time, while the fields belong to the page and move into the newest
    // cell, so typed text survives a reload.
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->textLabel()->setText(path.row == 0 ? "最低价格" : "最高价格");
    const auto& field = path.row == 0 ? m_startPriceField : m_endPriceField;
    // The field takes what the row has left beyond 150: a content width of 300 gives 150, and one
    // of 120 gives 0 instead of a negative width.
    field->setFrame({150, 0, std::max(0.0, cell->contentView()->bounds().width() - 150), 31});
    cell->setAccessoryView(field);
    return cell;
}

void AuctionPriceFilterController::viewWillAppear(bool animated) {
    AuctionFilterBaseController::viewWillAppear(animated);
    tableView()->reloadData();
    if (m_startPriceField->text().empty() && !m_endPriceField->text().empty())
        m_endPriceField->becomeFirstResponder();
    else
        m_startPriceField->becomeFirstResponder();
}

std::optional<bool> AuctionPriceFilterController::textFieldShouldReturn(ui::TextField&) {
    // Both fields are checked whichever one sent the return key, and only the first problem is
    // reported. Equal bounds pass: 50 and 50 is accepted, 50 and 40 is refused.
    const std::string low = m_startPriceField->text(), high = m_endPriceField->text();
    std::string message;
    if (low.empty())
        message = "请输入最低价格";
    else if (high.empty())
        message = "请输入最高价格";
    else if (priceOfText(high) < priceOfText(low))
        message = "最高价格要大于最低价格,否则最高价格使用最低价格";
    if (!message.empty()) {
        m_alert = ui::AlertView::create("提示", message, selfAs<ui::AlertViewDelegate>(this), std::string("确定"));
        m_alert->show();
        // Refusing leaves the focus where it is, so the user can correct the value once the alert
        // is gone.
        return false;
    }
    m_startPriceField->resignFirstResponder();
    m_endPriceField->resignFirstResponder();
    return true;
}

void AuctionPriceFilterController::viewWillDisappear(bool animated) {
    AuctionFilterBaseController::viewWillDisappear(animated);
    // Runs on any way off the page, also when the return key was never pressed, so the checks in
    // textFieldShouldReturn may not have happened. saveFields therefore orders the bounds itself.
    saveFields();
}

void AuctionPriceFilterController::saveFields() {
    const std::int64_t low = priceOfText(m_startPriceField->text());
    const std::int64_t high = priceOfText(m_endPriceField->text());
    filterSettings()->set("startPrice", fnd::Value(low));
    // Low 50 with high 30 is stored as 50 to 50, and low 0 with high 80 as 0 to 80. An empty high
    // field counts as 0 and so also takes the low value.
    filterSettings()->set("endPrice", fnd::Value(low < high ? high : low));
}

}  // namespace zm
