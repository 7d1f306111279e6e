/*
 * Checks the trade and trace record models on their own, without a server: the title for a status,
 * the shipping fee text, the counts and filters over sub-orders, archiving, and the text of a
 * trace step. Trades come from JSON literals or start blank, and the derived values are computed
 * from the fields set that way. One list of sub-orders is shared as a constant and wrapped in two
 * ways, so that both shapes have to give the same results.
 */
#include "models/tests/ModelTest.h"

#include "models/ZMTrade.h"

namespace {

using namespace modeltest;
using namespace zm;

TEST_F(ModelTest, TradeStatusTitles) {
    const std::pair<const char*, const char*> titles[] = {
        {"TRADE_NO_CREATE_PAY", "没有创建欧思锐交易"}, {"WAIT_BUYER_PAY", "待买家付款订单"},
        {"WAIT_SELLER_SEND_GOODS", "待卖家发货订单"},   {"WAIT_BUYER_CONFIRM_GOODS", "待买家确认收货订单"},
        {"TRADE_BUYER_SIGNED", "买家已签收"},          {"TRADE_FINISHED", "交易成功"},
        {"TRADE_CLOSED", "交易关闭"},                  {"TRADE_CLOSED_BY_ZUMARO", "交易被祖玛罗关闭"},
        {"ALL_WAIT_PAY", "等侍付款"},                  {"ALL_CLOSED", "已关闭"},
    };
    for (const auto& [status, title] : titles)
        EXPECT_EQ(ZMTrade::titleForStatus(status), title) << status;
    // The lookup is exact: wrong case, a trailing space or a mere prefix finds nothing. The result
    // is then nullopt, not an empty title, so a caller can tell an unknown status apart.
    for (const char* unknown : {"", "trade_finished", "TRADE_FINISHED ", "WAIT"})
        EXPECT_EQ(ZMTrade::titleForStatus(unknown), std::nullopt) << unknown;
}

TEST_F(ModelTest, TradeShippingFeeText) {
    struct Case {
        const char* type;
        std::optional<std::string> format;
        const char* text;
    };
    // The type picks a word, the fee follows it, and the result replaces %@ if a format is given:
    // "ems" with "(%@)" gives "(EMS12.00元)". Types without their own word, such as "cod" or an
    // empty one, use 运费. "free" leaves out the amount but keeps the format, while "virtual" gives
    // an empty text even with a format, so no bare brackets appear.
    const Case cases[] = {
        {"express", "运费：%@", "运费：快递12.00元"},
        {"express", std::nullopt, "快递12.00元"},
        {"ems", "(%@)", "(EMS12.00元)"},
        {"post", std::nullopt, "平邮12.00元"},
        {"cod", "[%@]", "[运费12.00元]"},
        {"", std::nullopt, "运费12.00元"},
        {"free", "[%@]", "[卖家包邮]"},
        {"free", std::nullopt, "卖家包邮"},
        {"virtual", "[%@]", ""},
        {"virtual", std::nullopt, ""},
    };
    auto trade = build<ZMTrade>(R"({"post_fee": "12.00"})");
    for (const Case& c : cases) {
        trade->setShipping_type(c.type);
        EXPECT_EQ(trade->shippingFeeWithFormat(c.format), c.text) << c.type << " " << c.format.value_or("nil");
    }
}

// Sub-orders as a bare array and as an object wrapping the array; the second one still to be rated by
// the buyer, the first and third by the seller.
constexpr const char* kOrders = R"([
    {"oid": 9001, "num": 1, "buyer_rate": true, "seller_rate": false, "title": "A"},
    {"oid": "9002", "num": "2", "buyer_rate": "false", "seller_rate": "true", "title": "B"},
    {"oid": 9003, "num": 3, "buyer_rate": true, "title": "C"}])";

TEST_F(ModelTest, TradeSubOrdersCountsAndRatings) {
    for (const std::string& orders : {std::string(kOrders), R"({"order": )" + std::string(kOrders) + "}"}) {
        auto trade = ZMModel::modelWithJSON<ZMTrade>(fnd::Json::read(
            R"({"tid": "1234567890123", "status": "WAIT_BUYER_CONFIRM_GOODS", "has_yfx": true, "orders": )" +
            orders + "}"));
        ASSERT_EQ(trade->orders().size(), 3u) << orders;
        EXPECT_EQ(trade->tid(), 1234567890123);
        EXPECT_TRUE(trade->has_yfx());
        EXPECT_EQ(trade->orders()[1]->oid(), 9002);
        // The counts 1, "2" and 3 add up to 6, so the one sent as a string has to be counted too.
        EXPECT_EQ(trade->totalGoodsCount(), 6u);

        EXPECT_EQ(trade->ordersNeedBuyerRateCount(), 1u);
        ASSERT_EQ(trade->ordersNeedBuyerRate().size(), 1u);
        EXPECT_EQ(trade->ordersNeedBuyerRate()[0]->title(), "B");
        // C has no seller_rate at all and still counts as unrated, next to A with an explicit
        // false. The filtered list keeps the order of the sub-orders.
        EXPECT_EQ(trade->ordersNeedSellerRateCount(), 2u);
        const auto seller = trade->ordersNeedSellerRate();
        ASSERT_EQ(seller.size(), 2u);
        EXPECT_EQ(seller[0]->title(), "A");
        EXPECT_EQ(seller[1]->title(), "C");
    }

    auto empty = ZMModel::model<ZMTrade>();
    EXPECT_TRUE(empty->orders().empty());
    EXPECT_EQ(empty->totalGoodsCount(), 0u);
    EXPECT_EQ(empty->ordersNeedBuyerRateCount(), 0u);
    EXPECT_TRUE(empty->ordersNeedSellerRate().empty());
}

TEST_F(ModelTest, TradeArchivesNoField) {
    auto trade = build<ZMTrade>(R"({"title": "T", "orders": [{"num": 1}]})");
    // The trade comes back as an object, but its title and sub-orders are gone, so an archive
    // cannot be used to carry a trade's contents.
    auto back = roundTrip(trade);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title(), "");
    EXPECT_TRUE(back->orders().empty());
}

TEST_F(ModelTest, TraceRecordDescription) {
    auto record = build<ZMTraceRecord>(R"({"acceptAddress": "杭州", "acceptTime": "2012-01-02 10:00",
        "remark": "已签收"})");
    // Address and remark are joined by one space, which stays even when either side is missing;
    // the next two checks depend on that untrimmed space.
    EXPECT_EQ(record->fullDescription(), "杭州 已签收");
    EXPECT_EQ(build<ZMTraceRecord>(R"({"remark": "已发出"})")->fullDescription(), " 已发出");
    EXPECT_EQ(build<ZMTraceRecord>(R"({"acceptAddress": "杭州"})")->fullDescription(), "杭州 ");
}

}  // namespace
