// The sandbox as one world: every address of the sandbox that an answer names is served, and the home's
// entries (hot searches, categories, the category page) lead to content.

#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/net/HttpQueue.h"
#include "platform/testing/AppTest.h"
#include "sandbox/Catalogue.h"
#include "sandbox/HomeContainerEndpoint.h"
#include "sandbox/SandboxServer.h"
#include "sandbox/SearchPages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>

namespace {

// Addresses the fixtures name on purpose without content: a chat link that fails.
const std::set<std::string> kUnservedOnPurpose = {"/chat/links/failing.htm"};

// The one category the screens' tests find empty.
constexpr std::int64_t kEmptyCategory = 50042;

class SandboxWorldTest : public zmtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        useRepositoryBundle();
        auto server = zm::sandbox::startOnFreePorts(fnd::Settings::shared());
        ASSERT_TRUE(server.ok()) << server.error().describe();
        m_server = std::move(*server);
        m_queue = net::HttpQueue::named("SandboxWorldTest", 4, 20.0);
    }
    void TearDown() override {
        if (m_server)
            m_server->stop();
        AppTest::TearDown();
    }
    net::HttpResponse get(const std::string& address) {
        auto answer = m_queue->sendSynchronous(net::HttpRequest(address));
        EXPECT_TRUE(answer.ok()) << address;
        return answer.ok() ? *answer : net::HttpResponse{};
    }
    // The sandbox's own addresses in a text (JSON escapes undone).
    std::set<std::string> addressesIn(const std::string& text) const {
        const std::string unescaped = fnd::stringByReplacingOccurrencesOfString(text, "\\/", "/");
        const std::regex address("http://127\\.0\\.0\\.1:" + std::to_string(m_server->port()) + "[^\"'<> \\\\]*");
        std::set<std::string> found;
        for (auto it = std::sregex_iterator(unescaped.begin(), unescaped.end(), address); it != std::sregex_iterator(); ++it)
            found.insert(fnd::stringByReplacingOccurrencesOfString(it->str(), "&amp;", "&"));
        return found;
    }

    std::unique_ptr<zm::sandbox::SandboxServer> m_server;
    std::shared_ptr<net::HttpQueue> m_queue;
};

// Every "@host@" address of the scripted answers (order forms, banners, channels, chat messages, ...).
TEST_F(SandboxWorldTest, EveryAddressTheFixturesNameIsServed) {
    const std::regex marked("@host@(/[^\"\\\\ ]*)");
    std::set<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(zm::sandbox::defaultFixturesFolder())) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json")
            continue;
        const auto text = fnd::readFile(entry.path().string());
        ASSERT_TRUE(text.ok()) << entry.path();
        for (auto it = std::sregex_iterator(text->begin(), text->end(), marked); it != std::sregex_iterator(); ++it)
            paths.insert((*it)[1]);
    }
    ASSERT_GT(paths.size(), 40u);
    for (const std::string& path : paths) {
        if (kUnservedOnPurpose.contains(path))
            continue;
        EXPECT_EQ(get(m_server->baseUrl() + path).statusCode, 200) << path;
    }
}

// The computed answers a person meets first: the searches of the hot words, the category page, the category
// layouts and the home's channels name only addresses that are served, and each hot word and category finds
// items.
TEST_F(SandboxWorldTest, TheHomesEntriesLeadToContent) {
    const std::string base = m_server->baseUrl();
    std::set<std::string> named;
    const auto hot = fnd::Json::read(*fnd::readFile(
        fnd::Paths::join(zm::sandbox::defaultFixturesFolder(), "appservices/zezevo_hotsearch.json")));
    std::vector<std::string> words;
    for (const auto& entry : hot["words"]["data"]["searchList"].arrayValue())
        words.push_back(entry["key"].stringValue());
    ASSERT_FALSE(words.empty());
    for (const std::string& word : words) {
        const auto page = get(base + zm::sandbox::kWapSearchPath + "?q=" + fnd::percentEscapeQuery(word) + "&n=20");
        const auto answer = fnd::Json::read(page.text().value_or(""));
        EXPECT_GT(answer["totalResults"].intValue(), 0) << word;
        const auto found = addressesIn(page.text().value_or(""));
        EXPECT_FALSE(found.empty()) << word << ": the items' pictures";
        named.insert(found.begin(), found.end());
    }

    // The category page's layout lists every top category, each with its leaves and the number of their items
    // (an empty leaf left out).
    const auto source = get(base + zm::sandbox::kCategorySourcePath);
    ASSERT_EQ(source.statusCode, 200);
    const std::string page = source.text().value_or("");
    const fnd::Value layout = fnd::Json::read(page);
    ASSERT_TRUE(layout.isArray()) << page;
    auto catalogue = zm::sandbox::Catalogue::shared(zm::sandbox::defaultFixturesFolder());
    ASSERT_TRUE(catalogue.ok());
    std::map<std::string, std::string> listed;  // category id: its parent's id, or its count of items for a leaf
    for (const auto& top : layout.at(0)["children"].arrayValue()) {
        listed[top["catid"].stringValue()] = "top";
        for (const auto& leaf : top["children"].arrayValue())
            listed[leaf["catid"].stringValue()] = leaf["subtitle"].stringValue();
    }
    for (const auto& category : (*catalogue)->categories()) {
        zm::sandbox::ItemQuery query;
        query.cid = category.id;
        const std::size_t items = (*catalogue)->find(query).size();
        EXPECT_EQ(items == 0, category.id == kEmptyCategory) << category.name;
        const std::string expected = category.parentId == 0 ? "top" : items == 0 ? "" : std::to_string(items) + "件宝贝";
        EXPECT_EQ(listed[std::to_string(category.id)], expected) << category.name;
    }
    const auto pictured = addressesIn(page);
    named.insert(pictured.begin(), pictured.end());

    for (const char* document : {"/root.json", "/more.json", "/rows.json", "/random_items.json",
                                 "/go/rgn/zumaro4zezevo/home_banner.php", "/go/rgn/zumaro4zezevo/new_products.php",
                                 zm::sandbox::kHomeContainerPath}) {
        const auto answer = get(base + document);
        EXPECT_EQ(answer.statusCode, 200) << document;
        const auto found = addressesIn(answer.text().value_or(""));
        named.insert(found.begin(), found.end());
    }
    ASSERT_GT(named.size(), 20u);
    for (const std::string& address : named)
        EXPECT_EQ(get(address).statusCode, 200) << address;
}

// Browsing the whole catalogue page by page never runs dry, as the stroll-around screen asks pages at random.
TEST_F(SandboxWorldTest, StrollingAroundDeliversOnAnyPage) {
    for (const int page : {1, 18, 57, 100}) {
        const auto answer = fnd::Json::read(
            get(m_server->baseUrl() + zm::sandbox::kWapSearchPath + "?q=&n=20&page=" + std::to_string(page)).text().value_or(""));
        EXPECT_EQ(answer["itemsArray"].arrayValue().size(), 20u) << page;
    }
    // A search that finds some items ends with them.
    const auto past = fnd::Json::read(
        get(m_server->baseUrl() + zm::sandbox::kWapSearchPath + "?q=mug&n=20&page=3").text().value_or(""));
    EXPECT_TRUE(past["itemsArray"].arrayValue().empty());
}

}  // namespace
