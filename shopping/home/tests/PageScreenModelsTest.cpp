/*
 * Loads the page and data models straight from the test server's URLs, without a screen, and
 * checks the events they send and what stays in the URL cache. A page without a data URL is built
 * during its load, while one with a data URL keeps its raw content for later binding. Documents
 * that fail must not remain cached, since the next load would meet them again.
 */
#include "shopping/home/tests/PageScreenTestSupport.h"

#include "shopping/home/ZMPageScreenModels.h"

#include "platform/ui/URLCache.h"

namespace {

using zm::ZMPageDataModel;
using zm::ZMPageModel;

class PageScreenModelsTest : public hometest::PageSandboxTest {
protected:
    static bool cached(const std::string& url) { return ui::URLCache::shared()->hasDataForURL(url); }
};

TEST_F(PageScreenModelsTest, APageWithoutDataIsBuiltAtOnceAndOneWithDataIsKeptRaw) {
    auto plain = ZMPageModel::create(pageURL("plain"), zm::kDefaultPageExpirationAge);
    EXPECT_EQ(loadModel(*plain, ui::ModelCachePolicy(7)), std::vector<std::string>{"finish"});
    ASSERT_TRUE(plain->page());
    EXPECT_EQ(plain->page()->navigationTitle(), "专题");
    EXPECT_TRUE(plain->pageDataURL().empty());
    EXPECT_FALSE(plain->loadedFromCache());

    // A second model for the same URL finds what the first load stored, so this load depends on
    // the one before it.
    auto again = ZMPageModel::create(pageURL("plain"), zm::kDefaultPageExpirationAge);
    EXPECT_EQ(loadModel(*again, ui::ModelCachePolicy(7)), std::vector<std::string>{"finish"});
    EXPECT_TRUE(again->loadedFromCache());

    auto bound = ZMPageModel::create(pageURL("bound"), zm::kDefaultPageExpirationAge);
    EXPECT_EQ(loadModel(*bound, ui::ModelCachePolicy(7)), std::vector<std::string>{"finish"});
    // No page exists yet because its placeholders need the data. The content is kept so that it
    // can be bound later.
    EXPECT_FALSE(bound->page());
    EXPECT_EQ(bound->pageDataURL(), dataURL("bound"));
    EXPECT_TRUE(bound->pageContent().contains("ZMPageTable"));
}

TEST_F(PageScreenModelsTest, DocumentsThatDoNotReadFailAndLeaveTheCache) {
    struct Case {
        std::string url;
        bool data;
        const char* event;
    };
    // The first two pages and the data fail on their content, and the missing one fails in the
    // request, so its error keeps the request's domain and code.
    const Case cases[] = {
        {pageURL("broken"), false, "fail ZMPageError 0"},
        {pageURL("two_members"), false, "fail ZMPageError 0"},
        {pageURL("missing"), false, "fail ui.URLRequest 404"},
        {dataURL("broken"), true, "fail ZMPageDataError 0"},
    };
    for (const Case& c : cases) {
        rt::Ref<ui::Model> model;
        if (c.data)
            model = ZMPageDataModel::create(c.url, 60);
        else
            model = ZMPageModel::create(c.url, 60);
        EXPECT_EQ(loadModel(*model, ui::ModelCachePolicy(7)), std::vector<std::string>{c.event}) << c.url;
        EXPECT_FALSE(cached(c.url)) << c.url;
    }
}

TEST_F(PageScreenModelsTest, DataOfAnyJSONTypeIsKeptAndAgesWithItsExpiration) {
    auto data = ZMPageDataModel::create(dataURL("bound"), 60);
    EXPECT_FALSE(data->isOutdated());
    EXPECT_EQ(loadModel(*data, ui::ModelCachePolicy(7)), std::vector<std::string>{"finish"});
    EXPECT_EQ(data->pageData()["title"].stringValue(), "今日推荐");
    EXPECT_TRUE(cached(dataURL("bound")));
    EXPECT_FALSE(data->isOutdated());
    // The age limit is 60 seconds, so 61 is just past it.
    advance(61);
    EXPECT_TRUE(data->isOutdated());
}

}  // namespace
