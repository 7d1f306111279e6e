// The bought trades as one world: seeded from the fixtures, joined by placed orders, moved on by payment,
// shipping, receipt and ratings, each move only from the state before it, and kept in the world's folder so
// that a sandbox started again on it goes on where the last one ended.

#include "sandbox/TradeBook.h"

#include "platform/foundation/Files.h"
#include "platform/testing/AppTest.h"
#include "sandbox/ServiceConfig.h"
#include "sandbox/WorldState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using zm::sandbox::TradeBook;

// The config is handed to the book on each call and carries the accounts, the clock and the world.
// A new start is played by putting a fresh WorldState in the config and making a new TradeBook.
class TradeBookTest : public zmtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        config.fixturesFolder = zm::sandbox::defaultFixturesFolder();
        // The second account owns none of the trades placed here; it shows that one buyer's trades
        // stay out of another's reach.
        config.accounts = {{"sandbox_buyer", "s1", "", ""}, {"sandbox_newcomer", "s2", "", ""}};
        config.world = std::make_shared<zm::sandbox::WorldState>();
        // The clock stands still, so that created, pay_time and the date in the payment numbers
        // can be compared as exact texts.
        config.clock = [] { return 1797652800.0; };  // 2026-12-19 12:00 in China
    }
    // The template has no tid, status, time or payment number, as place() adds them. It holds the
    // same line twice, which lets a trade be rated in part.
    static fnd::Value newTrade(const char* title, bool insured) {
        fnd::Value line = fnd::Value::dictionary({{"title", "Teapot"}, {"num", 1}, {"payment", "20.00"}});
        return fnd::Value::dictionary({{"title", title},
                                       {"payment", "30.00"},
                                       {"has_yfx", insured},
                                       {"orders", fnd::Value::dictionary({{"order", fnd::Value::array({line, line})}})}});
    }
    // Looks the trade up anew each time, so it sees what the last call left; "none" means that
    // sandbox_buyer has no such trade.
    std::string statusOf(TradeBook& book, const std::string& tid) {
        const auto trade = book.trade(config, "sandbox_buyer", tid);
        return trade ? (*trade)["status"].stringValue() : "none";
    }

    zm::sandbox::ServiceConfig config;
};

TEST_F(TradeBookTest, PlacedTradesMoveOnlyFromTheStateBeforeEachStep) {
    TradeBook book;
    const std::size_t seeded = book.tradesOf(config, "sandbox_buyer").size();
    ASSERT_EQ(seeded, 8u);
    EXPECT_EQ(book.tradesOf(config, "sandbox_buyer")[1]["ostrino_no"].stringValue(), "2026120211000002") << "with its payment number";

    // One call with two trades: A is insured and B is not, so the two can be told apart by their
    // payment and insurance numbers below.
    const auto placed = book.place(config, "sandbox_buyer", {newTrade("A", true), newTrade("B", false)});
    ASSERT_EQ(placed.size(), 2u);
    const auto all = book.tradesOf(config, "sandbox_buyer");
    ASSERT_EQ(all.size(), seeded + 2);
    EXPECT_EQ(all[0]["title"].stringValue(), "A") << "the order's trades first, in their order";
    const std::string a = placed[0]["tid"].stringValue(), b = placed[1]["tid"].stringValue();
    EXPECT_NE(a, b);
    EXPECT_EQ(placed[0]["created"].stringValue(), "2026-12-19 12:00:00");
    // The payment number opens with the day of the clock, here 20261219.
    EXPECT_EQ(placed[0]["ostrino_no"].stringValue().substr(0, 8), "20261219");
    // Only the insured trade gets an insurance number; on the other the key is left out and not
    // set to an empty text.
    EXPECT_TRUE(placed[0].contains("yfx_id"));
    EXPECT_FALSE(placed[1].contains("yfx_id"));
    // Both lines were copies of one value, so different oids show that place() numbers each line
    // by itself.
    EXPECT_NE(placed[0]["orders"]["order"].at(0)["oid"], placed[0]["orders"]["order"].at(1)["oid"]);
    EXPECT_FALSE(book.trade(config, "sandbox_newcomer", a)) << "another buyer's";

    // The act returns how many trades moved, and the two statuses are those of A and B after it.
    struct Step {
        const char* name;
        std::function<std::size_t()> act;
        std::size_t moved;
        const char* statusA;
        const char* statusB;
    };
    const std::string payA = placed[0]["ostrino_no"].stringValue(), insuranceA = placed[0]["yfx_id"].stringValue();
    // The steps share one book and each starts where the one before ended, so their order matters.
    // Paying by the insurance number settles the whole trade, after which its payment number moves
    // nothing. An empty tid ships all that is paid: A and one seeded trade make 2, while unpaid B
    // stays. The empty number in the last step must not match B, which has no insurance number.
    const Step steps[] = {
        {"shipping before payment", [&] { return book.ship(config, "sandbox_buyer", a).size(); }, 0, "WAIT_BUYER_PAY", "WAIT_BUYER_PAY"},
        {"receipt before payment", [&] { return book.confirmReceipt(config, {payA}).size(); }, 0, "WAIT_BUYER_PAY", "WAIT_BUYER_PAY"},
        {"paid by its insurance's number too", [&] { return book.pay(config, {insuranceA}).size(); }, 1, "WAIT_SELLER_SEND_GOODS", "WAIT_BUYER_PAY"},
        {"paid twice", [&] { return book.pay(config, {payA}).size(); }, 0, "WAIT_SELLER_SEND_GOODS", "WAIT_BUYER_PAY"},
        {"every paid trade shipped", [&] { return book.ship(config, "sandbox_buyer", "").size(); }, 2, "WAIT_BUYER_CONFIRM_GOODS", "WAIT_BUYER_PAY"},
        {"received", [&] { return book.confirmReceipt(config, {payA}).size(); }, 1, "TRADE_FINISHED", "WAIT_BUYER_PAY"},
        {"unknown numbers", [&] { return book.pay(config, {"999", ""}).size(); }, 0, "TRADE_FINISHED", "WAIT_BUYER_PAY"},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(step.act(), step.moved) << step.name;
        EXPECT_EQ(statusOf(book, a), step.statusA) << step.name;
        EXPECT_EQ(statusOf(book, b), step.statusB) << step.name;
    }
    // Fetched again after the steps, because placed[0] is a copy from before the payment.
    const auto finished = book.trade(config, "sandbox_buyer", a);
    EXPECT_TRUE((*finished)["can_rate"].boolValue());
    EXPECT_EQ((*finished)["orders"]["order"].at(1)["status"].stringValue(), "TRADE_FINISHED") << "its lines move with it";

    // Rated line by line: the trade with its last line.
    const std::string first = (*finished)["orders"]["order"].at(0)["oid"].stringValue();
    const std::string second = (*finished)["orders"]["order"].at(1)["oid"].stringValue();
    // After the first of two lines the trade still counts as unrated; buyer_rate turns true only
    // with the second.
    ASSERT_TRUE(book.rateLines(config, "sandbox_buyer", a, {first}));
    EXPECT_FALSE((*book.trade(config, "sandbox_buyer", a))["buyer_rate"].boolValue());
    ASSERT_TRUE(book.rateLines(config, "sandbox_buyer", a, {second}));
    EXPECT_TRUE((*book.trade(config, "sandbox_buyer", a))["buyer_rate"].boolValue());
    // The trade and the line exist, but they belong to the other account, so the rating is
    // refused.
    EXPECT_FALSE(book.rateLines(config, "sandbox_newcomer", a, {first}));
}

// A lottery order's trades are paid on the same cashier as the bought trades: one record of what is paid, each
// paid once, none of them among the account's bought trades, and nothing of them kept for the next start.
TEST_F(TradeBookTest, PaymentsOfOtherServicesArePaidOnceAndListedApart) {
    const std::string folder = temporaryFolder() + "/world";
    // The world gets a folder here so that the end of the test can show these payments are left
    // out of what is kept.
    ASSERT_TRUE(config.world->keepIn(folder));
    TradeBook book;
    const std::size_t bought = book.tradesOf(config, "sandbox_buyer").size();
    // Amounts are given in hundredths: 600 for the second payment reads "6.00" below.
    book.placePayment("sandbox_buyer", "20120611100001", "双色球 代购", 200);
    book.placePayment("sandbox_buyer", "20120611100002", "双色球 追号", 600);
    EXPECT_EQ(book.tradesOf(config, "sandbox_buyer").size(), bought) << "not a bought trade";
    EXPECT_TRUE(book.paymentsOf("sandbox_newcomer").empty());
    ASSERT_EQ(book.paymentsOf("sandbox_buyer").size(), 2u);
    EXPECT_EQ(book.paymentsOf("sandbox_buyer")[0]["payment"].stringValue(), "6.00") << "newest first";

    struct Step {
        const char* name;
        std::vector<std::string> numbers;
        std::size_t moved;
        bool firstPaid;
        bool secondPaid;
    };
    // The steps build on each other. In the last one the first number is already paid and is
    // passed over without stopping the second, so 1 moves and not 2.
    const Step steps[] = {
        {"a number of neither", {"20120611100003"}, 0, false, false},
        {"the first", {"20120611100001"}, 1, true, false},
        {"the first again", {"20120611100001"}, 0, true, false},
        {"both at once", {"20120611100001", "20120611100002"}, 1, true, true},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(book.pay(config, step.numbers).size(), step.moved) << step.name;
        EXPECT_EQ(book.isPaid(config, "20120611100001"), step.firstPaid) << step.name;
        EXPECT_EQ(book.isPaid(config, "20120611100002"), step.secondPaid) << step.name;
    }
    // Newest first puts the second payment at 0, so index 1 is the one paid first. It goes
    // straight to finished, without the shipping and receipt of a bought trade.
    const fnd::Value paid = book.paymentsOf("sandbox_buyer")[1];
    EXPECT_EQ(paid["status"].stringValue(), "TRADE_FINISHED") << "nothing to ship";
    EXPECT_EQ(paid["pay_time"].stringValue(), "2026-12-19 12:00:00");

    config.world = std::make_shared<zm::sandbox::WorldState>();
    ASSERT_TRUE(config.world->keepIn(folder));
    TradeBook again;
    // The new world reads the same folder, yet the payment made above is unknown to it.
    EXPECT_FALSE(again.isPaid(config, "20120611100001")) << "the service's orders end with the run, and so do their trades";
}

TEST_F(TradeBookTest, TheWorldsFolderKeepsTheTradesForTheNextStart) {
    const std::string folder = temporaryFolder() + "/world";
    // The folder is set before the first trade is placed, so that both the placing and the payment
    // reach the file.
    ASSERT_TRUE(config.world->keepIn(folder));
    std::string tid;
    {
        // The block ends the first book before the next start, so what is found later can only
        // come from the folder.
        TradeBook book;
        tid = book.place(config, "sandbox_buyer", {newTrade("A", false)})[0]["tid"].stringValue();
        // Paying moves the trade on from its first state, so the restart proves that changes are
        // kept and not just the placing.
        book.pay(config, {book.trade(config, "sandbox_buyer", tid).value()["ostrino_no"].stringValue()});
    }
    ASSERT_TRUE(fnd::fileExists(folder + "/" + zm::sandbox::kWorldFileName));

    // Started again on the folder: the trade is there as it was left, and new ones are numbered after it.
    config.world = std::make_shared<zm::sandbox::WorldState>();
    ASSERT_TRUE(config.world->keepIn(folder));
    TradeBook again;
    EXPECT_EQ(statusOf(again, tid), "WAIT_SELLER_SEND_GOODS");
    const std::string next = again.place(config, "sandbox_buyer", {newTrade("B", false)})[0]["tid"].stringValue();
    // The ids are compared as texts, which agrees with their order as numbers only while they have
    // the same length.
    EXPECT_GT(next, tid);

    // Without the folder, a new world starts from the fixtures.
    config.world = std::make_shared<zm::sandbox::WorldState>();
    TradeBook fresh;
    // This world was given no folder, so the trade placed above is not in it.
    EXPECT_EQ(statusOf(fresh, tid), "none");

    // A file that is not a world is refused, and nothing is kept.
    ASSERT_TRUE(fnd::writeFileAtomically(folder + "/" + zm::sandbox::kWorldFileName, "[1, 2]"));
    // The text is valid JSON but an array, so it is refused for its shape. After the refusal
    // folder() is empty, which means the world is not tied to that folder.
    zm::sandbox::WorldState broken;
    EXPECT_FALSE(broken.keepIn(folder));
    EXPECT_TRUE(broken.folder().empty());
}

}  // namespace
