/*
 * Checks the emoticon catalogues, the matcher that finds their codes in text, the animated
 * pictures and the parser that puts one-character placeholders where codes stood. The fixture
 * writes two small catalogues with their pictures into the bundle, so the expected values follow
 * from those entries. The factory keeps what it has loaded, so a change of bundle files has to be
 * followed by reloadCatalogues() before anything is read. The matcher reports offsets in the
 * original text, while the parser reports locations in the text after replacement. The last test
 * turns to the repository's bundle and checks its real set with the same calls.
 */
#include "messaging/chat/EmoticonFactory.h"
#include "messaging/chat/GifImage.h"
#include "messaging/chat/YLRichTextParser.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/testing/AppTest.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/URLCache.h"

#include <gtest/gtest.h>

namespace zm::msg {
namespace {

using Matches = std::map<std::string, std::string>;

// A GIF of one 1 x 1 frame shown for 0.1 s.
const std::string kOneFrameGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                               "\x21\xf9\x04\x00\x0a\x00\x00\x00"
                               "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
                               43);

// Gives a test freshly written catalogues and an empty picture cache, and clears both again
// afterwards, because the factory and the cache are shared by the whole process.
class EmoticonTest : public zmtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ui::URLCache::resetShared();
        writeCatalogue();
        // The reload has to follow the writing; otherwise the factory could go on answering from a
        // catalogue loaded earlier.
        EmoticonFactory::reloadCatalogues();
    }
    void TearDown() override {
        // Drops the small catalogue so that later tests in the same process don't read it.
        EmoticonFactory::reloadCatalogues();
        ui::URLCache::resetShared();
        AppTest::TearDown();
    }

    // A small catalogue of our own: "/:b" and "/:bye" share a beginning; "k04" has no picture.
    void writeCatalogue() {
        // The keys are out of order on purpose of the checks below, which expect entries by key
        // from k01 to k05. An array holds the name first and the code second.
        writeBundleFile("Quillo.bundle/EmoticonInfo.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>k03</key><array><string>heart</string><string>/:heart</string></array>
<key>k01</key><array><string>smile</string><string>/:)</string></array>
<key>k02</key><array><string>sweat</string><string>/:b</string></array>
<key>k05</key><array><string>bye</string><string>/:bye</string></array>
<key>k04</key><array><string>lost</string><string>/:?</string></array>
</dict></plist>)");
        writeBundleFile("Quillo.bundle/GifEmoticonInfo.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>a01</key><array><string>dance</string><string>[+dance]</string></array>
</dict></plist>)");
        // k04 is missing from this list, which makes it the code without a picture that several
        // tests rely on.
        for (const char* name : {"k01", "k02", "k03", "k05"}) {
            // 4 x 4 pixels of four bytes make the 64 bytes. At scale 2 the picture measures 2 x 2
            // points.
            auto png = gfx::Image::create(4, 4, std::vector<std::uint8_t>(64, 200), 2)->pngRepresentation();
            writeBundleFile(std::string("Quillo.bundle/") + name + "@2x.png", std::string(png->begin(), png->end()));
        }
        writeBundleFile("Quillo.bundle/a01@2x.gif", kOneFrameGif);
    }
    // Starts from an empty map, since matchEmotions() adds to the map it is given.
    static Matches match(const std::string& text) {
        Matches result;
        EmoticonFactory::matchEmotions(text, result);
        return result;
    }
};

// Kind 0 is the still set and kind 1 the animated one. Kinds 2 and 3 have no catalogue and give
// null, while another number such as 5 falls back to kind 0.
TEST_F(EmoticonTest, CataloguesByKind) {
    for (int kind : {2, 3}) {
        EXPECT_EQ(EmoticonFactory::shareEmoticonsInfoWithType(kind), nullptr);
        EXPECT_EQ(EmoticonFactory::shareEmoticonsSymbolsWithType(kind), nullptr);
        EXPECT_EQ(EmoticonFactory::shareEmoticonImagesWithType(kind), nullptr);
    }
    const auto entries = EmoticonFactory::shareEmoticonsInfoWithType(0);
    ASSERT_NE(entries, nullptr);
    // Compares pointers, not contents: both kinds must give the very same catalogue object.
    EXPECT_EQ(EmoticonFactory::shareEmoticonsInfoWithType(5), entries);  // made once, other kinds are kind 0
    ASSERT_EQ(entries->size(), 5u);
    // k01 comes first although the file lists k03 first, so the entries are sorted by key.
    EXPECT_EQ((*entries)[0], (Emoticon{"/:)", "k01", "smile"}));
    EXPECT_EQ((*entries)[4].fileName, "k05");

    const auto codes = EmoticonFactory::shareEmoticonsSymbolsWithType(0);
    ASSERT_EQ(codes->size(), 5u);
    // The codes run from longest to shortest: "/:heart" has 7 units, "/:bye" has 5, and the other
    // three have 3. The last check looks only at the length because those three tie.
    EXPECT_EQ(codes->front(), "/:heart");
    EXPECT_EQ((*codes)[1], "/:bye");
    EXPECT_EQ(fnd::utf16Length(codes->back()), 3u);

    const auto pictures = EmoticonFactory::shareEmoticonImagesWithType(0);
    EXPECT_EQ(pictures->size(), 4u);  // the one without a picture is left out
    EXPECT_FALSE(pictures->contains("k04"));
    EXPECT_EQ(EmoticonFactory::getEmoticonImage("k01", 0)->size(), (gfx::Size{2, 2}));
    // A picture is looked up within its kind, so a still picture's name finds nothing among the
    // animated ones.
    EXPECT_EQ(EmoticonFactory::getEmoticonImage("k01", 1), nullptr);
    // The lookup takes the whole code: "/:b" finds k02 and is not confused with "/:bye".
    EXPECT_EQ(EmoticonFactory::getEmoticonInfoByEmoticon("/:b", 0)->fileName, "k02");
    EXPECT_FALSE(EmoticonFactory::getEmoticonInfoByEmoticon("/:x", 0));

    // Animated codes read "+" as "&".
    EXPECT_EQ(EmoticonFactory::getEmoticonInfoByEmoticon("[&dance]", 1)->fileName, "a01");
    EXPECT_FALSE(EmoticonFactory::getEmoticonInfoByEmoticon("[+dance]", 1));
    auto animation = EmoticonFactory::getAnimateEmoticonImage("a01");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->aryImageFrames().size(), 1u);
    EXPECT_EQ(EmoticonFactory::getAnimateEmoticonImage("a01"), animation);  // shared by every bubble
}

TEST_F(EmoticonTest, MatcherFindsNonOverlappingCodesByUtf16Offset) {
    // The keys are offsets written as decimal text. In "hi /:heart/:b" the first code starts at 3
    // and is 7 units long, so the second starts at 10. In "//:)" the first slash leads nowhere,
    // and the second can still begin a code.
    const struct {
        const char* text;
        Matches expected;
    } cases[] = {
        {"", {}},
        {"/:", {}},
        {"ab/:", {}},
        {"/:)", {{"0", "/:)"}}},
        {"/:)/:)", {{"0", "/:)"}, {"3", "/:)"}}},
        {"/:bx", {{"0", "/:b"}}},                      // the shorter code, then a unit that continues neither
        {"/:bye!", {{"0", "/:bye"}}},                  // the whole longer code
        {"/:byx", {}},                                 // past the shorter code, short of the longer one
        {"hi /:heart/:b", {{"3", "/:heart"}, {"10", "/:b"}}},
        {"😀/:)", {{"2", "/:)"}}},                     // a surrogate pair counts twice
        {"//:)", {{"1", "/:)"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(match(c.text), c.expected) << c.text;
    }
    // Codes without a picture are still codes of the catalogue.
    EXPECT_EQ(match("a/:?"), (Matches{{"1", "/:?"}}));
    // A result is added to, not replaced.
    Matches result{{"99", "kept"}};
    EmoticonFactory::matchEmotions("/:)", result);
    // The kept entry and the new one at "0" make two.
    EXPECT_EQ(result.size(), 2u);
}

// Covers a GIF from bytes and from a bundle name, and input that yields no picture.
TEST_F(EmoticonTest, GifFramesDurationAndViews) {
    GifImage one;
    one.setImageData(std::vector<std::uint8_t>(kOneFrameGif.begin(), kOneFrameGif.end()));
    ASSERT_EQ(one.aryImageFrames().size(), 1u);
    EXPECT_DOUBLE_EQ(one.animateDuration(), 0.1);
    EXPECT_EQ(one.repeatNumber(), 0);
    auto view = one.getAnimationImagView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isAnimating());
    EXPECT_EQ(view->animationRepeatCount(), 0);
    EXPECT_DOUBLE_EQ(view->animationDuration(), 0.1);

    // Data that is no image leaves the frames empty and the view null, so callers have to check
    // the view before using it.
    GifImage junk;
    junk.setImageData({'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    EXPECT_TRUE(junk.aryImageFrames().empty());
    EXPECT_EQ(junk.getAnimationImagView(), nullptr);

    // "x.gif" and "x" are the same file of the bundle.
    GifImage withEnding;
    withEnding.setName("a01@2x.gif");
    GifImage without;
    without.setName("a01@2x");
    EXPECT_EQ(withEnding.imageUrl(), without.imageUrl());
    EXPECT_EQ(without.imageUrl(), "file://" + fnd::Paths::join(bundleFolder(), "Quillo.bundle/a01@2x.gif"));
    EXPECT_EQ(without.aryImageFrames().size(), 1u);
    // The scale of 2 comes with the "@2x" name; the ending may be left off, but this part belongs
    // to the name.
    EXPECT_EQ(without.aryImageFrames()[0]->scale(), 2);

    // A name that climbs out of the bundle folder is refused before an address is made, so both
    // the address and the frames stay empty.
    GifImage outside;
    outside.setName("../a01@2x");
    EXPECT_TRUE(outside.imageUrl().empty());
    EXPECT_TRUE(outside.aryImageFrames().empty());
}

TEST_F(EmoticonTest, ParserReplacesCodesWithPicturesByPlaceholders) {
    const struct {
        std::optional<std::string> text;
        const char* result;
        // Locations count UTF-16 units after replacement. "/:)/:b" gives 0 and 1 because the first
        // code has shrunk to one character. In "x/:?y/:)" the unreplaced part takes 5 units, so
        // the placeholder is at 5.
        std::vector<std::size_t> locations;
    } cases[] = {
        {std::nullopt, "", {}},
        {"", "", {}},
        {"/:)", ".", {0}},
        {"/:)/:b", "..", {0, 1}},
        {"a/:)b", "a.b", {1}},
        {"x/:?y/:)", "x/:?y.", {5}},  // a code without a picture stays as its characters
        {"😀/:heart!", "😀.!", {2}},
    };
    for (const auto& c : cases) {
        // A new parser for each case, because a text without codes does not clear the pictures
        // listed by an earlier one.
        YLRichTextParser parser;
        const gfx::AttributedString text = parser.mutableAttributedStringFromString(c.text);
        EXPECT_EQ(text.string(), c.result) << c.text.value_or("(none)");
        std::vector<std::size_t> locations;
        for (const auto& info : parser.imageInfos()) {
            locations.push_back(info.location);
            EXPECT_EQ(info.textFlagLen, 1u);
            EXPECT_NE(info.image, nullptr);
        }
        EXPECT_EQ(locations, c.locations) << c.text.value_or("(none)");
    }

    // Runs: plain text in the parser's font, the placeholder clear with its 32 x 32 box; the code
    // without a picture does not split the text around it.
    YLRichTextParser parser;
    parser.setFontSize(15);
    const auto runs = parser.mutableAttributedStringFromString("x/:?y/:)z").runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "x/:?y");
    EXPECT_EQ(runs[0].attributes.font, gfx::Font::fontWithName("Helvetica", 15));
    EXPECT_FALSE(runs[0].attributes.runDelegate);
    // 25 above the baseline and 7 below make the height of 32, and the last number is the width.
    EXPECT_EQ(runs[1].attributes.runDelegate, (gfx::RunDelegateMetrics{25, 7, 32}));
    EXPECT_EQ(runs[1].attributes.color, gfx::Color());
    EXPECT_EQ(runs[2].text, "z");

    // A text without codes leaves the earlier pictures listed.
    parser.mutableAttributedStringFromString("no codes");
    // The one picture left is that of "/:)" from the text before.
    EXPECT_EQ(parser.imageInfos().size(), 1u);
    EXPECT_EQ(parser.fontName(), "Helvetica");
}

TEST_F(EmoticonTest, TheShippedSetHasEveryPictureAndAnimation) {
    useRepositoryBundle();
    // SetUp() loaded the small catalogue, so the switch of bundle takes effect only with this
    // reload.
    EmoticonFactory::reloadCatalogues();
    const auto entries = EmoticonFactory::shareEmoticonsInfoWithType(0);
    ASSERT_GE(entries->size(), 4u);
    // Codes without a picture are left out of the picture map, so equal sizes mean that none is
    // missing.
    EXPECT_EQ(EmoticonFactory::shareEmoticonImagesWithType(0)->size(), entries->size());
    for (const Emoticon& emoticon : *entries) {
        EXPECT_TRUE(emoticon.emoticon.starts_with("/:")) << emoticon.fileName;
        EXPECT_EQ(EmoticonFactory::getEmoticonImage(emoticon.fileName, 0)->size(), (gfx::Size{32, 32}));
        // The leading letter puts the code at offset 1. The space after it ends a code that is
        // also the beginning of a longer one, as "/:b" is of "/:bye".
        EXPECT_EQ(match("a" + emoticon.emoticon + " "), (Matches{{"1", emoticon.emoticon}})) << emoticon.emoticon;
    }
    const auto animated = EmoticonFactory::shareEmoticonsInfoWithType(1);
    ASSERT_FALSE(animated->empty());
    for (const Emoticon& emoticon : *animated) {
        // The factory turns "+" into "&" when it reads animated codes, so no "+" may be left.
        EXPECT_EQ(emoticon.emoticon.find('+'), std::string::npos);
        auto animation = EmoticonFactory::getAnimateEmoticonImage(emoticon.fileName);
        ASSERT_NE(animation, nullptr);
        // Two frames are the least that can show movement; a file that decoded to one still
        // picture would fail here.
        EXPECT_GE(animation->aryImageFrames().size(), 2u) << emoticon.fileName;
        EXPECT_GT(animation->animateDuration(), 0) << emoticon.fileName;
    }
}

}  // namespace
}  // namespace zm::msg
