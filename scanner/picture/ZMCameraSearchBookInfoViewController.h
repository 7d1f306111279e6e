/*
 * Declares a page built around one table, for which the controller is both data source and
 * delegate. The screen that opens it creates it, hands over the chosen item with setBookItem and
 * then pushes it, so the item is in place before the view loads. Loading is split into two
 * independent requests, each with its own token and its own pair of methods for answer and
 * failure, and both pairs fit the one helper get. The public accessors are read-only views of that
 * state for whoever displays or inspects the page.
 */
#pragma once
// What the book-cover service knows of one found book: a top row with the cover, title, author,
// publisher, year and the marketplace price, and menu rows for the introductions, the sellers ("购买")
// and sharing. The top row opens the book's detail rows. Loaded with one GET; the sellers with another
// on the first "购买" (a later tap before the answer supersedes the running one).

#include "scanner/picture/BookCoverAnswers.h"
#include "scanner/picture/ZMCameraSearchItem.h"

#include "platform/net/HttpQueue.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class HTTPImageView;
class HUDActivityView;

class ZMCameraSearchBookInfoViewController : public ui::ViewController,
                                             public ui::TableViewDataSource,
                                             public ui::TableViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kTitle = "图书信息";
    static constexpr const char* kLoadingText = "正在加载";
    static constexpr const char* kTimeoutText = "加载超时";
    static constexpr const char* kNoBookText = "暂时没有该图书的信息";
    static constexpr const char* kNoSellerMessage = "对不起，该宝贝暂时没有卖家信息";
    static constexpr const char* kMenuCellIdentifier = "ZMCameraSearchBookNamdAndPicInfoCell";
    static constexpr double kTopRowHeight = 199;
    static constexpr double kMenuRowHeight = 50;

    // The constructor is protected, so outside code gets an instance through here and it is held
    // by a ui::Ref from the start.
    static ui::Ref<ZMCameraSearchBookInfoViewController> create() {
        return ui::makeRef<ZMCameraSearchBookInfoViewController>();
    }
    static void describeClass(rt::ClassDescription<ZMCameraSearchBookInfoViewController>&) {}
    ~ZMCameraSearchBookInfoViewController() override;

    const ZMCameraSearchItemRef& bookItem() const { return m_bookItem; }
    // Only stores the item and starts no request, so it has to be called before the page is shown.
    // The item is shared with the search result list it came from and is const, so neither side
    // can change it for the other.
    void setBookItem(ZMCameraSearchItemRef item) { m_bookItem = std::move(item); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

    void back();
    void detailBack();
    // Fills the top row from the book and reloads the table.
    void showBookInfo();
    void showSellers();

    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    // The height depends on the row alone and the section is ignored. A table with the top row and
    // four menu rows is 199 + 4 * 50 = 399 points high.
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
        return path.row == 0 ? kTopRowHeight : kMenuRowHeight;
    }
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    // --- state, for what shows it ---
    bool isDownloading() const { return m_isDownloading; }
    bool isAuctionListFinish() const { return m_isAuctionListFinish; }
    // Empty as constructed, which is different from a book with blank fields, so test it before
    // reading through it.
    const std::optional<ZMCameraSearchBookInfoItem>& bookInfo() const { return m_bookInfo; }
    const std::vector<std::string>& names() const { return m_names; }
    const std::vector<std::string>& values() const { return m_values; }
    const std::vector<std::pair<std::string, std::string>>& needShowItems() const { return m_needShowItems; }
    // Hands out a reference into the controller, as the other accessors do; copy the list if it
    // must outlive the page or a change of its contents.
    const std::vector<rt::Ref<ZMItem>>& auctions() const { return m_auctions; }
    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const ui::Ref<ui::TableViewCell>& nameAndPicCell() const { return m_nameAndPicCell; }
    const ui::Ref<ui::Label>& bookNameLabel() const { return m_bookNameLabel; }
    const ui::Ref<ui::Label>& authorLabel() const { return m_authorLabel; }
    const ui::Ref<ui::Label>& publisherLabel() const { return m_publisherLabel; }
    const ui::Ref<ui::Label>& publishTimeLabel() const { return m_publishTimeLabel; }
    const ui::Ref<ui::Label>& zmPriceLabel() const { return m_zmPriceLabel; }
    const ui::Ref<HTTPImageView>& bookPicImage() const { return m_bookPicImage; }
    const ui::Ref<HUDActivityView>& loadingView() const { return m_loadingView; }
    // The box of "加载超时" or "暂时没有该图书的信息", while shown.
    const ui::Ref<ui::View>& messageBox() const { return m_messageBox; }

protected:
    ZMCameraSearchBookInfoViewController() = default;

private:
    void buildTopCell();
    void requestBook();
    void requestSellers();
    void bookAnswered(const net::HttpResponse& response);
    void bookFailed();
    void sellersAnswered(const net::HttpResponse& response);
    void sellersFailed();
    void showMessageBox(const char* text);
    // Takes the two handlers as pointers to members of this class. bookAnswered with bookFailed
    // and sellersAnswered with sellersFailed match the two pointer types, so one helper can serve
    // both requests.
    net::HttpToken get(const std::string& query, void (ZMCameraSearchBookInfoViewController::*finished)(const net::HttpResponse&),
                       void (ZMCameraSearchBookInfoViewController::*failed)());

    bool m_isDownloading = false;
    ZMCameraSearchItemRef m_bookItem;
    std::optional<ZMCameraSearchBookInfoItem> m_bookInfo;
    // Both tokens start at 0, the value that stands for no request; they are separate so that one
    // request can be replaced or cancelled without touching the other.
    net::HttpToken m_httpReqForBookInfo = 0;
    net::HttpToken m_httpReqForBookSeller = 0;
    ui::Ref<ui::TableView> m_tableView;
    ui::Ref<ui::TableViewCell> m_nameAndPicCell;
    ui::Ref<ui::Label> m_bookNameLabel;
    ui::Ref<ui::Label> m_publisherLabel;
    ui::Ref<ui::Label> m_authorLabel;
    ui::Ref<ui::Label> m_publishTimeLabel;
    ui::Ref<ui::Label> m_zmPriceLabel;
    ui::Ref<HTTPImageView> m_bookPicImage;
    std::vector<std::string> m_names;
    std::vector<std::string> m_values;
    // Held weakly, so this page does not keep the detail screen alive; it has to be locked and
    // tested before use.
    ui::Weak<ui::ViewController> m_detailInfoController;
    bool m_isAuctionListFinish = false;
    std::vector<rt::Ref<ZMItem>> m_auctions;
    ui::Ref<HUDActivityView> m_loadingView;
    ui::Ref<ui::View> m_messageBox;
    std::string m_authorIntro;
    std::string m_bookIntro;
    std::vector<std::pair<std::string, std::string>> m_needShowItems;
};

}  // namespace zm
