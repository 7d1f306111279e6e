/*
 * Covers the path from markup text to tappable links: parsing into attributed runs, escaping text
 * from outside, drawing in a styled label, and delivering taps to a delegate. Class names in the
 * markup are resolved through the global style sheet, so the fixture installs a small sheet before
 * each test and removes it afterwards. The label tests work from the outside, finding link
 * positions by hit-testing or from the text layout and then sending taps in window coordinates.
 */
#include "platform/ui/StyledText.h"

#include "platform/foundation/DataDetector.h"
#include "platform/ui/AttributedLabel.h"

#include "platform/runtime/Class.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/StyleSheet.h"
#include "platform/ui/StyledViews.h"
#include "platform/ui/Styles.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using ui::Ref;

// A sheet with a price class (bold 16, red) and a grey note class.
class MarkupSheet : public ui::StyleSheet {
public:
    static Ref<MarkupSheet> create() { return Ref<MarkupSheet>(new MarkupSheet()); }

private:
    MarkupSheet() {
        addStyle("price", [](unsigned) {
            auto text = ui::TextStyle::create();
            text->font = gfx::Font::boldSystemFont(16);
            text->color = gfx::Color::red();
            return Ref<ui::Style>(text);
        });
        // The text step sits behind a box step, so the parser has to search the chain instead of
        // looking only at its head. It sets a colour and no font.
        addStyle("note", [](unsigned) {
            auto box = ui::BoxStyle::create();
            auto text = ui::TextStyle::create();
            text->color = gfx::Color::gray();
            box->then(text);
            return Ref<ui::Style>(box);
        });
    }
};

// Keeps the links in the order they were tapped, so that one comparison shows both which taps
// arrived and that no others did.
class LinkTaps : public ui::AttributedLabelDelegate {
public:
    std::vector<std::string> links;
    void attributedLabelDidSelectLink(ui::View&, const std::string& link) override { links.push_back(link); }
};

class StyledTextTest : public ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ui::registerClasses();
        ui::StyleSheet::setGlobalStyleSheet(MarkupSheet::create());
    }
    void TearDown() override {
        // The global sheet outlives a single test, so it is cleared before the base tears down;
        // otherwise later tests would resolve "price" and "note" too.
        ui::StyleSheet::setGlobalStyleSheet(nullptr);
        UiTest::TearDown();
    }
    const gfx::Font base = gfx::Font::systemFont(14);
};

TEST_F(StyledTextTest, MarkupBecomesRunsInClassFontsBoldAndLinks) {
    // One string holds the cases together: bold, two classes, an entity inside an attribute, a
    // break tag, a raw newline and a script. Both the break tag and the newline come out as "\n",
    // and the script goes together with its content.
    const std::string markup = "合计 <b>3</b> 件 <span class=\"price\">￥12.50</span> <span class=\"note\">含运费</span>"
                               "<a href=\"zm://item?id=1&amp;from=cart\">看看</a><br>next\nline<script>x()</script>";
    const auto text = ui::attributedTextFromMarkup(markup, base);
    EXPECT_EQ(text.string(), "合计 3 件 ￥12.50 含运费看看\nnext\nline");
    const auto runs = text.runs();
    // Looks a run up by its exact text, so a run wrongly split or merged counts as missing. That
    // is reported with the text sought, and default attributes are returned so the remaining
    // checks still run.
    auto runOf = [&](const std::string& part) {
        for (const auto& run : runs)
            if (run.text == part)
                return run.attributes;
        ADD_FAILURE() << "no run " << part;
        return gfx::TextAttributes{};
    };
    EXPECT_EQ(runOf("合计 ").font, base);
    EXPECT_EQ(runOf("3").font, gfx::Font::boldSystemFont(14)) << "bold in the size around it";
    EXPECT_EQ(runOf("￥12.50").font, gfx::Font::boldSystemFont(16));
    EXPECT_EQ(runOf("￥12.50").color, gfx::Color::red());
    EXPECT_EQ(runOf("含运费").color, gfx::Color::gray()) << "the first text style of the class's chain";
    // Entities are decoded in attribute values as well as in text: "&amp;" in the href becomes a
    // plain "&" in the link.
    EXPECT_EQ(runOf("看看").link, "zm://item?id=1&from=cart");
    EXPECT_EQ(runOf("看看").underlineStyle, 1);

    ui::MarkupOptions plain;
    // With line breaks off, the break tag and the newline each turn into a space, so the words on
    // either side stay apart. With links off, the link's text stays and only its target is
    // dropped.
    plain.lineBreaks = false;
    plain.links = false;
    const auto flat = ui::attributedTextFromMarkup(markup, base, plain);
    EXPECT_EQ(flat.string(), "合计 3 件 ￥12.50 含运费看看 next line");
    for (const auto& run : flat.runs())
        EXPECT_TRUE(run.attributes.link.empty()) << run.text;

    EXPECT_EQ(ui::attributedTextFromMarkup("<span class=\"unknown\">  two  blanks</span>", base).string(),
              "  two  blanks")
        << "an unknown class keeps the text, blanks and all";
    EXPECT_TRUE(ui::attributedTextFromMarkup("", base).empty());
}

TEST_F(StyledTextTest, OutsideTextIsShownLiterally) {
    const std::string outside = "<b>1 & 2</b> \"<a href='x'>x</a>\"";
    EXPECT_EQ(ui::escapeMarkup("a<b>&\"'"), "a&lt;b&gt;&amp;&quot;&#39;");
    // A round trip: spanMarkup escapes the text before wrapping it, and the parser decodes the
    // entities again, so the tags inside come out as characters and not as formatting.
    const auto text = ui::attributedTextFromMarkup(ui::spanMarkup("price", outside), base);
    EXPECT_EQ(text.string(), outside);
    ASSERT_EQ(text.runs().size(), 1u) << "no bold, no link: one run in the class's look";
    EXPECT_EQ(text.runs()[0].attributes.color, gfx::Color::red());
    EXPECT_TRUE(text.runs()[0].attributes.link.empty());
}

TEST_F(StyledTextTest, StyledLabelTakesMarkupByKeyDrawsItAndSendsLinkTaps) {
    auto window = makeWindow();
    auto made = rt::classNamed("StyledLabel")->createInstance();
    auto label = std::dynamic_pointer_cast<ui::StyledLabel>(made);
    ASSERT_TRUE(label);
    label->setValueForKey("{{20, 60}, {280, 60}}", "frame");
    label->setValueForKey("#FFFFFF", "backgroundColor");
    // The key takes markup and parses it, while the source can still be read back under "html".
    label->setValueForKey("<b>限时</b> <span class=\"price\">￥99</span> <a href=\"zm://deal/7\">查看详情</a>",
                          "attributedText");
    EXPECT_EQ(label->displayedText(), "限时 ￥99 查看详情");
    EXPECT_TRUE(label->valueForKey("html").stringValue().starts_with("<b>限时</b>"));
    auto taps = std::make_shared<LinkTaps>();
    label->setDelegate(taps);
    window->addSubview(label);

    // Where the link lies: the label finds it through its style chain's layout.
    std::optional<gfx::Point> onLink;
    // Walks from the left in steps of 2 along the middle of the 60-high label and stops at the
    // first point that hits the link. The 4 added on top moves the tap clear of the link's edge.
    for (double x = 0; x < 280 && !onLink; x += 2)
        if (label->linkAtPoint({x, 30}) == "zm://deal/7")
            onLink = gfx::Point{x + 4, 30};
    ASSERT_TRUE(onLink);
    EXPECT_GT(onLink->x, 60) << "after the bold word and the price";
    // A null target converts to window coordinates, which tapAtPoint expects. The second tap, at
    // {2, 30} in the label, falls at {22, 90} in the window, on the bold word, and must report
    // nothing.
    ui::testing::tapAtPoint(*window, label->convertPointToView(*onLink, nullptr));
    ui::testing::tapAtPoint(*window, label->convertPointToView({2, 30}, nullptr));
    EXPECT_EQ(taps->links, std::vector<std::string>{"zm://deal/7"}) << "only the tap on the link";

    auto image = ui::snapshotImage(*label, 2);
    ASSERT_TRUE(image);
    // The snapshot has 2 pixels to the point, so x = 10.5 reads pixel column 21. Steps of 0.5 in
    // the loops therefore visit every pixel of the band once.
    auto pixel = [&](double x, double y) { return (*image)->pixelAt(int(x * 2), int(y * 2)); };
    bool redInk = false, blueInk = false;
    for (double x = 0; x < 280; x += 0.5)
        for (double y = 20; y < 40; y += 0.5) {
            const std::uint32_t p = pixel(x, y);
            // Red is in the highest byte, then green, then blue: 0xFF0000FF gives r = 255, g = 0,
            // b = 0. The low byte is not read.
            const int r = p >> 24, g = (p >> 16) & 0xFF, b = (p >> 8) & 0xFF;
            // Glyph edges blend with the white background, so the limits are loose and a single
            // strongly coloured pixel is enough.
            redInk |= r > 200 && g < 80 && b < 80;
            blueInk |= b > 150 && r < 100;
        }
    EXPECT_TRUE(redInk) << "the price in its class colour";
    EXPECT_TRUE(blueInk) << "the link in the link colour";
    // The picture is written only when the variable is set and not empty, so an ordinary run
    // leaves no file behind.
    if (const char* folder = std::getenv(ui::testing::kFailureScreenshotFolderVariable); folder && *folder) {
        EXPECT_TRUE(ui::writeSnapshotPng(*label, std::string(folder) + "/styled-markup.png"));
    }
}

TEST_F(StyledTextTest, DetectedNumbersAndLinksInALabelAreTappable) {
    auto window = makeWindow();
    auto label = ui::AttributedLabel::create({10, 100, 300, 40});
    label->setFont(gfx::Font::systemFont(15));
    label->setDataDetectorTypes(fnd::DataDetectorTypeAll);
    label->setAttributedText(gfx::AttributedString("客服电话13812345678，官网www.zumaro.com"));
    auto taps = std::make_shared<LinkTaps>();
    label->setDelegate(taps);
    window->addSubview(label);
    const auto runs = label->attributedText().runs();
    // The text splits into words, number, words, address. The detected parts are therefore runs 1
    // and 3, and the bare "www" address gains a scheme.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[1].attributes.link, "tel:13812345678");
    EXPECT_EQ(runs[3].attributes.link, "http://www.zumaro.com");
    const auto layout = label->textLayout();
    const gfx::Point origin = label->textOrigin(layout);
    // The boxes are relative to the layout, so the text origin is added to reach label coordinates
    // before converting to the window. A range that wraps has several boxes; the middle of the
    // first is enough for a tap.
    const auto boxes = layout.rectsForRange(runs[1].range);
    ASSERT_FALSE(boxes.empty());
    ui::testing::tapAtPoint(*window, label->convertPointToView(
                                         {origin.x + boxes[0].midX(), origin.y + boxes[0].midY()}, nullptr));
    EXPECT_EQ(taps->links, std::vector<std::string>{"tel:13812345678"});
}

}  // namespace
