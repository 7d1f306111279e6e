// The README's roads as a newcomer runs them: the scripts of docs/roads, their screenshots (written to /tmp in the
// scripts) in a folder of the test's, against one sandbox; a second person is a second program on a data folder of
// its own, and the seller's shipping is the README's request to the sandbox.

#include "DriverTestSupport.h"

#include "platform/foundation/StringUtils.h"
#include "platform/net/HttpQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace {

class ReadmeRoadsDriverTest : public zmtest::DriverTest {
protected:
    // The sandbox dates by the day it is, and bounds the order form's times around now, as under scripts/run.
    bool sandboxOnRealClock() const override { return true; }
    // A road that waits for what another program shows waits on the real clock, as that program lives.
    bool programOnRealClock() const override { return m_withAnotherProgram; }
    bool m_withAnotherProgram = false;

    // The road's script with its files in the folder instead of /tmp.
    std::string road(const std::string& name, const std::string& folder) {
        const std::string script = readFile(zmtest::sourceDir() + "/docs/roads/" + name);
        EXPECT_FALSE(script.empty()) << name;
        return fnd::stringByReplacingOccurrencesOfString(script, "/tmp/", folder + "/");
    }
    struct Run {
        int status = -1;
        std::string output;
    };
    // Runs the road in its folder; once the file `waitFor` of the folder is there (or the program ended without
    // it), does what the other person does while the road waits.
    Run runRoad(const std::string& name, const std::string& folder, const std::string& waitFor = {},
                const std::function<void()>& meanwhile = {}) {
        Run run;
        // Written for a fresh start: nothing of an earlier run in a kept folder.
        std::filesystem::remove_all(folder);
        std::atomic<bool> ended = false;
        std::thread program([&] {
            run.status = runProgramIn(folder, road(name, folder), run.output);
            ended = true;
        });
        if (meanwhile) {
            while (!ended && !std::filesystem::exists(folder + "/" + waitFor))
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            meanwhile();
        }
        program.join();
        return run;
    }
    // The road ended well: no command failed, one dump at its end, every screenshot it names written.
    std::string endOf(const Run& run, const std::string& folder, std::initializer_list<const char*> shots) {
        EXPECT_EQ(run.status, 0) << run.output << readFile(folder + "/err.txt");
        EXPECT_EQ(run.output.find("\nerror"), std::string::npos) << run.output;
        for (const char* shot : shots)
            expectScreenshot(folder + "/" + shot + ".png");
        const auto dumps = dumpsOf(run.output);
        EXPECT_EQ(dumps.size(), 1u) << run.output;
        return dumps.empty() ? std::string() : dumps.back();
    }
};

TEST_F(ReadmeRoadsDriverTest, BuyAndPayRunsToThePaidOrder) {
    const std::string folder = screenshotFolder() + "/road-buyer";
    const std::string last =
        endOf(runRoad("buy-and-pay.txt", folder), folder, {"road-cart", "road-form", "road-cashier", "road-paid", "road-orders"});
    EXPECT_TRUE(has(last, "controller TradeListController") && has(last, "\" ¥ 481.00\"") && has(last, "\"提醒卖家发货\""))
        << last;
}

// Two clients on one sandbox: the buyer writes to the seller and waits; the seller, started while the buyer waits,
// finds the message, opens it and answers; the buyer reads the answer.
TEST_F(ReadmeRoadsDriverTest, TheBuyerAsksAndTheSellerOnASecondClientAnswers) {
    m_withAnotherProgram = true;
    const std::string buyer = screenshotFolder() + "/road-buyer";
    const std::string seller = screenshotFolder() + "/road-seller";
    Run answered;
    const Run asked = runRoad("ask-the-seller.txt", buyer, "road-asked.png", [&] {
        std::filesystem::remove_all(seller);
        answered.status = runProgramIn(seller, road("seller-answers.txt", seller), answered.output);
    });
    const std::string sellerEnd = endOf(answered, seller, {"road-seller", "road-seller-answered"});
    EXPECT_TRUE(has(sellerEnd, "controller ZMChatViewController") && has(sellerEnd, "你好，我刚付了款，今天能发货吗？") &&
                has(sellerEnd, "好的，今天发货。")) << sellerEnd;
    const std::string buyerEnd = endOf(asked, buyer, {"road-asked", "road-answered"});
    EXPECT_TRUE(has(buyerEnd, "controller ZMChatViewController") && has(buyerEnd, "好的，今天发货。")) << buyerEnd;
}

// The order's whole life: bought and paid, shipped by the README's request while the road waits for the file that
// says so, received, both lines rated, and the cart without them.
TEST_F(ReadmeRoadsDriverTest, AnOrdersWholeLifeEndsRatedWithTheCartWithoutIt) {
    const std::string folder = screenshotFolder() + "/road-buyer";
    const Run run = runRoad("receive-and-rate.txt", folder, "road-orders.png", [&] {
        net::HttpRequest ship(m_sandbox->baseUrl() + "/sandbox/ship");
        ship.setMethod("POST");
        ship.setBody("nick=sandbox_buyer", "application/x-www-form-urlencoded");
        ship.setTimeout(10);
        const auto answer = net::HttpQueue::named("ReadmeRoadsDriverTest", 1, 10.0)->sendSynchronous(ship);
        ASSERT_TRUE(answer) << answer.error().message;
        EXPECT_EQ(answer->statusCode, 200);
        EXPECT_EQ(std::string(answer->bodyBytes()), R"({"shipped":2})") << "the new order and the fixture's paid one";
        std::ofstream(folder + "/zumaro-shipped") << "shipped\n";
    });
    const std::string cart = endOf(run, folder,
                                   {"road-cart", "road-form", "road-cashier", "road-paid", "road-orders", "road-shipped",
                                    "road-received", "road-rated", "road-cart-after"});
    EXPECT_FALSE(has(cart, "Teapot 青花 No.2") || has(cart, "Teapot 紫砂 No.4")) << cart;
    EXPECT_TRUE(has(cart, "badge 购物车=2")) << cart;
    const auto trades = m_sandbox->tradesOf("sandbox_buyer");
    ASSERT_FALSE(trades.empty());
    EXPECT_EQ(trades[0]["status"].stringValue(), "TRADE_FINISHED");
    EXPECT_EQ(trades[0]["payment"].stringValue(), "481.00");
    EXPECT_TRUE(trades[0]["buyer_rate"].boolValue()) << "both lines rated";
}

}  // namespace
