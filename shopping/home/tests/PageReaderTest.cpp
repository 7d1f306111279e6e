/*
 * Drives the page reader from JSON text to finished objects and checks what comes out. A document
 * goes through pageview::toObject, which builds a model, view or style from the single member
 * naming its class, leaves out parts that filters or unknown names rule out, and converts member
 * values for their target. The fixture wraps fragments in whole documents, so a test states just
 * the members it cares about. Application version, channel and login act while a document is read,
 * so tests set them before the read. The last tests compare binding page data during the read with
 * binding it beforehand.
 */
#include "shopping/home/tests/HomeTestSupport.h"

#include "shopping/home/PageDataBinder.h"
#include "shopping/home/PageView.h"
#include "shopping/home/ZMLayouts.h"
#include "shopping/home/ZMPageModels.h"
#include "shopping/home/ZMPageUtil.h"

#include "platform/foundation/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/StyledViews.h"
#include "platform/ui/Styles.h"
#include "platform/ui/ValueForms.h"

#include <typeinfo>

namespace {

using zm::ZMPageUtil;
namespace pageview = zm::pageview;
namespace pagedata = zm::pagedata;

// What a read object carries: its class, attribute dictionary, URL, children and table rows.
std::string described(const rt::Ref<rt::Object>& object) {
    // A null object reads as "none", which lets the comparison of two reads treat "nothing was
    // built" as an ordinary result.
    if (!object)
        return "none";
    const rt::Object& read = *object;
    std::string out = typeid(read).name();
    // The casts below are separate tests, not alternatives, because one object can match several
    // of them and each match adds its own part to the text.
    if (auto* element = dynamic_cast<zm::ZMPageElement*>(object.get()))
        out += " " + fnd::Value(element->viewAttributes()).debugDescription();
    if (auto* item = dynamic_cast<zm::ZMViewItem*>(object.get()))
        out += " url=" + item->url();
    if (auto* layout = dynamic_cast<zm::ZMLayout*>(object.get())) {
        // Children are described by recursion, so a difference deep inside nested layouts still
        // changes the outermost string.
        for (const auto& child : layout->viewItems())
            out += " (" + described(child) + ")";
    }
    if (auto* table = dynamic_cast<zm::ZMPageTable*>(object.get())) {
        for (const auto& section : table->sections()) {
            // Rows add just their URL here. Other differences between rows do not show up in the
            // description.
            for (const auto& row : section->rows())
                out += " row=" + row->url();
        }
    }
    return out;
}

// Gives the tests short ways from a JSON fragment to a typed object. A failed read gives null or
// an empty list rather than an exception, so the expectations can report it.
class PageReaderTest : public hometest::HomeTest {
protected:
    rt::Ref<rt::Object> read(std::string_view document) { return pageview::toObject(json(document)); }
    template <class T>
    rt::Ref<T> readAs(std::string_view document) {
        // The cast gives null both when nothing was built and when the object is of another class,
        // so one ASSERT_TRUE on the result covers both.
        return std::dynamic_pointer_cast<T>(read(document));
    }
    // The rows of a one-section table read from rowsJson.
    std::vector<rt::Ref<zm::ZMTableRow>> rowsOf(const std::string& rowsJson) {
        // rowsJson is the whole array with its brackets. The closing text ends the section's
        // members, the section, the _sections array, the table's members and the document.
        auto table = readAs<zm::ZMPageTable>(R"({"ZMPageTable": {"_sections": [{"ZMTableSection": {"_rows": )" + rowsJson +
                                             "}}]}}");
        // Without this check a table that did not build would end in a null dereference instead of
        // a failed size comparison.
        if (!table || table->sections().empty())
            return {};
        return table->sections()[0]->rows();
    }
    // members is the inside of the row's object without braces. The reader leaves a filtered row
    // out of its section, so a count of 1 means the filters let it through and 0 means they did
    // not.
    bool rowBuilt(const std::string& members) { return rowsOf(R"([{"ZMTableRow": {)" + members + "}}]").size() == 1; }
};

// The outer object has to have exactly one member, and that member's name selects the class.
// Everything else gives null, including an array that merely contains a class name.
TEST_F(PageReaderTest, OnlyOneKeyObjectsNamingARegisteredClassBuild) {
    EXPECT_TRUE(read(R"({"ZMPageTable": {}})"));
    EXPECT_FALSE(read(R"({"ZMPageTable": {}, "ZMTableRow": {}})")) << "two members";
    EXPECT_FALSE(read("{}")) << "no member";
    EXPECT_FALSE(read(R"(["ZMPageTable"])"));
    EXPECT_FALSE(read(R"({"NoSuchClass": {}})"));
    // Classes the runtime knows but documents may not name build nothing.
    EXPECT_FALSE(read(R"({"ZMSession": {}})"));
    EXPECT_FALSE(read(R"({"URLRequestModel": {}})"));
    // The same class is reachable as UILabel two lines below, so the document's name for a view is
    // separate from its C++ name.
    EXPECT_FALSE(read(R"({"Label": {}})")) << "views go by their document names";
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::Label>(read(R"({"UILabel": {"text": "hi"}})")));
    // A value that is not an object leaves the instance as made.
    auto table = readAs<zm::ZMPageTable>(R"({"ZMPageTable": "text"})");
    ASSERT_TRUE(table);
    // These are the values of a table that no member has touched: style 0 and separator style 1.
    EXPECT_EQ(table->tableViewStyle(), 0);
    EXPECT_EQ(table->tableViewCellSeparatorStyle(), 1);
}

TEST_F(PageReaderTest, UnknownElementsAreDroppedAndPlainElementsKept) {
    // The unknown element stands between two good ones, which shows that it leaves no gap and that
    // the rows keep their order.
    const auto rows = rowsOf(R"([{"ZMTableRow": {"_url": "a"}}, {"Nope": {}}, {"ZMTableRow": {"_url": "b"}}])");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->url(), "a");
    EXPECT_EQ(rows[1]->url(), "b");
    const fnd::Array mixed = pageview::toObjectArray(json(R"(["x", 3, {"Nope": {}}, [1], {"ZMTableRow": {}}])").arrayValue());
    // Five elements go in and four come out. Only the object naming an unknown class is lost, so
    // the nested array moves from index 3 to index 2 and the built row ends up at index 3.
    ASSERT_EQ(mixed.size(), 4u);
    EXPECT_EQ(mixed[0], fnd::Value("x"));
    EXPECT_EQ(mixed[2], json("[1]"));
    EXPECT_TRUE(mixed[3].isObject());
}

// Version limits are inclusive at both ends. The names with App in them compare with the version
// set by setAppVersion, while _minimumVersion and _maximumVersion compare with the framework's own
// version.
TEST_F(PageReaderTest, VersionFiltersFollowTheFrameworkAndTheApplication) {
    struct Case {
        const char* appVersion;
        const char* members;
        bool built;
    };
    // The framework rows fix its version from both sides: a minimum of 1.0 passes, while a minimum
    // of 1.1 and a maximum of 0.9 do not. An empty maximum sets no limit, and a plain number such
    // as 3 counts as a version, so 2.4.0 falls short of it.
    const Case cases[] = {
        {"2.4.1", R"("_minimumAppVersion": "2.4.1")", true},
        {"2.4.0", R"("_minimumAppVersion": "2.4.1")", false},
        {"2.4.0", R"("_maximumAppVersion": "2.4.0")", true},
        {"2.4.1", R"("_maximumAppVersion": "2.4.0")", false},
        {"2.4.0", R"("_minimumVersion": "1.1")", false},
        {"2.4.0", R"("_minimumVersion": "1.0")", true},
        {"2.4.0", R"("_maximumVersion": "0.9")", false},
        {"2.4.0", R"("_minimumVersion": "0", "_maximumVersion": "")", true},
        {"2.4.0", R"("_minimumAppVersion": 3)", false},
        {"2.4.0", R"("_minimumAppVersion": ["9"])", true},  // neither text nor number: absent
        {"2.4.0", R"("_minimumAppVersion": "2.10.0")", true},  // 2.1, below 2.4
    };
    for (const Case& c : cases) {
        // The version must be in place before rowBuilt, because the row is filtered while it is
        // being read.
        setAppVersion(c.appVersion);
        EXPECT_EQ(rowBuilt(c.members), c.built) << c.appVersion << " " << c.members;
    }
}

// The steps build on each other. The channel set here stays set for the rest of the test, and so
// does the login, so moving a line changes which state its filter sees.
TEST_F(PageReaderTest, ListFiltersCompareTheChannelNickAndDevice) {
    EXPECT_TRUE(rowBuilt(R"("_channelWhiteList": [])")) << "an empty list imposes nothing";
    // With no channel id nothing can match, so a white list that has entries rejects the row.
    EXPECT_FALSE(rowBuilt(R"("_channelWhiteList": ["0001"])")) << "no channel id";
    zm::RYX::setWapTTID("0001");
    EXPECT_TRUE(rowBuilt(R"("_channelWhiteList": ["0002", "0001"])"));
    EXPECT_FALSE(rowBuilt(R"("_channelBlackList": ["0001"])"));
    // List entries are compared as text, so the number 1 matches no channel and the white list
    // keeps the row out.
    EXPECT_FALSE(rowBuilt(R"("_channelWhiteList": [1])")) << "a number never equals";
    EXPECT_TRUE(rowBuilt(R"("_channelWhiteList": "0002")")) << "not an array: absent";

    EXPECT_FALSE(rowBuilt(R"("_userNickWhiteList": ["amy"])")) << "logged out: the nick is empty";
    // An empty nick is not in the black list, so a logged-out user passes here although the white
    // list above rejects the same user.
    EXPECT_TRUE(rowBuilt(R"("_userNickBlackList": ["amy"])"));
    logIn("amy");
    EXPECT_TRUE(rowBuilt(R"("_userNickWhiteList": ["amy"])"));
    EXPECT_FALSE(rowBuilt(R"("_userNickBlackList": ["amy"])"));
    EXPECT_FALSE(rowBuilt(R"("_userNickWhiteList": ["Amy"])")) << "case counts";

    EXPECT_TRUE(rowBuilt(std::string(R"("_deviceIdWhiteList": [")") + zmtest::kTestUniqueIdentifier + "\"]"));
    EXPECT_FALSE(rowBuilt(R"("_deviceIdWhiteList": ["other"])"));
    // The model is asked of the running device, so the test does not depend on which one it is.
    EXPECT_FALSE(rowBuilt(std::string(R"("_deviceModelBlackList": [")") + fnd::Device::current().model() + "\"]"));
    EXPECT_TRUE(rowBuilt(R"("_deviceModelBlackList": ["other"])"));
}

// Objects without filters share empty ones; the fields set on one object stay with it and its copies.
TEST_F(PageReaderTest, FilterFieldsAreKeptPerObject) {
    // One item has filters and the other has none, so a write to storage that both share would
    // show up in the plain item.
    auto filtered = readAs<zm::ZMViewItem>(R"({"ZMViewItem": {"_minimumVersion": "1.0", "_channelBlackList": ["x"]}})");
    auto plain = readAs<zm::ZMViewItem>(R"({"ZMViewItem": {"_viewClass": "UILabel"}})");
    ASSERT_TRUE(filtered && plain);
    EXPECT_EQ(filtered->minimumVersion(), "1.0");
    EXPECT_EQ(filtered->channelBlackList(), std::vector<std::string>{"x"});
    EXPECT_TRUE(plain->minimumVersion().empty());
    EXPECT_TRUE(plain->channelBlackList().empty());
    // Copies just the filter part of the item. It is taken before the setter runs, so it must
    // still hold 1.0 after the item changes to 2.0.
    const zm::ZMPageFilterFields copy = *filtered;
    filtered->setMinimumVersion("2.0");
    EXPECT_EQ(copy.minimumVersion(), "1.0");
    EXPECT_EQ(copy.channelBlackList(), std::vector<std::string>{"x"});
    // Checked again after the setter, since a write that reached the shared empty fields would
    // appear here.
    EXPECT_TRUE(plain->minimumVersion().empty());
}

TEST_F(PageReaderTest, PagesAreNeverFilteredButReportThemselves) {
    // No version lies both at or above 2.0 and at or below 0.5, and the channel list would reject
    // the page too. The page is built all the same, and its other members are read.
    auto page = readAs<zm::ZMPageTable>(R"({"ZMPageTable": {"_minimumVersion": "2.0", "_maximumVersion": "0.5",
                                           "_channelWhiteList": ["x"], "_trackCode": "home"}})");
    ASSERT_TRUE(page);
    // The filters are still evaluated on request, so it is left to the caller to ask a page
    // whether it may be shown.
    EXPECT_FALSE(page->isSupported());
    EXPECT_EQ(page->trackCode(), "home");
}

TEST_F(PageReaderTest, UnderscoreMembersConfigureModelsAndPlainOnesTheirViews) {
    // The item mixes both kinds of member: those with a leading underscore set properties of the
    // model, and the plain ones wait for the view that _viewClass names.
    auto item = readAs<zm::ZMViewItem>(R"({"ZMViewItem": {"_url": "http://a/b", "text": "Hi", "_viewClass": "UILabel",
                                         "_width": 100, "x_y": 1}})");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->url(), "http://a/b");
    // Asking for a key the model does not declare gives an empty value rather than a failure.
    EXPECT_EQ(item->valueForKey("text"), fnd::Value()) << "a view item has no text";
    const fnd::Dictionary& attributes = item->viewAttributes();
    // The attribute dictionary keeps both kinds of member as they stood in the document, including
    // those already used to set the model.
    EXPECT_EQ(attributes["_url"], fnd::Value("http://a/b"));
    EXPECT_EQ(attributes["text"], fnd::Value("Hi"));
    EXPECT_EQ(attributes["_width"], fnd::Value(100)) << "raw values";
    // The view is made from _viewClass and then given the plain members, which is how "text"
    // reaches the label though the item has no such property.
    auto label = std::dynamic_pointer_cast<ui::Label>(item->view());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Hi");

    // On a view "_backgroundColor" is not taken; "backgroundColor" is.
    auto view = std::dynamic_pointer_cast<ui::View>(read(R"({"UIView": {"_backgroundColor": "blue",
                                                       "backgroundColor": "rgba_255,0,0,1"}})"));
    ASSERT_TRUE(view);
    // Colour channels are written from 0 to 255 and stored from 0 to 1, so 255 becomes 1.
    EXPECT_EQ(view->backgroundColor(), gfx::Color::rgba(1, 0, 0, 1));
}

// These are the text forms that documents use. The later tests rely on them when they compare a
// converted member with a ready-made colour or font.
TEST_F(PageReaderTest, ColoursFontsAndVersionsReadTheirNotations) {
    // The three colour channels are divided by 255, but alpha is taken as written, so 0.3 stays
    // 0.3.
    EXPECT_EQ(ZMPageUtil::colorFromString("rgba_245,138,0,1"), gfx::Color::rgba(245 / 255.0, 138 / 255.0, 0, 1));
    EXPECT_EQ(ZMPageUtil::colorFromString("rgba_0,0,0,0.3"), gfx::Color::rgba(0, 0, 0, 0.3));
    // Each part is read as a leading number: the space is skipped, "10x" gives 10, and "y" gives
    // 0. Sloppy parts therefore still give a colour.
    EXPECT_EQ(ZMPageUtil::colorFromString("rgba_ 10x,y,0,1"), gfx::Color::rgba(10 / 255.0, 0, 0, 1));
    EXPECT_EQ(ZMPageUtil::colorFromString("clear"), gfx::Color::clear());
    EXPECT_EQ(ZMPageUtil::colorFromString("red"), gfx::Color::red());
    // A text gives no colour when it has other than four parts, does not begin with the prefix, or
    // is not a known name in lower case.
    for (const char* bad : {"rgba_255,0,0", "rgba_1,2,3,4,5", "#ff0000", "Red", "", "xrgba_1,2,3,4"})
        EXPECT_FALSE(ZMPageUtil::colorFromString(bad)) << bad;

    // The bold_ prefix selects the bold font and the rest is the size. Without the prefix the
    // leading number is the size, so the word in "15bold" has no effect.
    EXPECT_EQ(ZMPageUtil::fontFromString("bold_15"), gfx::Font::boldSystemFont(15));
    EXPECT_EQ(ZMPageUtil::fontFromString("15"), gfx::Font::systemFont(15));
    EXPECT_EQ(ZMPageUtil::fontFromString("15bold"), gfx::Font::systemFont(15));
    // Text without a number still gives a font, of size 0, unlike a colour, which comes back
    // empty.
    EXPECT_EQ(ZMPageUtil::fontFromString("big").pointSize(), 0);

    struct Version {
        fnd::Value value;
        float number;
    };
    // The first dot is the decimal point and later dots are dropped, so "2.4.1" reads as 2.41 and
    // "2.10.0" as 2.100, which is 2.1. Numbers pass through, and empty, missing or non-numeric
    // values give 0.
    const Version versions[] = {{"2.4.0", 2.4f}, {"2.4.1", 2.41f}, {"2.4", 2.4f}, {"3", 3.0f}, {"3.", 3.0f},
                                {"2.10.0", 2.1f}, {"", 0.0f},     {2.5, 2.5f},  {fnd::Value(), 0.0f}, {"x", 0.0f}};
    for (const Version& v : versions)
        EXPECT_FLOAT_EQ(ZMPageUtil::versionNumberFromString(v.value), v.number) << fnd::Json::write(v.value);
    // This order is the one the version filters work with, as their "2.10.0" case shows: an
    // application at 2.4.0 meets that minimum.
    EXPECT_LT(ZMPageUtil::versionNumberFromString("2.10.0"), ZMPageUtil::versionNumberFromString("2.4.0"));
}

TEST_F(PageReaderTest, MembersAreConvertedByNameAndWrongTypesSkipped) {
    // The member's name decides the conversion: the same kind of JSON text becomes a font, a
    // colour, a size or a number. One unusable value does not stop the others from being set.
    auto label = std::dynamic_pointer_cast<ui::Label>(read(R"({"UILabel": {"font": "bold_14", "textColor": "blue",
        "shadowColor": "nonsense", "shadowOffset": "{1, 2}", "text": "a", "numberOfLines": "x"}})"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->font(), gfx::Font::boldSystemFont(14));
    EXPECT_EQ(label->textColor(), gfx::Color::blue());
    EXPECT_EQ(label->shadowOffset(), (gfx::Size{1, 2}));
    EXPECT_EQ(label->numberOfLines(), 0) << "a text that is no number reads as 0";

    auto skipped = std::dynamic_pointer_cast<ui::Label>(read(R"({"UILabel": {"font": 14, "textColor": 3, "text": "kept"}})"));
    ASSERT_TRUE(skipped);
    // A fresh label supplies the expected font, since a skipped member must leave the default in
    // place.
    EXPECT_EQ(skipped->font(), ui::Label::create()->font()) << "a number where a text form is expected";
    EXPECT_EQ(skipped->text(), "kept");

    // The wrong type and the wrong text are different cases. Text that cannot be parsed is still
    // converted and gives zero insets, while a number in place of text is not converted.
    auto box = std::dynamic_pointer_cast<ui::BoxStyle>(read(R"({"BoxStyle": {"margin": "{1, 2, 3, 4}", "padding": "junk",
                                                            "minSize": 5}})"));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->margin, (gfx::EdgeInsets{1, 2, 3, 4}));
    EXPECT_EQ(box->padding, (gfx::EdgeInsets{})) << "malformed text: zero";

    // Underscore members of a model are converted as well: text becomes a size, and "5" becomes
    // the number 5.
    auto item = readAs<zm::ZMViewItem>(R"({"ZMViewItem": {"_size": "{80, 40}", "_marginTop": "5", "_isNeedLogin": true}})");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->size(), (gfx::Size{80, 40}));
    EXPECT_FLOAT_EQ(item->marginTop(), 5);
    EXPECT_TRUE(item->isNeedLogin());

    // A four-border style takes its edges as colours; other styles do not convert those names.
    auto border = std::dynamic_pointer_cast<ui::FourBorderStyle>(read(R"({"FourBorderStyle": {"top": "red", "left": "rgba_0,0,255,1"}})"));
    ASSERT_TRUE(border);
    EXPECT_EQ(border->top, gfx::Color::red());
    EXPECT_EQ(border->left, gfx::Color::blue());
    // An edge the document does not name has no colour, which differs from having a clear one.
    EXPECT_FALSE(border->bottom);
    // Calling the conversion directly shows that it looks at the target too: for a box style the
    // key "top" leaves the text as it is.
    EXPECT_EQ(pageview::normalizeValue(*ui::BoxStyle::create(), fnd::Value("red"), "top"), fnd::Value("red"));
}

TEST_F(PageReaderTest, ChainedStylesComeOutLinkedAndUnknownStylesAsNil) {
    // The styles are nested through "next", from the outside in, and come out as a linked chain:
    // shape, then fill, then nothing, because NoStyle builds no object.
    auto view = std::dynamic_pointer_cast<ui::StyledView>(read(R"({"StyledView": {"style":
        {"ShapeStyle": {"shape": {"RoundedRectangleShape": {"radius": 6}},
                        "next": {"SolidFillStyle": {"color": "rgba_255,0,0,1", "next": {"NoStyle": {}}}}}}}})"));
    ASSERT_TRUE(view);
    auto shape = std::dynamic_pointer_cast<ui::ShapeStyle>(view->style());
    ASSERT_TRUE(shape);
    ASSERT_TRUE(std::dynamic_pointer_cast<ui::RoundedRectangleShape>(shape->shape));
    // The document gives one radius of 6, and it has to reach the separate corner values of the
    // shape.
    EXPECT_DOUBLE_EQ(std::dynamic_pointer_cast<ui::RoundedRectangleShape>(shape->shape)->radii.topLeft, 6);
    auto fill = std::dynamic_pointer_cast<ui::SolidFillStyle>(shape->next());
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->color, gfx::Color::red());
    // The unknown style at the end must leave the link empty, so that walking the chain stops
    // here.
    EXPECT_FALSE(fill->next());

    auto unstyled = std::dynamic_pointer_cast<ui::StyledView>(read(R"({"StyledView": {"style": {"NoStyle": {}}}})"));
    ASSERT_TRUE(unstyled);
    EXPECT_FALSE(unstyled->style());
    // A style given as a plain value is skipped; a page model in place of a style sets nothing.
    EXPECT_FALSE(std::dynamic_pointer_cast<ui::StyledView>(read(R"({"StyledView": {"style": "red"}})"))->style());
    EXPECT_FALSE(std::dynamic_pointer_cast<ui::StyledView>(read(R"({"StyledView": {"style": {"ZMTableRow": {}}}})"))->style());
}

TEST_F(PageReaderTest, SettingAnUndeclaredKeyOnAnyObjectIsIgnored) {
    auto row = std::make_shared<zm::ZMTableRow>();
    // No expectation follows this call. The test passes this step if the call returns without an
    // error.
    row->setValueForKey(fnd::Value("x"), "noSuchKey");
    auto label = ui::Label::create();
    // The undeclared key stands beside a good one, which shows that ignoring it does not stop the
    // rest of the dictionary from being applied.
    pageview::initialWithJSON(*label, json(R"({"noSuchKey": 1, "text": "t"})").dictionaryValue());
    EXPECT_EQ(label->text(), "t");
}

// A page read together with its data reads as the page bound first and read then, and is itself left bound
// the same way: objects left out, unknown or made from data included.
TEST_F(PageReaderTest, ReadingWithDataEqualsBindingThenReading) {
    // Some values contain placeholders themselves. Binding replaces text once and does not look
    // into what it has put in, so a URL taken from here keeps its inner {$title$} in the result.
    const fnd::Value data = json(R"({"title": "Sale", "url": "http://x/{$title$}", "color": "#FF0000",
        "row": {"_url": "{$title$}", "_viewClass": "UILabel"},
        "rows": [{"ZMTableRow": {"_url": "{$title$}"}}]})");
    struct Case {
        const char* document;
        const char* holds;  // a part of what the read object carries
    };
    // The cases put placeholders where the two orders could drift apart: in elements that are
    // filtered out or unknown, in plain strings and nested arrays, in members that come whole from
    // the data, and under names with no value. Even the layout rejected by its maximum version has
    // to end up bound inside.
    const Case cases[] = {
        {R"({"ZMLinerLayout": {"_trackCode": "{$title$}", "backgroundColor": "{$color$}", "_gone": "{$missing$}",
            "_viewItems": [{"ZMViewItem": {"_viewClass": "UILabel", "text": "{$title$} now", "_url": "{$url$}"}},
                           "plain {$title$}", [{"k": "{$title$}"}], {"Nope": {"a": "{$title$}"}},
                           {"ZMViewItem": "{$row$}"}, {"ZMViewItem": "{$missing$}"},
                           {"ZMViewItem": {"_minimumVersion": "99", "_url": "{$title$}",
                                           "_viewItems": [{"ZMViewItem": {"_url": "{$title$}"}}]}},
                           {"ZMLinerLayout": {"_viewItems": [{"ZMViewItem": {"_url": "in {$title$}"}}]}}]}})",
         "url=in Sale"},
        {R"({"ZMLinerLayout": {"_maximumVersion": "0.1", "_viewItems": [{"ZMViewItem": {"_url": "{$title$}"}}],
            "items": [{"x": "{$title$}"}]}})",
         "none"},
        {R"({"ZMPageTable": {"_sections": [{"ZMTableSection": {"_rows": [{"ZMTableRow": {"_url": "{$url$}"}}]}},
                                           {"ZMTableSection": {"_rows": "{$rows$}"}}]}})",
         "row=http://x/{$title$} row={$title$}"},
        {R"({"ZMViewItem": "{$row$}"})", "url={$title$}"},
        {R"({"ZMViewItem": {"_size": [{"a": "{$title$}"}], "_backgroundColor": ["{$title$}", ["{$title$}"]],
            "buttonTitles": [{"0": "{$title$}"}], "_url": "{$title$}"}})",
         "url=Sale"},
        {R"({"Nope": {"a": "{$title$}", "b": [{"c": "{$title$}"}]}})", "none"},
        {R"({"a": "{$title$}", "b": {"c": "{$title$}"}})", "none"},
    };
    for (const Case& c : cases) {
        // This is the reference: the whole document is bound first, with no regard to filters or
        // classes, and is then read.
        const fnd::Value bound(pagedata::updateWithPageData(json(c.document).dictionaryValue(), data));
        const std::string expected = described(pageview::toObject(bound));
        // The document is parsed afresh because the combined call changes its argument.
        fnd::Value document = json(c.document);
        const std::string read = described(pageview::toObjectWithPageData(document, data));
        EXPECT_EQ(read, expected) << c.document;
        // Equality alone would also hold if both ways lost the same part, so each case names
        // something that has to be present.
        EXPECT_NE(read.find(c.holds), std::string::npos) << read;
        // The document left behind must match as well, including the parts from which no object
        // was made.
        EXPECT_EQ(document, bound) << c.document;
    }
}

// The document is bound where it stands; a document shared with another value is copied first.
TEST_F(PageReaderTest, ReadingWithDataLeavesSharedDocumentsAsTheyWere) {
    const fnd::Value data = json(R"({"title": "Sale"})");
    const fnd::Value original = json(R"({"ZMLinerLayout": {"_viewItems": [{"ZMViewItem": {"_url": "{$title$}"}}]}})");
    // Assignment lets both values refer to the same content, which is the situation under test:
    // binding one must not change the other.
    fnd::Value document = original;
    auto layout = std::dynamic_pointer_cast<zm::ZMLayout>(pageview::toObjectWithPageData(document, data));
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->viewItems().size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<zm::ZMViewItem>(layout->viewItems()[0])->url(), "Sale");
    // The comparison is with newly parsed text, not with another copy, which could have been
    // changed along with the original.
    EXPECT_EQ(original, json(R"({"ZMLinerLayout": {"_viewItems": [{"ZMViewItem": {"_url": "{$title$}"}}]}})"));
    // The caller's own value does hold the bound text, so the copy made for binding replaced the
    // shared content in it.
    EXPECT_EQ(document["ZMLinerLayout"]["_viewItems"].at(0)["ZMViewItem"]["_url"], fnd::Value("Sale"));
}

}  // namespace
