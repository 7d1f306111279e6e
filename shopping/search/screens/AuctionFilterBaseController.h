#pragma once
// The base of the filter pages shown in the results' popover (sort order, filter, price, location): the
// search request being narrowed and a dictionary of pending changes by setting name (a null value clears
// the setting). Finishing applies the changes to the request and tells the owner; a page pushed from
// another shares its settings and has no owner, so its changes wait for the first page's finish. Only the
// request's filter settings (RYXSearchRequest::isFilterName) are applied; other names are logged and
// ignored. Also the pages' shared look (white titles on the dark popover, the check mark) and the small
// one-section list data source.

#include "platform/foundation/Value.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

#include <optional>
#include <string>
#include <vector>

namespace zm {

class AuctionFilterBaseController;
class RYXSearchRequest;

// The owner of a filter page.
class AuctionFilterDelegate {
public:
    virtual ~AuctionFilterDelegate() = default;
    virtual void searchFilterFinishedSetting(AuctionFilterBaseController& page) = 0;
};

// A popover page whose needed height can change (the category filter, the filter page).
class PopoverViewRectChanged {
public:
    virtual ~PopoverViewRectChanged() = default;
    virtual void heightChangedTobe(ui::ViewController& page) = 0;
};

// A page of the results' popover: a clear table on the dark popover, sized to its content.
class FilterPopoverPage : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    friend struct ui::Access;
    static constexpr double kTitleFontSize = 16;
    ~FilterPopoverPage() override;
    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }
    void loadView() override;
    // The height the content needs: the rows and the headers the page answers (through its own data
    // source and delegate), the table's footer view and the navigation bar.
    virtual double heightOfControllerView();

    // The shared look: no selection highlight, white 16-point titles on a clear background, optionally a
    // faint line along the top.
    static void styleFilterCell(ui::TableViewCell& cell, bool topLine);
    // The check mark of a single-choice list, on or off.
    static void setCellChecked(ui::TableViewCell& cell, bool checked);
    // A 40-point section bar: a dark translucent gradient, the title in grey and a line along the bottom.
    static ui::Ref<ui::View> makeSectionBar(double width, const std::string& title, gfx::Rect titleFrame);

protected:
    explicit FilterPopoverPage(ui::TableViewStyle style) : m_style(style) {}
    ui::TableViewStyle m_style;

private:
    ui::Ref<ui::TableView> m_tableView;
};

class AuctionFilterBaseController : public FilterPopoverPage {
public:
    friend struct ui::Access;

    const rt::Ref<RYXSearchRequest>& searchRequest() const { return m_searchRequest; }
    void setSearchRequest(rt::Ref<RYXSearchRequest> request) { m_searchRequest = std::move(request); }
    // Shared with the pages pushed from this one.
    const std::shared_ptr<fnd::Dictionary>& filterSettings() const { return m_filterSettings; }
    void setFilterSettings(std::shared_ptr<fnd::Dictionary> settings) { m_filterSettings = std::move(settings); }
    bool hasOptionChanged() const { return m_hasOptionChanged; }
    void setDelegate(ui::Weak<AuctionFilterDelegate> delegate) { m_delegate = std::move(delegate); }
    bool hasDelegate() const { return !m_delegate.expired(); }

    // The pending value, else the request's; null for a pending clear or no value.
    fnd::Value objectForKey(const std::string& key) const;
    std::optional<std::string> stringForKey(const std::string& key) const;
    // The integer value, -1 without a value.
    std::int64_t intValueForKey(const std::string& key) const;
    // The truth value, false without a value.
    bool boolValueForKey(const std::string& key) const;
    // Whether the request carries none of the page's narrowing; no in the base.
    virtual bool isDefaultSetting() const { return false; }
    // Marks a change when settings are pending; with an owner, applies them and tells it.
    virtual void finishFilterSetting();
    virtual void resetFilterOptions();

protected:
    explicit AuctionFilterBaseController(ui::TableViewStyle style);

private:
    rt::Ref<RYXSearchRequest> m_searchRequest;
    std::shared_ptr<fnd::Dictionary> m_filterSettings;
    bool m_hasOptionChanged = false;
    ui::Weak<AuctionFilterDelegate> m_delegate;
};

// A one-section list of texts after an empty spacer row; choosing a row does nothing.
class AuctionFilterListDataSource : public ui::TableViewDataSource {
public:
    const std::vector<std::string>& data() const { return m_data; }
    void setData(std::vector<std::string> data) { m_data = std::move(data); }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return m_data.size() + 1; }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

private:
    std::vector<std::string> m_data;
};

// The navigation stack a filter page shows in inside a popover: the shopping client's stack with the bar
// back in the system look, tinted dark (red 0.239, green 0.243, blue 0.251 at the alpha) over the filter
// bar's picture, on a dark translucent backdrop; the delegate hears of its pushes and pops.
ui::Ref<ui::NavigationController> makeFilterPopoverStack(const ui::Ref<ui::ViewController>& root,
                                                         const std::shared_ptr<ui::NavigationControllerDelegate>& delegate,
                                                         double barAlpha = 0.9);

}  // namespace zm
