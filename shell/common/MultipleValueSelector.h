#pragma once
// A pushed table screen on which the user picks one value out of a list, optionally grouped in titled
// sections, each value with an optional detail text. The opener fills the values or hands it a loader
// (MultipleValueSelectorDataSource, subclassed per kind of remote list: the delivery-address loader among
// them); the choice goes to the delegate's selector with the row's index path ({"section", "row"}). The
// caller pops the screen and moves the checkmark. Also the loading row many list screens append.

#include "shell/common/ActivityHUD.h"

#include "models/ZMCreateTradeNodeType.h"
#include "platform/foundation/Value.h"
#include "platform/ui/PageLoader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

#include <optional>
#include <string>
#include <vector>

namespace zm {

// The loading row many list screens append (PageLoader.h).
using ui::LoadingPromptTableViewCell;
using ui::dequeueReusableLoadingPromptCell;
using ui::kLoadingPromptCellIdentifier;

// The index path a selector report carries, and back.
fnd::Value indexPathValue(const ui::IndexPath& path);
std::optional<ui::IndexPath> indexPathFromValue(const fnd::Value& value);

class MultipleValueSelectorController;

// Loads the values of a selector. Subclasses start their request in loadDataSource (after the base) and
// end with loadDataSourceSuccess or loadDataSourceFailed.
class MultipleValueSelectorDataSource {
public:
    virtual ~MultipleValueSelectorDataSource() = default;
    std::optional<std::vector<std::string>> sections;
    fnd::Value data;        // strings, or arrays of strings per section
    fnd::Value detailData;  // the same shape, or null

    virtual void loadDataSource() { m_loading = true; }
    void loadDataSourceSuccess();
    void loadDataSourceFailed();
    bool isDataSourceLoadFinished() const { return m_finished; }
    bool isLoading() const { return m_loading; }
    // A failure text to show in place of the list (the address loader's error message); none means the
    // failure is reported by an alert.
    virtual std::optional<std::string> loadFailureText() const { return std::nullopt; }

    void setSelectController(std::weak_ptr<MultipleValueSelectorController> controller) {
        m_selectController = std::move(controller);
    }

protected:
    void setFinished(bool finished) { m_finished = finished; }

private:
  // Loading is over: the selector screen, while it lives, takes the loaded values.
  std::shared_ptr<MultipleValueSelectorController> endLoading();

  std::weak_ptr<MultipleValueSelectorController> m_selectController;
  bool m_finished = false;
  bool m_loading = false;
};

class MultipleValueSelectorController : public ui::ViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate {
public:
    friend struct ui::Access;
    static ui::Ref<MultipleValueSelectorController> create(ui::TableViewStyle style = ui::TableViewStyle::Plain,
                                                           std::shared_ptr<MultipleValueSelectorDataSource> loader = {});

    void setDelegate(std::weak_ptr<rt::Object> delegate) { m_delegate = std::move(delegate); }
    void setSelectDidFinishSelector(std::string selector) { m_selector = std::move(selector); }
    int cellStyle = 0;
    double rowHeight = 44;
    // Lines of a value row; any other value than 1 makes rows grow with their text.
    int numberOfRow = 1;
    bool needReloadData = false;
    std::optional<std::vector<std::string>> sections;
    fnd::Value data;
    fnd::Value detailData;
    // Order-form nodes parallel to the rows: a row whose cell feature is disabled cannot be chosen.
    std::vector<rt::Ref<ZMCreateTradeNodeType>> nodeArray;

    const std::optional<ui::IndexPath>& selectedRowIndexPath() const { return m_selectedRowIndexPath; }
    void setSelectedRowIndexPath(std::optional<ui::IndexPath> path);
    const std::shared_ptr<MultipleValueSelectorDataSource>& dataSource() const { return m_dataSource; }
    void setDataSource(std::shared_ptr<MultipleValueSelectorDataSource> loader);

    void showLoadingView(bool show);
    void showError(bool show, const std::string& text);
    // The loader's data arrived.
    void refreshDisplay();
    void dataSourceLoadFailed();

    ui::TableView& tableView();
    const ui::Ref<HUDActivityView>& loadingView() const { return m_loadingView; }
    const ui::Ref<ui::Label>& errorLabel() const { return m_errorLabel; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

protected:
    explicit MultipleValueSelectorController(ui::TableViewStyle style) : m_style(style) {}

private:
    // The value (or detail) text of a row; none when missing.
    std::optional<std::string> textAt(const fnd::Value& values, const ui::IndexPath& path) const;
    void startLoading();

    ui::TableViewStyle m_style;
    std::weak_ptr<rt::Object> m_delegate;
    std::string m_selector;
    std::optional<ui::IndexPath> m_selectedRowIndexPath;
    std::shared_ptr<MultipleValueSelectorDataSource> m_dataSource;
    ui::Ref<HUDActivityView> m_loadingView;
    ui::Ref<ui::Label> m_errorLabel;
};

}  // namespace zm
