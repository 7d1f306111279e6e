#include "platform/ui/HtmlNesting.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

namespace {

// What the closing rules ask of a tag.
enum TagFlag : unsigned {
    kVoidTag = 1u << 0,
    kRawTextTag = 1u << 1,          // its content is text up to its own end tag (outside SVG and MathML)
    kFormattingTag = 1u << 2,       // closed by another end tag, the tree builder opens it again: it stays counted
    kScopeBoundaryTag = 1u << 3,    // an end tag looks for its element no further down than these
    kMarkerTag = 1u << 4,           // closing it drops the reopened formatting elements inside it
    kSpecialTag = 1u << 5,
    kClosesParagraphTag = 1u << 6,  // its start tag closes an open paragraph first
    kForeignTag = 1u << 7,          // svg and math
    kHeadingTag = 1u << 8,
};

// The tags the rules compare elements by; every other name is Other and compares by its text.
enum class Tag : unsigned char {
    Other, A, Address, Body, Button, Dd, Div, Dt, Html, Li, Nobr, Ol, Optgroup, Option, P, Plaintext, Table,
    Tbody, Td, Template, Tfoot, Th, Thead, Tr, Ul
};

constexpr unsigned bit(Tag tag) { return 1u << static_cast<unsigned>(tag); }

struct TagInfo {
    Tag tag = Tag::Other;
    unsigned flags = 0;
};

// Every name the rules know, looked up once per tag (a page's tags come by the thousand).
const std::map<std::string, TagInfo, std::less<>>& knownTags() {
    static const std::map<std::string, TagInfo, std::less<>> table = [] {
        std::map<std::string, TagInfo, std::less<>> tags;
        const auto mark = [&tags](std::initializer_list<const char*> names, unsigned flag) {
            for (const char* name : names)
                tags[name].flags |= flag;
        };
        mark({"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "image", "img", "input",
              "keygen", "link", "meta", "param", "source", "track", "wbr"},
             kVoidTag);
        mark({"iframe", "noembed", "noframes", "script", "style", "textarea", "title", "xmp"}, kRawTextTag);
        mark({"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt", "u"},
             kFormattingTag);
        mark({"applet", "caption", "html", "marquee", "object", "table", "td", "template", "th"}, kScopeBoundaryTag);
        mark({"applet", "caption", "marquee", "object", "td", "template", "th"}, kMarkerTag);
        mark({"address", "applet", "area", "article", "aside", "base", "basefont", "bgsound", "blockquote", "body",
              "br", "button", "caption", "center", "col", "colgroup", "dd", "details", "dir", "div", "dl", "dt",
              "embed", "fieldset", "figcaption", "figure", "footer", "form", "frame", "frameset", "h1", "h2", "h3",
              "h4", "h5", "h6", "head", "header", "hgroup", "hr", "html", "iframe", "img", "input", "isindex", "li",
              "link", "listing", "main", "marquee", "menu", "meta", "nav", "noembed", "noframes", "noscript",
              "object", "ol", "p", "param", "plaintext", "pre", "script", "section", "select", "source", "style",
              "summary", "table", "tbody", "td", "template", "textarea", "tfoot", "th", "thead", "title", "tr",
              "track", "ul", "wbr", "xmp"},
             kSpecialTag);
        mark({"address", "article", "aside", "blockquote", "center", "details", "dialog", "dir", "div", "dl",
              "fieldset", "figcaption", "figure", "footer", "form", "h1", "h2", "h3", "h4", "h5", "h6", "header",
              "hgroup", "hr", "listing", "main", "menu", "nav", "ol", "p", "pre", "section", "summary", "table", "ul"},
             kClosesParagraphTag);
        mark({"svg", "math"}, kForeignTag);
        mark({"h1", "h2", "h3", "h4", "h5", "h6"}, kHeadingTag);
        const std::pair<const char*, Tag> compared[] = {
            {"a", Tag::A},         {"address", Tag::Address}, {"body", Tag::Body},   {"button", Tag::Button},
            {"dd", Tag::Dd},       {"div", Tag::Div},         {"dt", Tag::Dt},       {"html", Tag::Html},
            {"li", Tag::Li},       {"nobr", Tag::Nobr},       {"ol", Tag::Ol},       {"optgroup", Tag::Optgroup},
            {"option", Tag::Option}, {"p", Tag::P},           {"plaintext", Tag::Plaintext}, {"table", Tag::Table},
            {"tbody", Tag::Tbody}, {"td", Tag::Td},           {"template", Tag::Template}, {"tfoot", Tag::Tfoot},
            {"th", Tag::Th},       {"thead", Tag::Thead},     {"tr", Tag::Tr},       {"ul", Tag::Ul}};
        for (const auto& [name, tag] : compared)
            tags[name].tag = tag;
        return tags;
    }();
    return table;
}

TagInfo tagInfo(std::string_view name) {
    const auto& tags = knownTags();
    const auto found = tags.find(name);
    return found == tags.end() ? TagInfo{} : found->second;
}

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

// An open element with what the closing rules ask of it.
struct OpenElement {
    OpenElement(std::string tagName, TagInfo what) : name(std::move(tagName)), tag(what.tag), flags(what.flags) {}
    explicit OpenElement(std::string tagName) : OpenElement(tagName, tagInfo(tagName)) {}
    bool is(unsigned flag) const { return (flags & flag) != 0; }
    // One of the tags of a mask of bit(tag)s.
    bool isAnyOf(unsigned tags) const { return (bit(tag) & tags) != 0; }
    // The element of a tag of that name and information.
    bool named(std::string_view other, TagInfo what) const { return what.tag != Tag::Other ? tag == what.tag : name == other; }
    std::string name;
    Tag tag;
    unsigned flags;
};

bool isTableBoundary(const OpenElement& open) { return open.isAnyOf(bit(Tag::Table) | bit(Tag::Html) | bit(Tag::Template)); }
bool isListBoundary(const OpenElement& open) {
    return open.is(kSpecialTag) && !open.isAnyOf(bit(Tag::Address) | bit(Tag::Div) | bit(Tag::P));
}
bool isButtonScopeBoundary(const OpenElement& open) { return open.is(kScopeBoundaryTag) || open.tag == Tag::Button; }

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
            const bool closed = endTag(name, tagInfo(name));
            return {end, !closed && m_open.size() >= m_maxDepth / 2};
        }
        if (rest.size() < 2 || !isLetter(rest[1]))
            return {at + 1};
        std::size_t position = at + 1;
        std::string name = nameAt(position);
        const TagInfo info = tagInfo(name);
        bool selfClosing = false;
        std::size_t end = tagEnd(position, selfClosing);
        if (m_foreign == 0 && info.tag == Tag::Plaintext)
            return {end, false, true};
        if (m_foreign == 0 && (info.flags & kRawTextTag)) {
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
        return {end, !startTag(std::move(name), info, selfClosing)};
    }

    // Answers false when the element would lie too deep: the tag is dropped.
    bool startTag(std::string name, TagInfo info, bool selfClosing) {
        if ((info.flags & kVoidTag) || (selfClosing && m_foreign > 0))
            return true;
        closeImplied(info);
        if (m_open.size() >= m_maxDepth)
            return false;
        // The tree builder puts a row group around a row, and a row around a cell, when they are missing.
        const Tag top = m_open.empty() ? Tag::Other : m_open.back().tag;
        const bool cell = info.tag == Tag::Td || info.tag == Tag::Th;
        const bool inGroup = top == Tag::Tbody || top == Tag::Thead || top == Tag::Tfoot;
        if ((info.tag == Tag::Tr || (cell && top != Tag::Tr)) && !inGroup)
            push(OpenElement("tbody"));
        if (cell && top != Tag::Tr)
            push(OpenElement("tr"));
        push(OpenElement(std::move(name), info));
        return true;
    }

    void closeImplied(TagInfo info) {
        const Tag tag = info.tag;
        const auto isTag = [](unsigned tags) { return [tags](const OpenElement& open) { return open.isAnyOf(tags); }; };
        if (info.flags & kClosesParagraphTag)
            closeFound(isTag(bit(Tag::P)), isButtonScopeBoundary);
        if (tag == Tag::Li)
            closeFound(isTag(bit(Tag::Li)), isListBoundary);
        if (tag == Tag::Dd || tag == Tag::Dt)
            closeFound(isTag(bit(Tag::Dd) | bit(Tag::Dt)), isListBoundary);
        if (tag == Tag::Tr)
            closeFound(isTag(bit(Tag::Tr)), isTableBoundary);
        if (tag == Tag::Td || tag == Tag::Th)
            closeFound(isTag(bit(Tag::Td) | bit(Tag::Th)), [](const OpenElement& open) { return open.tag == Tag::Tr || isTableBoundary(open); });
        if (tag == Tag::Tbody || tag == Tag::Thead || tag == Tag::Tfoot)
            closeFound(isTag(bit(Tag::Tbody) | bit(Tag::Thead) | bit(Tag::Tfoot)), isTableBoundary);
        if (tag == Tag::Button)
            closeFound(isTag(bit(Tag::Button)), [](const OpenElement& open) { return open.is(kScopeBoundaryTag); });
        if (tag == Tag::A || tag == Tag::Nobr)
            closeFound(isTag(bit(tag)), [](const OpenElement& open) { return open.is(kSpecialTag); });
        const auto topIs = [this](auto wanted) { return !m_open.empty() && wanted(m_open.back()); };
        if ((tag == Tag::Option || tag == Tag::Optgroup) && topIs(isTag(bit(Tag::Option))))
            pop(m_open.size() - 1);
        if (tag == Tag::Optgroup && topIs(isTag(bit(Tag::Optgroup))))
            pop(m_open.size() - 1);
        if ((info.flags & kHeadingTag) && topIs([](const OpenElement& open) { return open.is(kHeadingTag); }))
            pop(m_open.size() - 1);
    }

    // Answers false when the end tag closes nothing open.
    bool endTag(const std::string& name, TagInfo info) {
        if (info.tag == Tag::Html || info.tag == Tag::Body || (info.flags & kVoidTag))
            return true;
        const auto same = [&name, info](const OpenElement& open) { return open.named(name, info); };
        if (!(info.flags & kSpecialTag))
            return closeFound(same, [](const OpenElement& open) { return open.is(kSpecialTag); });
        if (info.tag == Tag::Table)
            return closeFound(same, [](const OpenElement& open) { return open.isAnyOf(bit(Tag::Html) | bit(Tag::Template)); });
        if (info.tag == Tag::Tr || info.tag == Tag::Tbody || info.tag == Tag::Thead || info.tag == Tag::Tfoot)
            return closeFound(same, isTableBoundary);
        if (info.tag == Tag::P)
            return closeFound(same, isButtonScopeBoundary);
        if (info.tag == Tag::Li)
            return closeFound(same, [](const OpenElement& open) {
                return open.is(kScopeBoundaryTag) || open.isAnyOf(bit(Tag::Ol) | bit(Tag::Ul));
            });
        return closeFound(same, [&same](const OpenElement& open) { return open.is(kScopeBoundaryTag) && !same(open); });
    }

    // Looks down the open elements for one that matches, stopping at a boundary; closes it when found.
    template <class Match, class Boundary>
    bool closeFound(Match match, Boundary boundary) {
        const std::size_t lowest = m_open.size() > kSearchWindow ? m_open.size() - kSearchWindow : 0;
        for (std::size_t index = m_open.size(); index > lowest; --index) {
            const OpenElement& open = m_open[index - 1];
            if (match(open)) {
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
            if (open.is(kForeignTag))
                --m_foreign;
            if (open.is(kMarkerTag))
                reopened.clear();
            else if (above - 1 > index && open.is(kFormattingTag))
                reopened.push_back(std::move(open));
        }
        m_open.erase(m_open.begin() + static_cast<std::ptrdiff_t>(index), m_open.end());
        for (auto it = reopened.rbegin(); it != reopened.rend(); ++it)
            push(std::move(*it));
    }

    void push(OpenElement element) {
        if (element.is(kForeignTag))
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
