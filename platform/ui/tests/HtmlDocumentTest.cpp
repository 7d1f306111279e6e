/*
 * Parses HTML text into a tree and checks what can be read from it: links, pictures, forms,
 * scripts, refresh and the blocks of text to show. Some tests change the tree or a control's value
 * and read again, since the readers have to follow the current state. The later ones feed broken
 * or extremely deep markup and bound the tree's depth, and in one case time and memory.
 * flattenDeepNesting is also run on its own, ahead of the parser.
 */
#include "platform/ui/HtmlDocument.h"
#include "platform/ui/HtmlNesting.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <functional>

namespace {

using ui::HtmlDocument;

TEST(HtmlDocument, ReadsTitleLinksPicturesFormsScriptsAndRefreshAgainstTheBase) {
    const auto document = HtmlDocument::parse(R"(<!DOCTYPE html><html><head>
        <title>  Item
          detail </title><meta http-equiv="Refresh" content="2;URL='/later'">
        <script src="js/app.js"></script><script type="text/template">not code</script></head>
        <body><a href="../up?x=1">Up  one</a> <a href="https://other.example/p#f">Other</a> <a name="anchor">no link</a>
        <img src="pic.png" alt="Picture" width="40" height="30"><img alt="no source">
        <form id="f" name="order" method="POST" action="buy"><input name="n"></form><form></form>
        <script>var x = "</b>";</script></body></html>)",
                                                "http://shop.example/items/detail.html");
    EXPECT_EQ(document->title(), "Item detail");

    const auto links = document->links();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].href, "http://shop.example/up?x=1");
    EXPECT_EQ(links[0].text, "Up one");
    EXPECT_EQ(links[1].href, "https://other.example/p#f");

    const auto images = document->images();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].src, "http://shop.example/items/pic.png");
    EXPECT_EQ(images[0].alt, "Picture");
    EXPECT_EQ(images[0].width, 40);
    EXPECT_EQ(images[0].height, 30);

    const auto forms = document->forms();
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(forms[0].action, "http://shop.example/items/buy");
    EXPECT_EQ(forms[0].method, "POST");
    EXPECT_EQ(forms[0].name, "order");
    // The second form has neither action nor method: it falls back to the document's own address
    // and to GET.
    EXPECT_EQ(forms[1].action, "http://shop.example/items/detail.html");
    EXPECT_EQ(forms[1].method, "GET");

    const auto scripts = document->scripts();
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_EQ(scripts[0].src, "http://shop.example/items/js/app.js");
    // Script text is taken as it stands, so the end tag inside the string literal closes nothing.
    EXPECT_EQ(scripts[1].source, "var x = \"</b>\";");

    const auto refresh = document->metaRefresh();
    ASSERT_TRUE(refresh);
    EXPECT_EQ(refresh->delay, 2);
    EXPECT_EQ(refresh->url, "http://shop.example/later");
}

TEST(HtmlDocument, BlocksCollapseWhitespaceAndKeepHeadingsLinksAndPictures) {
    const auto document = HtmlDocument::parse(R"(<body>
        <h2>Sale   <i>today</i></h2>
        <div>Buy <a href="/a">this <b>one</b></a>   now<br>second line</div>
        <ul><li>first</li><li>second <img src="/i.png"></li></ul>
        <pre>a  b
c</pre><table><tr><td>x</td><td>y</td></tr></table>
        <p>   </p><script>ignored()</script><style>p{}</style><div hidden>kept for a script</div>
        <input name="q" value="shoes"><input type="password" value="abc"><input type="hidden" value="h"></body>)",
                                                "http://h.example/");
    const auto blocks = document->blocks();
    std::vector<std::string> texts;
    for (const auto& block : blocks)
        texts.push_back(block.plainText());
    // A br and a line break inside pre start a new block, while the cells of a table row are
    // joined by a space. The blank paragraph, script, style, hidden div and hidden input add
    // nothing. A text input shows its value in brackets, and a password shows *** instead.
    EXPECT_EQ(texts, (std::vector<std::string>{"Sale today", "Buy this one now", "second line", "first", "second ",
                                               "a  b", "c", "x y", "[shoes] [***]"}));
    EXPECT_EQ(blocks[0].headingLevel, 2);
    EXPECT_TRUE(blocks[0].inlines[0].bold);
    EXPECT_TRUE(blocks[0].inlines[1].italic);

    const auto& buy = blocks[1].inlines;
    ASSERT_EQ(buy.size(), 4u);
    EXPECT_EQ(buy[0].text, "Buy ");
    EXPECT_FALSE(buy[0].link);
    EXPECT_EQ(buy[1].text, "this ");
    EXPECT_EQ(buy[1].link, 0u);
    EXPECT_TRUE(buy[2].bold);
    EXPECT_EQ(buy[2].link, 0u);
    EXPECT_EQ(buy[3].text, " now");

    EXPECT_TRUE(blocks[3].listItem);
    ASSERT_EQ(blocks[4].inlines.size(), 2u);
    EXPECT_EQ(blocks[4].inlines[1].image, 0u);
    EXPECT_TRUE(blocks[5].preformatted);
}

TEST(HtmlDocument, ScriptsChangesToTheTreeAreSeenByEveryReader) {
    auto document = HtmlDocument::parse(R"(<title>Old</title><div id="box"><p>one</p></div>)", "http://h.example/");
    const auto* box = document->elementById("box");
    ASSERT_NE(box, nullptr);
    // The child's id is kept, not a pointer to it, because the child is gone after setInnerHtml;
    // looking up the id must then give null.
    const auto oldChild = box->children().front()->id();
    EXPECT_EQ(document->innerHtml(*box), "<p>one</p>");

    document->setInnerHtml(*box, "<a href=\"x\" title='a\"b'>go &amp; see</a><img src=y>");
    EXPECT_EQ(document->nodeWithId(oldChild), nullptr);
    // Attributes are written back with double quotes, so the quote inside the title has to become
    // an entity, and the bare src=y gains quotes too.
    EXPECT_EQ(document->innerHtml(*box), "<a href=\"x\" title=\"a&quot;b\">go &amp; see</a><img src=\"y\">");
    ASSERT_EQ(document->links().size(), 1u);
    EXPECT_EQ(document->links()[0].text, "go & see");
    EXPECT_EQ(document->images().size(), 1u);

    document->setTextContent(*box, "<plain>");
    EXPECT_EQ(document->innerHtml(*box), "&lt;plain&gt;");
    EXPECT_EQ(document->text(), "<plain>");

    document->setTitle("New");
    EXPECT_EQ(document->title(), "New");
    // With no title element to change, setTitle still has to make title() return the new text.
    auto untitled = HtmlDocument::parse("<p>x</p>", "");
    untitled->setTitle("Made");
    EXPECT_EQ(untitled->title(), "Made");
}

TEST(HtmlDocument, FormDataFollowsTheControlsState) {
    auto document = HtmlDocument::parse(R"(<form>
        <input name="a" value="1"><input name="b" disabled value="2"><input value="unnamed">
        <input type="radio" name="r" value="x"><input type="radio" name="r" value="y" checked>
        <select name="s"><option>First</option><option value="2">Second</option></select>
        <textarea name="t">line</textarea><button name="go" value="yes">Go</button><input type="file" name="f">
        </form>)", "http://h.example/");
    const auto form = document->forms().at(0);
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // Left out are the disabled b, the nameless input, the unchecked radio x, the file input and
    // the button, which did not submit. The select has no chosen option and gives its first, whose
    // value is its text.
    EXPECT_EQ(document->formData(form), (Pairs{{"a", "1"}, {"r", "y"}, {"s", "First"}, {"t", "line"}}));

    const auto controls = document->formControls(form);
    // formControls also counts the disabled and nameless inputs and both radios: 0 to 2 are
    // inputs, 3 and 4 radios, 5 the select, 6 the textarea and 7 the button.
    const auto* select = controls[5];
    document->setControlValue(*select, "2");
    document->setControlValue(*controls[6], "changed");
    const auto* button = controls[7];
    EXPECT_EQ(document->formData(form, button),
              (Pairs{{"a", "1"}, {"r", "y"}, {"s", "2"}, {"t", "changed"}, {"go", "yes"}}));
}

TEST(HtmlDocument, HostileInputStaysBounded) {
    std::string deep;
    for (int i = 0; i < 1000; ++i)
        deep += "<div>";
    deep += "bottom";
    auto document = HtmlDocument::parse(deep, "not a base");
    EXPECT_EQ(document->text(), "bottom");
    int depth = 0;
    for (const ui::HtmlNode* node = &document->root(); !node->children().empty(); node = node->children().back().get())
        ++depth;
    EXPECT_LE(depth, HtmlDocument::kMaxDepth + 1);
    EXPECT_EQ(document->resolve("rel/x"), "rel/x");

    for (const char* junk : {"", "<", "</p></p><<>>", "<a href=", "\x00\xff\xfe", "<table><td><tr>"}) {
        auto parsed = HtmlDocument::parse(junk, "http://h.example/");
        EXPECT_NE(parsed->innerHtml(parsed->root()).size(), std::string::npos);
    }
}

// Counts the steps from the root to the deepest node, 0 for a lone root. Pending nodes are kept in
// a vector instead of recursing, so a very deep tree cannot exhaust the call stack here.
int treeDepth(const ui::HtmlNode& root) {
    int deepest = 0;
    std::vector<std::pair<const ui::HtmlNode*, int>> pending{{&root, 0}};
    while (!pending.empty()) {
        // Copied out, as pop_back destroys the entry and emplace_back may move the others.
        auto [node, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        for (const auto& child : node->children())
            pending.emplace_back(child.get(), depth + 1);
    }
    return deepest;
}

std::string repeated(int count, const std::function<std::string(int)>& piece) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += piece(i);
    return out;
}

// The process's peak so far, which never goes down; ru_maxrss is in kilobytes on Linux. The
// difference of two calls therefore shows growth beyond the earlier peak.
long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(HtmlDocument, ThirtyThousandUnclosedElementsParseInBoundedTimeAndMemory) {
    const std::string spans = repeated(30000, [](int) { return std::string("<span>x"); });
    const long before = peakKilobytes();
    const auto started = std::chrono::steady_clock::now();
    auto document = HtmlDocument::parse(spans, "http://h.example/");
    ASSERT_NE(document->body(), nullptr);
    document->setInnerHtml(*document->body(), spans);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // setInnerHtml replaces the parsed body, so there is one x for each of the 30000 spans, not
    // 60000.
    EXPECT_EQ(document->text().size(), 30000u);
    // Generous bounds, far above what the parse takes even on a loaded machine, far below an unbounded one.
    EXPECT_LT(seconds, 20.0);
    EXPECT_LT(peakKilobytes() - before, 512L * 1024L);
}

TEST(HtmlDocument, FourHundredThousandLevelsAreFlattenedAndFreedWithoutRecursion) {
    // The second pattern closes b while its div is open, so each repetition leaves another div
    // open.
    for (const auto& nesting :
         std::vector<std::pair<std::string, int>>{{"<span>", 400000}, {"<b><div></b>", 100000}}) {
        const std::string& open = nesting.first;
        const std::string deep = repeated(nesting.second, [&open](int) { return open; }) + "bottom";
        // The document is freed at the end of each round, so its destructor is exercised as well.
        auto document = HtmlDocument::parse(deep, "http://h.example/");
        EXPECT_EQ(document->text(), "bottom") << open;
        EXPECT_LE(treeDepth(document->root()), HtmlDocument::kMaxDepth + 1) << open;
    }
}

// The parser's own tree, after the flattening with a bound of 8, is never much deeper, however the
// elements are nested; markup that pages write comes through unchanged.
TEST(HtmlDocument, FlatteningBoundsTheParsersDepthAndLeavesPagesAlone) {
    // The changing title keeps the i elements distinct, because HTML parsers hold at most three
    // identical open formatting elements. In the div with the stray = sign the quote belongs to an
    // attribute name, so the span after it is a real element. The comment that closes at once
    // leaves its div as live markup.
    const std::vector<std::function<std::string(int)>> hostile{
        [](int) { return "<div>"; },
        [](int) { return "<span><div></span>"; },
        [](int) { return "<b><div></b>"; },
        [](int i) { return "<b><i title=" + std::to_string(i) + "></b>x"; },
        [](int) { return "<a href=x><div></a>"; },
        [](int) { return "<table><td>"; },
        [](int) { return "<ul><li>"; },
        [](int) { return "<p><b>"; },
        [](int) { return "<font><p>"; },
        [](int) { return "<svg><g>"; },
        [](int) { return "<svg><style><g>"; },
        [](int) { return "<select><option><b>"; },
        [](int) { return "<button><div>"; },
        [](int) { return "<object><em>"; },
        [](int) { return "<table><caption><span>"; },
        [](int) { return "<div =\"><span>\">"; },
        [](int) { return "<!--><div>"; },
        [](int) { return "<x-y><z></y>"; },
    };
    for (std::size_t index = 0; index < hostile.size(); ++index) {
        const std::string flattened = ui::flattenDeepNesting(repeated(200, hostile[index]), 8);
        auto document = HtmlDocument::parse(flattened, "http://h.example/");
        // Beyond the bound of 8, six more levels are allowed for elements the parser adds by
        // itself, such as html, body and tbody.
        EXPECT_LE(treeDepth(document->root()), 8 + 6) << "pattern " << index << ": " << flattened.substr(0, 200);
    }

    // Repeated 300 times, many of these would look far deeper than 8 to a plain count of open
    // tags. They are not: a new p, li or option closes the one before, br, hr and img hold
    // nothing, and tags inside scripts, styles, comments, textareas and attribute values are text.
    const std::vector<std::string> pages{
        "<p>para", "<li>item", "<table><tr><td>a<td><font>b</table>", "<b>x</b><i>y</i>", "<div>a</div>",
        "<select><option>a<option>b</select>", "<dl><dt>t<dd>d</dl>", "<b>x</b>", "<img src=x><br/><hr>",
        "<svg><path d='M0'/><circle/></svg>", "<script>if (a<b && c>d) x('<div>');</script>", "<!-- <div> -->",
        "<div title='a>b' data-x=\"<span>\">x</div>", "<style>p > a { }</style>", "<textarea><div></textarea>",
        "<ul><li>a<li>b</ul>", "<p>a<div>b</div>", "<table><tr><td><table><tr><td>x</table></table>",
    };
    for (const auto& page : pages) {
        const std::string text = repeated(300, [&page](int) { return page; });
        EXPECT_EQ(ui::flattenDeepNesting(text, 8), text) << page;
    }
    // The third opening div exceeds the bound of 2 and is dropped, while its end tag stays; the
    // parser ignores an end tag that matches nothing open.
    EXPECT_EQ(ui::flattenDeepNesting("<div><div><div>x</div></div></div>", 2), "<div><div>x</div></div></div>");
}

} // namespace
