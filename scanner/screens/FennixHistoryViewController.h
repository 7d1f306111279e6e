/*
 * Declares a screen that is its own table source, table delegate and sheet delegate, and that also
 * serves as the link opener for the shared detail code. A tap goes from the table to that code,
 * which either opens a page itself or calls back through openExternalURL(). The link then waits in
 * the screen until the sheet is answered.
 */
#pragma once
// The scan history, newest first: tapping a row opens its record's page; "清空" empties it after a
// confirmation. An untrusted link asks before it opens. Records come from the scanner's history cache.

#include "scanner/screens/FennixResultDetail.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <string>

namespace zm {

class ZMMemoryCache;

class FennixHistoryViewController : public ui::ViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ui::ActionSheetDelegate,
                                    public FennixExternalLinkOpener {
public:
    friend struct ui::Access;
    // Has to differ from kUntrustedLinkSheetTag, because one handler serves both sheets and goes
    // by the tag alone.
    static constexpr int kClearSheetTag = 100;
    static ui::Ref<FennixHistoryViewController> create() { return ui::makeRef<FennixHistoryViewController>(); }
    std::string className() const { return "FennixHistoryViewController"; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // Call after each change to the cache's contents, and not before viewDidLoad() has made the
    // button and the picture.
    void checkEmpty();
    void clearHistory();
    void openExternalURL(const std::string& link) override;
    void back();

    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;

    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const ui::Ref<ui::BarButtonItem>& clearBtn() const { return m_clearBtn; }
    const ui::Ref<ui::ImageView>& emptyImageView() const { return m_emptyImageView; }
    const std::string& urlString() const { return m_urlString; }

protected:
    FennixHistoryViewController() = default;

private:
    // Turns a table row, newest at 0, into its cached record.
    rt::Ref<FennixResult> recordAtRow(std::size_t row) const;

    // Null until viewDidLoad().
    rt::Ref<ZMMemoryCache> m_memoryCache;
    // The link last put to the user; opened only once its sheet is confirmed.
    std::string m_urlString;
    ui::Ref<ui::BarButtonItem> m_clearBtn;
    ui::Ref<ui::ImageView> m_emptyImageView;
    ui::Ref<ui::TableView> m_tableView;
};

}  // namespace zm
