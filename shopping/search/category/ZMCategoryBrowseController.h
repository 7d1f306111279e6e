#pragma once
// The category browser: a table of a category layout downloaded from its source address (through the
// HTTP client's download cache), shown at once from the layout cache file while the download runs. Top-level
// "section" items head a section of their children; every other item is a row of its own, drawn as a tile.
// A failed download is retried as configured, then falls back to the given categories, then (only while the
// browser is visible and shows nothing) offers to leave. The class operation controllerForItem turns any
// category item into the screen it opens (stroll around, an item list, a named screen the router may make,
// the next level, a routed address, a category search or the drill-down); items that need a login open after
// it. Main thread only.

#include "shopping/search/category/ZMCategoryItemView.h"

#include "core/ZMUserTrack.h"
#include "shell/navigation/ZMLeftCancelViewController.h"
#include "shell/router/ZMURLRecognizeHelper.h"

#include "platform/net/HttpQueue.h"
#include "platform/ui/AlertView.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zm {

class LoginContinuation;

class ZMCategoryBrowseController : public ZMLeftCancelTableViewController,
                                   public ZMCategoryItemViewDelegate,
                                   public ui::AlertViewDelegate,
                                   public URLConfigurable,
                                   public ZMUserTrackData {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "ZMCategoryBrowseController";
    static constexpr const char* kDefaultTitle = "类目浏览";
    static constexpr const char* kBackTitle = "返回";
    static constexpr const char* kCellIdentifier = "Cell";
    static constexpr int kFailureAlertTag = 1000;
    static constexpr double kRetryDelay = 5;
    // What a link or a layout may ask of the browser: a few retries, a layout of at most kMaxLayoutBytes
    // (the answer is refused beyond), and a layout cache among the newest kMaxLayoutFiles of the program's
    // own folder.
    static constexpr std::uint32_t kMaxRetryCount = 5;
    static constexpr std::size_t kMaxLayoutBytes = 1024 * 1024;
    static constexpr std::size_t kMaxLayoutFiles = 16;
    static constexpr const char* kLayoutFolder = "CategoryLayouts";
    static constexpr const char* kUnsupportedScreenFormat = "对不起，您的版本暂不支持“%@”，请升级到最新版本";

    static ui::Ref<ZMCategoryBrowseController> create();
    static void describeClass(rt::ClassDescription<ZMCategoryBrowseController>& d);
    ~ZMCategoryBrowseController() override;

    // --- configuration ---
    const std::string& sourceURL() const { return m_sourceURL; }
    void setSourceURL(std::string url) { m_sourceURL = std::move(url); }
    std::uint32_t retryCount() const { return m_retryCount; }
    void setRetryCount(std::uint32_t count) { m_retryCount = std::min(count, kMaxRetryCount); }
    // The name of the layout cache: it only names the cache, the file is the program's own (cacheFilePath).
    const std::string& cachDataPath() const { return m_cachDataPath; }
    void setCachDataPath(std::string name) { m_cachDataPath = std::move(name); }
    std::vector<std::string> urlConfigurableKeys() const override { return {"sourceURL", "retryCount", "cachDataPath"}; }
    std::vector<std::string> urlAddressKeys() const override { return {"sourceURL"}; }

    const std::optional<std::vector<rt::Ref<ZMCategoryItem>>>& categories() const { return m_categories; }
    void setCategories(std::optional<std::vector<rt::Ref<ZMCategoryItem>>> categories) { m_categories = std::move(categories); }
    const std::vector<rt::Ref<ZMCategoryItem>>& fallbackCategories() const { return m_fallbackCategories; }
    void setFallbackCategories(std::vector<rt::Ref<ZMCategoryItem>> categories) { m_fallbackCategories = std::move(categories); }
    ui::Ref<ui::NavigationController> targetNavigationController() const { return m_targetNavigationController.lock(); }
    void setTargetNavigationController(const ui::Ref<ui::NavigationController>& navigation) {
        m_targetNavigationController = navigation;
    }
    bool categoriesIsEmpty() const { return m_categoriesIsEmpty; }
    bool isViewShowing() const { return m_isViewShowing; }
    // The file of a layout cache name: named by the program (a hash of the name, which the file repeats) in
    // kLayoutFolder of the caches folder, whatever the name holds; none for an empty name.
    static std::optional<std::string> cacheFilePath(const std::string& name);

    // --- screen ---
    void loadData();
    void viewDidLoad() override;
    // A title given, even an empty one, keeps the default title away.
    void setTitle(std::string title) override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void navigationToItem(const rt::Ref<ZMCategoryItem>& item);
    void zmCategoryItemClicked(const rt::Ref<ZMCategoryItem>& item) override;
    // The item of a table position: the top-level item, or a section's child.
    rt::Ref<ZMCategoryItem> itemAtIndexPath(const ui::IndexPath& path) const;
    fnd::Value dataForUserTrack() const override;
    void alertViewWillDismissWithButtonIndex(ui::AlertView& alert, int index) override;

    // --- the screen an item opens ---
    static ui::Ref<ui::ViewController> controllerForItem(const rt::Ref<ZMCategoryItem>& item);
    // The same for callers that know the browser by name only ("controllerForItem:").
    fnd::Value controllerForItemValue(const fnd::Value& item);
    static ui::Ref<ui::ViewController> navigationToStrollAround(const ZMCategoryItem& item);
    static ui::Ref<ui::ViewController> navigationToAuctionList(const ZMCategoryItem& item);
    static ui::Ref<ui::ViewController> navigationToNextLevel(const ZMCategoryItem& item);
    static ui::Ref<ui::ViewController> navigationToURLTarget(const ZMCategoryItem& item);

    // --- table ---
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::size_t numberOfSections() const;
    std::size_t numberOfRowsInSection(std::size_t section) const;
    std::optional<std::string> titleForHeaderInSection(std::size_t section) const;
    ui::Ref<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path);

protected:
    ZMCategoryBrowseController();
    ui::Ref<ui::TableItemDataSource> createDataSource() override;

private:
    void requestFinished(const net::HttpResponse& response);
    void requestFailed(bool timedOut);
    void readCacheFile();
    void writeCacheFile(const fnd::Value& layout) const;
    void cancelRequest();
    void openItem(const rt::Ref<ZMCategoryItem>& item);
    void reloadTable();
    ui::Weak<ZMCategoryBrowseController> weakSelf();

    std::shared_ptr<net::HttpQueue> m_queue;
    net::HttpToken m_httpRequest = 0;
    std::string m_sourceURL;
    std::optional<std::vector<rt::Ref<ZMCategoryItem>>> m_categories;
    std::vector<rt::Ref<ZMCategoryItem>> m_fallbackCategories;
    std::uint32_t m_retryCount = 0;
    ui::Weak<ui::NavigationController> m_targetNavigationController;
    std::string m_cachDataPath;
    bool m_categoriesIsEmpty = true;
    bool m_isViewShowing = false;
    bool m_titleGiven = false;
    rt::Ref<LoginContinuation> m_pendingLogin;
};

}  // namespace zm
