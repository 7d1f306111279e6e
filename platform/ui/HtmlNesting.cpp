#include "platform/ui/HtmlNesting.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <initializer_list>
#include <set>
#include <vector>

namespace ui {

namespace {

using TagSet = std::set<std::string, std::less<>>;

const TagSet kVoid = {"area", "base",  "basefont", "bgsound", "br",    "col",   "embed", "frame", "hr",    "image",
                      "img",  "input", "keygen",   "link",    "meta",  "param", "source", "track", "wbr"};
// Their content is text up to their own end tag (outside SVG and MathML).
const TagSet kRawText = {"iframe", "noembed", "noframes", "script", "style", "textarea", "title", "xmp"};
// Closed by another end tag, they are opened again by the tree builder: they stay counted.
const TagSet kFormatting = {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt", "u"};
// An end tag looks for its element no further down than these.
const TagSet kScopeBoundaries = {"applet", "caption", "html", "marquee", "object", "table", "td", "template", "th"};
// Closing these drops the reopened formatting elements inside them.
const TagSet kMarkers = {"applet", "caption", "marquee", "object", "td", "template", "th"};
const TagSet kSpecial = {
    "address", "applet",  "area",    "article", "aside",    "base",     "basefont", "bgsound", "blockquote", "body",
    "br",      "button",  "caption", "center",  "col",      "colgroup", "dd",       "details", "dir",        "div",
    "dl",      "dt",      "embed",   "fieldset", "figcaption", "figure", "footer",  "form",    "frame",      "frameset",
    "h1",      "h2",      "h3",      "h4",      "h5",       "h6",       "head",     "header",  "hgroup",     "hr",
    "html",    "iframe",  "img",     "input",   "isindex",  "li",       "link",     "listing", "main",       "marquee",
    "menu",    "meta",    "nav",     "noembed", "noframes", "noscript", "object",   "ol",      "p",          "param",
    "plaintext", "pre",   "script",  "section", "select",   "source",   "style",    "summary", "table",      "tbody",
    "td",      "template", "textarea", "tfoot", "th",       "thead",    "title",    "tr",      "track",      "ul",
    "wbr",     "xmp"};
// Start tags that close an open paragraph first.
const TagSet kClosesParagraph = {"address", "article", "aside",  "blockquote", "center", "details", "dialog", "dir",
                                 "div",     "dl",      "fieldset", "figcaption", "figure", "footer", "form",   "h1",
                                 "h2",      "h3",      "h4",     "h5",         "h6",     "header",  "hgroup", "hr",
                                 "listing", "main",    "menu",   "nav",        "ol",     "p",       "pre",    "section",
                                 "summary", "table",   "ul"};
// How far down an end tag looks for its element: beyond it, it is taken as not found (the element stays
// counted, which only ever overestimates the depth).
constexpr std::size_t kSearchWindow = 64;

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isTagSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string lowerName(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// An open element, with what the closing rules ask of it looked up once.
struct OpenElement {
    explicit OpenElement(std::string tag)
        : name(std::move(tag)), special(kSpecial.contains(name)), boundary(kScopeBoundaries.contains(name)),
          formatting(kFormatting.contains(name)), marker(kMarkers.contains(name)),
          foreign(name == "svg" || name == "math") {}
    std::string name;
    bool special;
    bool boundary;
    bool formatting;
    bool marker;
    bool foreign;
};

bool isTableBoundary(const OpenElement& open) {
    return open.name == "table" || open.name == "html" || open.name == "template";
}
bool isListBoundary(const OpenElement& open) {
    return open.special && open.name != "address" && open.name != "div" && open.name != "p";
}

class NestingFlattener {
  public:
    NestingFlattener(std::string_view html, std::size_t maxDepth) : m_html(html), m_maxDepth(maxDepth) {
        m_out.reserve(html.size());
    }

    std::string run() {
        std::size_t copied = 0; // m_html up to here is in m_out
        std::size_t at = 0;
        while ((at = m_html.find('<', at)) != std::string_view::npos) {
            const Markup markup = readMarkup(at);
            if (markup.drop) {
                m_out.append(m_html.substr(copied, at - copied));
                copied = markup.end;
            }
            if (markup.plainTextFollows)
                break;
            at = std::max(markup.end, at + 1);
        }
        m_out.append(m_html.substr(copied));
        return std::move(m_out);
    }

  private:
    struct Markup {
        std::size_t end = 0;
        bool drop = false;
        bool plainTextFollows = false;
    };

    std::size_t skipPast(std::size_t from, std::string_view mark) const {
        const auto found = m_html.find(mark, from);
        return found == std::string_view::npos ? m_html.size() : found + mark.size();
    }

    // The end of a tag's attributes (just past its ">"), read as the tokenizer reads them: a quote opens a
    // value only right after an attribute name's "="; selfClosing tells whether it ended with "/>".
    std::size_t tagEnd(std::size_t at, bool& selfClosing) const {
        enum class State { BeforeName, Name, AfterName, BeforeValue, Unquoted };
        State state = State::BeforeName;
        selfClosing = false;
        while (at < m_html.size()) {
            const char c = m_html[at++];
            if (c == '>')
                return at;
            switch (state) {
            case State::BeforeName:
            case State::AfterName:
                if (c == '/') {
                    selfClosing = at < m_html.size() && m_html[at] == '>';
                    state = State::BeforeName;
                } else if (c == '=' && state == State::AfterName) {
                    state = State::BeforeValue;
                } else if (!isTagSpace(c)) {
                    state = State::Name;
                }
                break;
            case State::Name:
                if (c == '=')
                    state = State::BeforeValue;
                else if (c == '/')
                    --at, state = State::BeforeName;
                else if (isTagSpace(c))
                    state = State::AfterName;
                break;
            case State::BeforeValue:
                if (c == '"' || c == '\'') {
                    const auto close = m_html.find(c, at);
                    at = close == std::string_view::npos ? m_html.size() : close + 1;
                    state = State::BeforeName;
                } else if (!isTagSpace(c)) {
                    state = State::Unquoted;
                }
                break;
            case State::Unquoted:
                if (isTagSpace(c))
                    state = State::BeforeName;
                break;
            }
        }
        return m_html.size();
    }

    std::string nameAt(std::size_t& at) const {
        const std::size_t start = at;
        while (at < m_html.size() && !isTagSpace(m_html[at]) && m_html[at] != '/' && m_html[at] != '>')
            ++at;
        return lowerName(m_html.substr(start, at - start));
    }

    Markup readMarkup(std::size_t at) {
        const std::string_view rest = m_html.substr(at);
        // Where markup might end in two ways, the earlier one is taken: text read as tags only overestimates.
        if (rest.starts_with("<!-->"))
            return {at + 5};
        if (rest.starts_with("<!--->"))
            return {at + 6};
        if (rest.starts_with("<!--"))
            return {std::min(skipPast(at + 4, "-->"), skipPast(at + 4, "--!>"))};
        if (rest.starts_with("<!") || rest.starts_with("<?") || (rest.starts_with("</") && !(rest.size() > 2 && isLetter(rest[2]))))
            return {skipPast(at + 1, ">")};
        if (rest.starts_with("</")) {
            std::size_t position = at + 2;
            const std::string name = nameAt(position);
            bool selfClosing = false;
            const std::size_t end = tagEnd(position, selfClosing);
            // Deep down, an end tag that closes nothing is dropped too: the tree builder would look through
            // every open element for it.
            const bool closed = endTag(name);
            return {end, !closed && m_open.size() >= m_maxDepth / 2};
        }
        if (rest.size() < 2 || !isLetter(rest[1]))
            return {at + 1};
        std::size_t position = at + 1;
        const std::string name = nameAt(position);
        bool selfClosing = false;
        std::size_t end = tagEnd(position, selfClosing);
        if (m_foreign == 0 && name == "plaintext")
            return {end, false, true};
        if (m_foreign == 0 && kRawText.contains(name)) {
            // Text up to "</name"; the element itself never holds another.
            std::size_t close = end;
            while ((close = m_html.find("</", close)) != std::string_view::npos) {
                std::size_t after = close + 2;
                if (nameAt(after) == name)
                    return {close};
                close += 2;
            }
            return {m_html.size()};
        }
        return {end, !startTag(name, selfClosing)};
    }

    // Answers false when the element would lie too deep: the tag is dropped.
    bool startTag(const std::string& name, bool selfClosing) {
        if (kVoid.contains(name) || (selfClosing && m_foreign > 0))
            return true;
        closeImplied(name);
        if (m_open.size() >= m_maxDepth)
            return false;
        // The tree builder puts a row group around a row, and a row around a cell, when they are missing.
        const std::string top = m_open.empty() ? std::string() : m_open.back().name;
        const bool cell = name == "td" || name == "th";
        const bool inGroup = top == "tbody" || top == "thead" || top == "tfoot";
        if ((name == "tr" || (cell && top != "tr")) && !inGroup)
            push(OpenElement("tbody"));
        if (cell && top != "tr")
            push(OpenElement("tr"));
        push(OpenElement(name));
        return true;
    }

    void closeImplied(const std::string& name) {
        const auto buttonScope = [](const OpenElement& open) { return open.boundary || open.name == "button"; };
        if (kClosesParagraph.contains(name))
            closeFound({"p"}, buttonScope);
        if (name == "li")
            closeFound({"li"}, isListBoundary);
        if (name == "dd" || name == "dt")
            closeFound({"dd", "dt"}, isListBoundary);
        if (name == "tr")
            closeFound({"tr"}, isTableBoundary);
        if (name == "td" || name == "th")
            closeFound({"td", "th"}, [](const OpenElement& open) { return open.name == "tr" || isTableBoundary(open); });
        if (name == "tbody" || name == "thead" || name == "tfoot")
            closeFound({"tbody", "thead", "tfoot"}, isTableBoundary);
        if (name == "button")
            closeFound({"button"}, [](const OpenElement& open) { return open.boundary; });
        if (name == "a" || name == "nobr")
            closeFound({name}, [](const OpenElement& open) { return open.special; });
        const auto topIs = [this](auto wanted) { return !m_open.empty() && wanted(m_open.back().name); };
        if ((name == "option" || name == "optgroup") && topIs([](const std::string& top) { return top == "option"; }))
            pop(m_open.size() - 1);
        if (name == "optgroup" && topIs([](const std::string& top) { return top == "optgroup"; }))
            pop(m_open.size() - 1);
        const auto heading = [](const std::string& tag) {
            return tag.size() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6';
        };
        if (heading(name) && topIs(heading))
            pop(m_open.size() - 1);
    }

    // Answers false when the end tag closes nothing open.
    bool endTag(const std::string& name) {
        if (name == "html" || name == "body" || kVoid.contains(name))
            return true;
        if (!kSpecial.contains(name))
            return closeFound({name}, [](const OpenElement& open) { return open.special; });
        if (name == "table")
            return closeFound({name}, [](const OpenElement& open) { return open.name == "html" || open.name == "template"; });
        if (name == "tr" || name == "tbody" || name == "thead" || name == "tfoot")
            return closeFound({name}, isTableBoundary);
        if (name == "p")
            return closeFound({name}, [](const OpenElement& open) { return open.boundary || open.name == "button"; });
        if (name == "li")
            return closeFound({name}, [](const OpenElement& open) { return open.boundary || open.name == "ol" || open.name == "ul"; });
        return closeFound({name}, [&name](const OpenElement& open) { return open.boundary && open.name != name; });
    }

    // Looks down the open elements for one of names, stopping at a boundary; closes it when found.
    template <class Boundary>
    bool closeFound(std::initializer_list<std::string_view> names, Boundary boundary) {
        const std::size_t lowest = m_open.size() > kSearchWindow ? m_open.size() - kSearchWindow : 0;
        for (std::size_t index = m_open.size(); index > lowest; --index) {
            const OpenElement& open = m_open[index - 1];
            if (std::find(names.begin(), names.end(), open.name) != names.end()) {
                pop(index - 1);
                return true;
            }
            if (boundary(open))
                return false;
        }
        return false;
    }

    // Closes the element at index and those above it; the formatting elements above it are opened again
    // by the tree builder, unless a marker element was closed with them.
    void pop(std::size_t index) {
        std::vector<OpenElement> reopened;
        for (std::size_t above = m_open.size(); above > index; --above) {
            OpenElement& open = m_open[above - 1];
            if (open.foreign)
                --m_foreign;
            if (open.marker)
                reopened.clear();
            else if (above - 1 > index && open.formatting)
                reopened.push_back(std::move(open));
        }
        m_open.erase(m_open.begin() + static_cast<std::ptrdiff_t>(index), m_open.end());
        for (auto it = reopened.rbegin(); it != reopened.rend(); ++it)
            push(std::move(*it));
    }

    void push(OpenElement element) {
        if (element.foreign)
            ++m_foreign;
        m_open.push_back(std::move(element));
    }

    std::string_view m_html;
    std::size_t m_maxDepth;
    std::string m_out;
    std::vector<OpenElement> m_open;
    int m_foreign = 0; // open svg and math elements
};

} // namespace

std::string flattenDeepNesting(std::string_view html, std::size_t maxDepth) {
    return NestingFlattener(html, maxDepth).run();
}

} // namespace ui
