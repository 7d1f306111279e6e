// The shop screens' small parts: the star band of a rating and the presence updater that gives a contact
// button its online look, against the sandbox's presence service.

#include "shopping/search/screens/tests/ListScreensTestSupport.h"

#include "shell/common/ImageCategories.h"
#include "shopping/search/screens/QXStatusUpdater.h"
#include "shopping/search/screens/ZMRateStarView.h"

#include "platform/ui/Button.h"

#include <cmath>
#include <limits>

namespace {

using zm::QXStatusUpdater;
using zm::ZMRateStarView;

// The row of stars is 85 points wide and a full rate is 5, so the yellow width is rate / 5 * 85
// cut to whole points: 2.5 gives 42.5 and is drawn as 42, leaving 43 for the white band. The white
// band starts where the yellow one ends, so the two widths add up to 85 in each case.
TEST(RateStarViewTest, TheYellowBandCoversTheWholePointsOfTheRateAndTheWhiteOneTheRest) {
    struct Case {
        float rate;
        float kept;
        double yellow;
    };
    const Case cases[] = {
        {0, 0, 0},     {4.8f, 4.8f, 81},  // 81.6 points truncated
        {5, 5, 85},    {2.5f, 2.5f, 42},  {7.3f, 5, 85},  // above 5: drawn as 5
        {-1, 0, 0},    {0.05f, 0.05f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0, 0},
    };
    for (const Case& c : cases) {
        // A new view for each case, because the first two checks need the state before any rate:
        // all yellow, with a white band of no width at the right edge.
        auto stars = ZMRateStarView::create();
        EXPECT_EQ(stars->yellowStar()->frame(), gfx::Rect(0, 0, 85, 16)) << "before a rate";
        EXPECT_EQ(stars->whiteStar()->frame(), gfx::Rect(85, 0, 0, 16));
        stars->setRate(c.rate);
        // The kept rate is held between 0 and 5 and is not rounded: 7.3 is kept as 5, -1 and a NaN
        // as 0, but 0.05 stays 0.05 although its band of 0.85 points is cut to nothing.
        EXPECT_FLOAT_EQ(stars->rate(), c.kept) << c.rate;
        EXPECT_EQ(stars->yellowStar()->frame(), gfx::Rect(0, 0, c.yellow, 16)) << c.rate;
        EXPECT_EQ(stars->whiteStar()->frame(), gfx::Rect(c.yellow, 0, 85 - c.yellow, 16)) << c.rate;
        EXPECT_TRUE(stars->yellowStar()->clipsToBounds());
        EXPECT_EQ(stars->whiteStar()->contentMode(), ui::ContentMode::Right) << "the white stars keep their right end";
    }
}

// The answer is read by position, not parsed: the unit at index 10 is the status, whatever the ten
// before it say. Counting is in UTF-16 units, so a Chinese character counts one and a pictograph
// two, while their UTF-8 lengths of three and four bytes do not matter.
TEST(PresenceAnswerTest, TheStatusIsTheEleventhUtf16UnitOrZero) {
    const std::pair<std::string, std::string> cases[] = {
        {"arrStatus=1", "1"},
        {"arrStatus=0", "0"},
        {"arrStatus=2;more", "2"},
        {"arrStatus=", "0"},  // ten characters: no status
        {"", "0"},
        {"状态状态状态状态状态1", "1"},    // ten Chinese characters are ten units
        {"😀😀😀😀😀1", "1"},            // five pictographs are ten units
        {"😀😀😀😀1", "0"},              // eight units and a digit: too short
        {std::string("arrStatus=\xff\xfe"), "0"},  // no UTF-8 text
    };
    for (const auto& [answer, status] : cases)
        EXPECT_EQ(QXStatusUpdater::statusOfAnswer(answer), status) << answer;
}

class PresenceUpdaterTest : public listtest::SandboxListScreenTest {
protected:
    static ui::Ref<ui::Button> offlineButton() {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setImage(zm::imageWithName("icon-qx-offline"));
        button->setTitle("和我联系");
        return button;
    }
    void settle() {
        // The updater is one shared object, so its loading flag tells when the latest question has
        // ended. A failed assertion here leaves settle() only; the calling test goes on.
        ASSERT_TRUE(runUntil([] { return !QXStatusUpdater::shareUpdater()->isLoading(); }));
        runUntilIdle();
    }
    static bool looksOnline(const ui::Button& button) {
        // Picture and title must both have changed. A false result therefore does not prove that
        // the button is untouched, which is why the offline cases check both parts on their own.
        return button.imageForState(ui::ControlStateNormal) == zm::imageWithName("icon-qx-online") &&
               button.titleForState(ui::ControlStateNormal) == "联系卖家";
    }
};

TEST_F(PresenceUpdaterTest, OnlyAnOnlineSellerTurnsTheButtonAndTheButtonIsLetGoAfterwards) {
    // The checks below compare pictures by equality, so the online picture has to exist for a
    // match to mean anything.
    ASSERT_TRUE(zm::imageWithName("icon-qx-online"));
    struct Case {
        const char* nick;
        bool online;
    };
    // An escaped Chinese nick, an offline one and one whose answer carries no status.
    for (const Case& c : {Case{"sandbox_seller", true}, Case{"卖家小店", true}, Case{"ceramics_mall", false},
                          Case{"sandbox_silent", false}}) {
        auto button = offlineButton();
        QXStatusUpdater::requestQXStatus(c.nick, button);
        // Checked before settle(), while the question is still open: the updater holds the button
        // and the nick during that time and gives up both once the answer is in.
        EXPECT_EQ(QXStatusUpdater::shareUpdater()->button(), button);
        EXPECT_EQ(QXStatusUpdater::shareUpdater()->nick(), c.nick);
        settle();
        EXPECT_EQ(looksOnline(*button), c.online) << c.nick;
        if (!c.online) {
            EXPECT_EQ(button->imageForState(ui::ControlStateNormal), zm::imageWithName("icon-qx-offline")) << c.nick;
            EXPECT_EQ(button->titleForState(ui::ControlStateNormal), "和我联系") << c.nick;
        }
        EXPECT_FALSE(QXStatusUpdater::shareUpdater()->button()) << "held only until the answer";
        EXPECT_EQ(QXStatusUpdater::shareUpdater()->nick(), "");
    }
}

TEST_F(PresenceUpdaterTest, ANewerQuestionDropsTheOlderAnswer) {
    auto older = offlineButton();
    auto newer = offlineButton();
    // No settle() between the two questions, so the second is asked while the first is open. The
    // first would have turned its button online, so an offline look on it shows that its answer
    // was dropped.
    QXStatusUpdater::requestQXStatus("sandbox_seller", older);
    QXStatusUpdater::requestQXStatus("ceramics_mall", newer);
    settle();
    EXPECT_FALSE(looksOnline(*older)) << "the online answer was for a nick asked before";
    EXPECT_FALSE(looksOnline(*newer));

    // The same buttons with the nicks swapped: now the newer question is the online one, which
    // shows that the latest answer is still applied after an older question was replaced.
    QXStatusUpdater::requestQXStatus("ceramics_mall", older);
    QXStatusUpdater::requestQXStatus("sandbox_seller", newer);
    settle();
    EXPECT_FALSE(looksOnline(*older));
    EXPECT_TRUE(looksOnline(*newer));
}

TEST_F(PresenceUpdaterTest, AFailedQuestionChangesNothing) {
    // A service that is not there.
    changeSetting("messaging", "presenceServiceUrl", fnd::Value("http://127.0.0.1:1"));
    auto button = offlineButton();
    QXStatusUpdater::requestQXStatus("sandbox_seller", button);
    // settle() also requires that loading ends after a failure; the checks that follow show that
    // the button keeps its offline look and is released as after an answer.
    settle();
    EXPECT_FALSE(looksOnline(*button));
    EXPECT_FALSE(QXStatusUpdater::shareUpdater()->button());
}

}  // namespace
