/*
 * Checks the catalogue built from the repository's fixtures: its size, its searches and paging,
 * its generated series and the dates of its reviews. Those tests ask the Catalogue object directly
 * and only read it, while the last one starts a sandbox server and fetches pages and pictures over
 * HTTP. Many numbers here are the fixtures' own, so a change to the fixtures means a change to
 * them too.
 */
#include "sandbox/Catalogue.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/Image.h"
#include "platform/net/HttpQueue.h"
#include "platform/testing/AppTest.h"
#include "sandbox/SandboxDays.h"
#include "sandbox/SandboxServer.h"
#include "sandbox/SearchPages.h"

namespace {

using zm::sandbox::Catalogue;
using zm::sandbox::ItemOrder;
using zm::sandbox::ItemQuery;

class CatalogueTest : public zmtest::AppTest {
protected:
    // Hands out a reference to the object behind the local result, so the tests rely on the
    // catalogue living on after this returns.
    static const Catalogue& catalogue() {
        auto shared = Catalogue::shared(zm::sandbox::defaultFixturesFolder());
        EXPECT_TRUE(shared.ok()) << shared.error().describe();
        return **shared;
    }
    // Leaves the rest of the query at its defaults, so the keyword is the only filter given.
    static std::size_t count(const std::string& keyword) {
        ItemQuery query;
        query.keyword = keyword;
        return catalogue().find(query).size();
    }
};

// What the list, shop and detail screens are tested against.
TEST_F(CatalogueTest, IsSizedForTheScreens) {
    EXPECT_GE(count("teapot"), 3u * 21) << "at least three pages of 21";
    EXPECT_EQ(count("mug"), 21u) << "exactly one page";
    EXPECT_EQ(count("unicorn"), 0u);
    EXPECT_EQ(count("TEAPOT"), count("teapot"));

    std::size_t withTwoProperties = 0, withoutUnits = 0;
    for (const auto& item : catalogue().items()) {
        ASSERT_NE(catalogue().shopOfItem(item), nullptr) << item.id;
        withTwoProperties += item.skuProperties.size() == 2 ? 1 : 0;
        withoutUnits += item.skus.empty() ? 1 : 0;
        // A unit's ppath has one part per property, joined by ";". An item with two properties
        // needs one ";" in it, and 1 + 1 gives the 2 to compare with.
        for (const auto& sku : item.skus)
            EXPECT_EQ(static_cast<std::size_t>(std::count(sku.ppath.begin(), sku.ppath.end(), ';')) + 1,
                      item.skuProperties.size())
                << sku.skuId;
    }
    // Both kinds of item have to occur, or the screens' tests would have no example of one of
    // them.
    EXPECT_GT(withTwoProperties, 0u);
    EXPECT_GT(withoutUnits, 0u);
    for (const auto& shop : catalogue().shops()) {
        ItemQuery ofShop;
        ofShop.shopId = shop.id;
        EXPECT_GT(catalogue().find(ofShop).size(), 5u) << shop.title;
    }
    EXPECT_GT(catalogue().reviewsOfItem(2002).size(), 40u) << "several review pages";
}

// The home's hot searches find a shelf each; a keyword finds items by their category's name too.
TEST_F(CatalogueTest, HotWordsFindTheirShelves) {
    // The first word is held against the count of its English keyword, as both must lead to the
    // same shelf; the others have fixed sizes.
    const std::pair<const char*, std::size_t> words[] = {
        {"茶壶", count("teapot")}, {"连衣裙", 60}, {"手机壳", 50}, {"帆布鞋", 50}, {"保温杯", 50}};
    for (const auto& [word, expected] : words)
        EXPECT_EQ(count(word), expected) << word;
    EXPECT_GE(catalogue().items().size(), 300u) << "a few hundred items";
}

// A series' items are made whole: their own prices and stock per unit, postage, a place and reviews, the same
// on every load.
TEST_F(CatalogueTest, SeriesItemsAreWhole) {
    const auto* dress = catalogue().item(3002);
    ASSERT_NE(dress, nullptr);
    EXPECT_EQ(dress->title, "连衣裙 雪纺 款二");
    EXPECT_EQ(dress->shopId, 3104);
    EXPECT_FALSE(dress->city.empty());
    EXPECT_FALSE(dress->postFee.empty());
    ASSERT_EQ(dress->skus.size(), 9u);  // three colours, three sizes
    // The item's own quantity must be the sum over its units, or the stock shown before and after
    // choosing a unit would disagree.
    std::int64_t stock = 0;
    for (const auto& sku : dress->skus)
        stock += sku.quantity;
    EXPECT_EQ(dress->quantity, stock);
    EXPECT_NE(dress->skus.front().price, dress->skus[1].price) << "a larger size costs more";
    // The text pairs each property's name with the unit's value, in the order of the properties
    // and parted by a comma.
    EXPECT_EQ(dress->unitText(dress->skus[1].skuId), "颜色：白色,尺码：M");
    EXPECT_EQ(catalogue().reviewsOfItem(3002).size(), 1u);
    EXPECT_EQ(catalogue().reviewsOfItem(3003).size(), 2u);
}

TEST_F(CatalogueTest, QueriesFilterOrderAndPage) {
    ItemQuery query;
    query.keyword = "teapot";
    query.order = ItemOrder::PriceDescending;
    query.startPrice = 50;
    query.endPrice = 150;
    query.mallOnly = true;
    const auto found = catalogue().find(query);
    // Without a match the loop below would pass without having checked anything.
    ASSERT_FALSE(found.empty());
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_TRUE(catalogue().shopOfItem(*found[i])->isMall);
        EXPECT_TRUE(found[i]->priceValue() >= 50 && found[i]->priceValue() <= 150);
        if (i > 0) {
            // Equal prices may stand side by side, so the comparison is not a strict one.
            EXPECT_GE(found[i - 1]->priceValue(), found[i]->priceValue());
        }
    }

    ItemQuery byParent;
    byParent.cid = 50001;  // tea sets: teapots and mugs
    // A parent category finds the items of its children. The equal sum also shows that no item is
    // counted under both words.
    EXPECT_EQ(catalogue().find(byParent).size(), count("teapot") + count("mug"));

    // Pages count from 1. Page 2 of size 2 skips (2 - 1) * 2 = 2 entries and gives 3 and 4, page 3
    // is the short rest, and page 4 would start behind the end. Page 0 is empty rather than the
    // first page.
    const std::vector<int> numbers = {1, 2, 3, 4, 5};
    EXPECT_EQ(zm::sandbox::pageOf(numbers, 2, 2), (std::vector<int>{3, 4}));
    EXPECT_EQ(zm::sandbox::pageOf(numbers, 3, 2), (std::vector<int>{5}));
    EXPECT_TRUE(zm::sandbox::pageOf(numbers, 4, 2).empty());
    EXPECT_TRUE(zm::sandbox::pageOf(numbers, 0, 2).empty());
    // Multiplying these two would overflow a 64-bit number, so the page has to be found empty
    // without relying on that product.
    EXPECT_TRUE(zm::sandbox::pageOf(numbers, INT64_MAX, INT64_MAX).empty());
}

// Reviews are written before the day they are read on, whatever that day is: the newest was yesterday in China,
// the others keep their distance from it and their time of day.
TEST_F(CatalogueTest, ReviewsAreDatedBeforeTheDayTheyAreRead) {
    struct Case {
        const char* name;
        double now;  // seconds since 1970
        const char* yesterday;
    };
    // The second case tells the time zones apart: it is still 25 December in UTC, whose yesterday
    // would be the 24th, but already the 26th in China, so the 25th is expected. The third steps
    // back over a month's end in a year without a 29 February.
    const Case cases[] = {
        {"noon in China", 1798171200, "2026-12-24"},                                // 2026-12-25 12:00 China
        {"past midnight in China, not yet in UTC", 1798221600, "2026-12-25"},      // 2026-12-26 02:00 China
        {"years after the fixtures", 1930089600, "2031-02-28"},                     // 2031-03-01 08:00 China
        {"years before them", 1339372800, "2012-06-10"},                            // 2012-06-11 08:00 China
    };
    const auto reviews = catalogue().reviewsOfItem(2002);
    ASSERT_GE(reviews.size(), 2u);
    // Days between the first review, the newest, and the last one. Moving all dates by the same
    // number of days leaves this difference alone, whatever the clock says.
    const auto span = [&](double now) {
        return *zm::sandbox::dayOfText(catalogue().reviewDate(*reviews.front(), now)) -
               *zm::sandbox::dayOfText(catalogue().reviewDate(*reviews.back(), now));
    };
    for (const Case& c : cases) {
        const std::string newest = catalogue().reviewDate(*reviews.front(), c.now);
        EXPECT_EQ(newest.substr(0, 10), c.yesterday) << c.name << ": " << newest;
        EXPECT_EQ(newest.substr(10), reviews.front()->date.substr(10)) << c.name << ": the time of day stays";
        // Dates written as year, month and day with leading zeros sort as text in the order of
        // time, so comparing the strings is enough.
        for (const auto* review : reviews)
            EXPECT_LE(catalogue().reviewDate(*review, c.now).substr(0, 10), std::string(c.yesterday)) << c.name;
        EXPECT_EQ(span(c.now), span(cases[0].now)) << c.name << ": the reviews keep their distance";
    }
}

TEST_F(CatalogueTest, ABrokenCatalogueIsAnError) {
    // Three ways to fail: a catalogue with nothing but items, an item naming shop 9 when there are
    // no shops, and a folder that holds no catalogue.
    EXPECT_FALSE(Catalogue::fromJson(fnd::Json::read(R"({"items": []})")).ok());
    EXPECT_FALSE(Catalogue::fromJson(fnd::Json::read(R"({"categories": [], "shops": [], "items": [{"id": 1, "shopId": 9}]})")).ok());
    EXPECT_FALSE(Catalogue::shared(temporaryFolder()).ok());
}

TEST_F(CatalogueTest, PagesAndPicturesOfTheSandbox) {
    useRepositoryBundle();
    auto config = zm::sandbox::configFromSettings(fnd::Settings::shared());
    ASSERT_TRUE(config.ok());
    // Replaces the port from the settings, so the requests below must take their address from
    // baseUrl().
    config->port = 0;
    auto server = zm::sandbox::SandboxServer::start(*config);
    ASSERT_TRUE(server.ok()) << server.error().describe();
    auto queue = net::HttpQueue::named("CatalogueTest", 1, 10.0);
    // A failed request is reported and gives an empty response, so the test goes on. What counts
    // as failed is a missing answer, not its status: the 404 below comes through here as well.
    auto get = [&](const std::string& path) {
        auto answer = queue->sendSynchronous(net::HttpRequest((*server)->baseUrl() + path));
        EXPECT_TRUE(answer.ok());
        return answer.ok() ? *answer : net::HttpResponse{};
    };

    // The WAP search writes a text's backslash as it is.
    const auto litre = get("/search.htm?q=litre");
    EXPECT_NE(litre.text()->find(R"(Teapot 1\2 litre No.5)"), std::string::npos) << *litre.text();
    const auto dragon = get("/search.htm?q=dragon");
    // Quotes inside a title do arrive with a backslash, unlike the single backslash above, which
    // is not doubled. A strict JSON reader would refuse that "\2", so the page's text is searched
    // here and not parsed.
    EXPECT_NE(dragon.text()->find(R"(Teapot \"Dragon\")"), std::string::npos) << *dragon.text();

    const auto rates = get("/detail_rate.htm?auctionNumId=2004&currentPage=1&showContent=0");
    const std::string text = *rates.text();
    ASSERT_NE(text.find('{'), std::string::npos);
    EXPECT_NE(text.find('{'), 0u) << "the review page puts a prefix before its JSON";
    // The JSON starts at the first brace; what stands before it has to be cut off for the parser.
    EXPECT_EQ(fnd::Json::read(text.substr(text.find('{')))["rateListInfo"]["paginator"]["items"], fnd::Value(3));

    const auto picture = get("/img/catalogue/2001.png_80x80.jpg");
    EXPECT_EQ(picture.statusCode, 200);
    // The address ends in ".jpg", yet the answer is a PNG and says so.
    EXPECT_EQ(picture.headers.value("Content-Type"), "image/png");
    // A PNG begins with a signature of eight bytes whose second is "P"; the size is checked first
    // so that the index is valid.
    ASSERT_GT(picture.body.size(), 8u);
    EXPECT_EQ(picture.body[1], 'P');
    EXPECT_EQ(get("/img/catalogue/2001.png").statusCode, 200);
    EXPECT_EQ(get("/img/shop/3101.png").statusCode, 200);
    // No item has the id 1, so there is no picture to draw.
    EXPECT_EQ(get("/img/catalogue/1.png").statusCode, 404);

    // Each item has a picture of its own, at the size the address asks for.
    const auto other = get("/img/catalogue/2002.png_80x80.jpg");
    EXPECT_NE(other.body, picture.body);
    // Decoding proves that the bytes are a whole picture and that "_80x80" in the address set its
    // size in pixels.
    auto decoded = gfx::Image::decode(picture.body);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ((*decoded)->pixelWidth(), 80);
    EXPECT_EQ((*decoded)->pixelHeight(), 80);
}

}  // namespace
