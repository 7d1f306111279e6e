/*
 * Turns HTML text into a tree of nodes that can be searched, edited, written back as HTML and laid
 * out as blocks of styled text. The gumbo parser builds its own tree, which appendParsed copies
 * into HtmlNode objects before the parser's memory is released. Parents own their children, while
 * m_nodes maps ids to the same nodes and has to be kept in step whenever nodes are added or
 * dropped. Queries walk the tree afresh on each call and return plain pointers into it, which hold
 * until the nodes they name are replaced. The block builder numbers links, images, buttons and
 * fields by their place in the lists those queries return.
 */
#include "platform/ui/HtmlDocument.h"

#include "platform/foundation/LazyLibrary.h"
#include "platform/foundation/Url.h"
#include "platform/ui/HtmlNesting.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <set>
#include <tuple>

namespace ui {

namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Shrinks each run of white space to one space and drops it at both ends. A space is only
// remembered when seen and written before the next visible character, so a trailing one never gets
// out: "  a \n b " becomes "a b".
std::string collapsed(std::string_view text) {
    std::string out;
    bool space = false;
    for (char c : text) {
        if (isSpace(c)) {
            space = !out.empty();
            continue;
        }
        if (space)
            out += ' ';
        space = false;
        out += c;
    }
    return out;
}

// serialize writes these without an end tag and without children.
const std::set<std::string, std::less<>> kVoidElements = {"area", "base", "br", "col", "embed", "hr", "img",
                                                          "input", "link", "meta", "param", "source", "track", "wbr"};
// BlockBuilder ends the current block before and after these. Table cells are left out on purpose
// of the row: td and th share the block of their tr, parted by a space.
const std::set<std::string, std::less<>> kBlockElements = {
    "address", "article", "aside",  "blockquote", "body",  "center", "dd",    "details", "dialog", "div",
    "dl",      "dt",      "fieldset", "figcaption", "figure", "footer", "form", "h1",     "h2",      "h3",
    "h4",      "h5",      "h6",     "header",     "hr",    "li",     "main",  "nav",     "ol",      "p",
    "pre",     "section", "table",  "tbody",      "thead", "tfoot",  "tr",    "ul",      "caption"};
// Elements whose content is never shown as text.
const std::set<std::string, std::less<>> kHiddenElements = {"head",   "script", "style",  "noscript", "template",
                                                            "iframe", "object", "option", "title"};

// Inside a quoted attribute value the quote has to be escaped and angle brackets may stay; in text
// it is the other way round. The ampersand is escaped in both, or a literal "&lt;" would read back
// as "<".
std::string escaped(std::string_view text, bool attribute) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += attribute ? "<" : "&lt;"; break;
        case '>': out += attribute ? ">" : "&gt;"; break;
        case '"': out += attribute ? "&quot;" : "\""; break;
        default: out += c;
        }
    }
    return out;
}

// The parser is loaded with the first page or rich text parsed.
#define ZM_GUMBO_FUNCTIONS(X) X(gumbo_normalized_tagname) X(gumbo_tag_from_original_text) X(gumbo_parse_with_options) \
    X(kGumboDefaultOptions)
ZM_LAZY_LIBRARY(Gumbo, "libgumbo.so.1", ZM_GUMBO_FUNCTIONS)

// Only called while a parse runs, which found the parser.
const Gumbo& gumboApi() { return *findGumbo(); }

// Tags the parser does not know, such as custom elements, have no normalized name, so the name is
// cut out of the source text: "<My-Tag a=1>" gives "my-tag". That piece points into the parsed
// buffer, which must therefore still be alive.
std::string tagNameOf(const GumboNode* node) {
    const GumboElement& element = node->v.element;
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return gumboApi().gumbo_normalized_tagname(element.tag);
    GumboStringPiece piece = element.original_tag;
    gumboApi().gumbo_tag_from_original_text(&piece);
    return lowered(std::string_view(piece.data, piece.length));
}

// Every block the parser allocates, linked so that all of them are released in one loop when the
// conversion is done: the parser's own release walks its tree recursively, one call per level.
class ParserMemory {
  public:
    ParserMemory() = default;
    // The list head points at itself and the parser's options hold this object's address, so a
    // copy would link into the wrong list.
    ParserMemory(const ParserMemory&) = delete;
    ParserMemory& operator=(const ParserMemory&) = delete;
    ~ParserMemory() {
        // deallocate unlinks the block it frees, so the head's next moves on until the ring holds
        // just the head. Adding 1 steps over the header to the address the parser was given.
        while (m_head.next != &m_head)
            deallocate(this, m_head.next + 1);
    }

    // The returned options refer to this object, which has to stay in place and outlive the
    // parser's output.
    GumboOptions options() {
        GumboOptions options = *gumboApi().kGumboDefaultOptions;
        options.allocator = &allocate;
        options.deallocator = &deallocate;
        options.userdata = this;
        options.max_errors = 0; // the error records copy the open elements each: quadratic on broken pages
        return options;
    }

  private:
    // The alignment makes the header's size a multiple of the strictest ordinary alignment, so the
    // memory right after it suits whatever type the parser puts there.
    struct alignas(std::max_align_t) Block {
        Block* previous;
        Block* next;
    };

    // Puts a header in front of the requested bytes, links it in behind the head and returns the
    // address after the header. When malloc fails the list is left untouched.
    static void* allocate(void* userdata, std::size_t size) {
        auto* memory = static_cast<ParserMemory*>(userdata);
        auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
        if (!block)
            return nullptr;
        block->previous = &memory->m_head;
        block->next = memory->m_head.next;
        memory->m_head.next->previous = block;
        memory->m_head.next = block;
        return block + 1;
    }

    // The neighbours stored in the header are enough to unlink a block, so the user data is not
    // needed. Because the list is a ring around m_head, the first and last blocks need no special
    // case.
    static void deallocate(void*, void* pointer) {
        if (!pointer)
            return;
        auto* block = static_cast<Block*>(pointer) - 1;
        block->previous->next = block->next;
        block->next->previous = block->previous;
        std::free(block);
    }

    // An empty list is a head linked to itself in both directions.
    Block m_head{&m_head, &m_head};
};

} // namespace

// The comparison is exact, and names are stored in lower case by appendParsed and setAttribute, so
// the name has to be passed in lower case. An attribute that is present but empty gives an empty
// string, not nullopt.
std::optional<std::string> HtmlNode::attribute(std::string_view name) const {
    for (const auto& [key, value] : m_attributes)
        if (key == name)
            return value;
    return std::nullopt;
}

// Joins the text of the whole subtree in document order, with white space as it stands and script
// or style text included. The recursion is as deep as the tree, whose depth appendParsed limits.
std::string HtmlNode::textContent() const {
    if (!isElement())
        return m_text;
    std::string text;
    for (const auto& child : m_children)
        text += child->textContent();
    return text;
}

// The search starts at this node itself, so an element with the wanted tag returns itself.
const HtmlNode* HtmlNode::closest(std::string_view tag) const {
    for (const HtmlNode* node = this; node; node = node->m_parent)
        if (node->isElement() && node->m_tag == tag)
            return node;
    return nullptr;
}

std::string HtmlBlock::plainText() const {
    std::string text;
    for (const auto& piece : inlines)
        text += piece.text;
    return text;
}

// The root is made by hand because newNode needs a parent. It is entered in m_nodes all the same,
// so that mutableNode accepts it. If the parser cannot be loaded the result is a document with an
// empty root, not null.
std::unique_ptr<HtmlDocument> HtmlDocument::parse(std::string_view html, std::string baseUrl) {
    std::unique_ptr<HtmlDocument> document(new HtmlDocument());
    document->m_baseUrl = std::move(baseUrl);
    document->m_root.reset(new HtmlNode());
    document->m_root->m_tag = "#document";
    document->m_root->m_id = document->m_nextId++;
    document->m_nodes[document->m_root->m_id] = document->m_root.get();
    document->appendParsed(*document->m_root, html, false);
    return document;
}

HtmlDocument::~HtmlDocument() = default;

// Makes a node as the last child of parent, which owns it, and enters it in m_nodes. Ids count
// upwards, so the id of a removed node is not handed out again and a stale id finds nothing.
HtmlNode* HtmlDocument::newNode(HtmlNode::Kind kind, HtmlNode* parent) {
    auto node = std::make_unique<HtmlNode>();
    node->m_kind = kind;
    node->m_parent = parent;
    node->m_id = m_nextId++;
    HtmlNode* raw = node.get();
    m_nodes[raw->m_id] = raw;
    parent->m_children.push_back(std::move(node));
    return raw;
}

// Takes a whole subtree out of m_nodes. It has to run before the owning pointers are cleared, or
// the map would keep addresses of destroyed nodes.
void HtmlDocument::forget(HtmlNode& node) {
    m_nodes.erase(node.m_id);
    for (auto& child : node.m_children)
        forget(*child);
}

// Converts the parser's tree without recursion; elements past kMaxDepth give their children to the
// element at that depth.
void HtmlDocument::appendParsed(HtmlNode& parent, std::string_view html, bool fragment) {
    // Input past kMaxHtmlBytes is cut off. This string must live until the conversion ends,
    // because the parser's nodes point into it for their original tags.
    std::string text = flattenDeepNesting(html.substr(0, std::min(html.size(), kMaxHtmlBytes)), kMaxNesting);
    // The explicit head and body make the parser put all of the fragment in the body; without them
    // a leading script or style would land in the head and be missed below.
    if (fragment)
        text = "<!DOCTYPE html><html><head></head><body>" + text;
    if (!findGumbo())
        return;
    // Owns everything the parser allocates, so names, values and text have to be copied into the
    // nodes before this function returns.
    ParserMemory memory;
    const GumboOptions options = memory.options();
    GumboOutput* output = gumboApi().gumbo_parse_with_options(&options, text.data(), text.size());
    if (!output)
        return;
    const GumboNode* start = output->document;
    if (fragment) {
        // The body of the wrapper document holds the fragment.
        start = nullptr;
        const GumboVector& top = output->root->v.element.children;
        for (unsigned i = 0; i < top.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(top.data[i]);
            if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == GUMBO_TAG_BODY)
                start = child;
        }
    }
    // Counts the ancestors of parent, so that a fragment set deep in a page obeys the same limit
    // as a whole page. For a body under html under the root this is 2.
    int baseDepth = 0;
    for (const HtmlNode* node = &parent; node->m_parent; node = node->m_parent)
        ++baseDepth;
    // Work still to do: a parser node whose children are to be copied, the node that receives
    // them, and the receiver's depth.
    std::vector<std::tuple<const GumboNode*, HtmlNode*, int>> pending;
    if (start)
        pending.emplace_back(start, &parent, baseDepth);
    while (!pending.empty()) {
        // The entry is copied out, not bound by reference, because pop_back destroys it and the
        // pushes below may move the vector's storage.
        auto [source, target, depth] = pending.back();
        pending.pop_back();
        // The parser keeps its node data in a union, so the type decides which member may be read.
        // Only the document and elements are ever put on the stack.
        const GumboVector& children =
            source->type == GUMBO_NODE_DOCUMENT ? source->v.document.children : source->v.element.children;
        for (unsigned i = 0; i < children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            switch (child->type) {
            // White space between elements is kept as text too: in "<b>x</b> <i>y</i>" it is what
            // later separates the two words.
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_WHITESPACE:
            case GUMBO_NODE_CDATA:
                newNode(HtmlNode::Kind::Text, target)->m_text = child->v.text.text;
                break;
            case GUMBO_NODE_ELEMENT: {
                // At the limit the element gets no node and loses its tag and attributes, but its
                // children are still taken over by the same target, so its text is not lost.
                if (depth >= kMaxDepth) {
                    pending.emplace_back(child, target, depth);
                    break;
                }
                HtmlNode* element = newNode(HtmlNode::Kind::Element, target);
                element->m_tag = tagNameOf(child);
                const GumboVector& attributes = child->v.element.attributes;
                for (unsigned a = 0; a < attributes.length; ++a) {
                    const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[a]);
                    element->m_attributes.emplace_back(lowered(attribute->name), attribute->value);
                }
                // All children of this source are created in the current pass, so below the depth
                // limit siblings keep their order even though the stack takes the last subtree
                // first.
                pending.emplace_back(child, element, depth + 1);
                break;
            }
            default: // comments, templates and the document type show nothing
                break;
            }
        }
    }
    // The parser's tree goes with memory.
}

std::string HtmlDocument::resolve(std::string_view reference) const {
    std::string cleaned = std::string(reference);
    cleaned.erase(0, cleaned.find_first_not_of(" \t\r\n"));
    while (!cleaned.empty() && isSpace(cleaned.back()))
        cleaned.pop_back();
    std::string escapedSpaces;
    for (char c : cleaned)
        escapedSpaces += (c == ' ') ? std::string("%20") : std::string(1, c);
    const auto base = fnd::Url::urlWithString(m_baseUrl);
    if (!base)
        return escapedSpaces;
    const auto resolved = base->resolve(escapedSpaces);
    return resolved ? resolved->absoluteString() : escapedSpaces;
}

// Null when the tree has no body, as when the parser could not be loaded; blocks and text are then
// empty.
const HtmlNode* HtmlDocument::body() const {
    const auto found = elementsByTagName("body");
    return found.empty() ? nullptr : found.front();
}

namespace {
// Walks depth first and adds an element before its descendants, so results come in document order
// and the front one is the first in the page. The starting node itself is not tested, and text
// nodes are passed over, so wanted sees elements only.
void collect(const HtmlNode& node, const std::function<bool(const HtmlNode&)>& wanted, std::vector<const HtmlNode*>& out) {
    for (const auto& child : node.children()) {
        if (!child->isElement())
            continue;
        if (wanted(*child))
            out.push_back(child.get());
        collect(*child, wanted, out);
    }
}
} // namespace

// The tag may be given in either case, and "*" matches all elements.
std::vector<const HtmlNode*> HtmlDocument::elementsByTagName(std::string_view tag) const {
    std::vector<const HtmlNode*> found;
    const std::string wanted = lowered(tag);
    collect(*m_root, [&](const HtmlNode& node) { return wanted == "*" || node.tag() == wanted; }, found);
    return found;
}

// An element without an id compares as nullopt and so does not match, not even when an empty id is
// asked for.
const HtmlNode* HtmlDocument::elementById(std::string_view id) const {
    std::vector<const HtmlNode*> found;
    collect(*m_root, [&](const HtmlNode& node) { return node.attribute("id") == id; }, found);
    return found.empty() ? nullptr : found.front();
}

HtmlNode* HtmlDocument::nodeWithId(std::uint64_t id) const {
    const auto it = m_nodes.find(id);
    return it == m_nodes.end() ? nullptr : it->second;
}

// Gives write access to a node handed out as const, but only if this document has that very
// address under the node's id. Ids of two documents can coincide, so comparing the address keeps a
// node of another document out; the setters then do nothing.
HtmlNode* HtmlDocument::mutableNode(const HtmlNode& node) const {
    return nodeWithId(node.id()) == &node ? const_cast<HtmlNode*>(&node) : nullptr;
}

std::string HtmlDocument::title() const {
    const auto titles = elementsByTagName("title");
    return titles.empty() ? std::string() : collapsed(titles.front()->textContent());
}

// Replaces the text of the first title, or adds a title at the end of the first head. Without a
// head it goes directly under the root.
void HtmlDocument::setTitle(std::string_view title) {
    const auto titles = elementsByTagName("title");
    if (!titles.empty()) {
        setTextContent(*titles.front(), title);
        return;
    }
    const auto heads = elementsByTagName("head");
    HtmlNode* head = heads.empty() ? m_root.get() : mutableNode(*heads.front());
    HtmlNode* element = newNode(HtmlNode::Kind::Element, head);
    element->m_tag = "title";
    newNode(HtmlNode::Kind::Text, element)->m_text = std::string(title);
}

namespace {
// Appends the node and its subtree as HTML. Script and style text is written as it stands, since a
// parser does not decode entities there: an escaped "a<b" would come back as "a&lt;b".
void serialize(const HtmlNode& node, std::string& out) {
    if (!node.isElement()) {
        const HtmlNode* parent = node.parent();
        const bool raw = parent && (parent->tag() == "script" || parent->tag() == "style");
        out += raw ? node.text() : escaped(node.text(), false);
        return;
    }
    out += "<" + node.tag();
    for (const auto& [name, value] : node.attributes())
        out += " " + name + "=\"" + escaped(value, true) + "\"";
    out += ">";
    if (kVoidElements.contains(node.tag()))
        return;
    for (const auto& child : node.children())
        serialize(*child, out);
    out += "</" + node.tag() + ">";
}
} // namespace

std::string HtmlDocument::innerHtml(const HtmlNode& node) const {
    std::string out;
    for (const auto& child : node.children())
        serialize(*child, out);
    return out;
}

// Replaces the children of an element with parsed HTML. Pointers to the old children, including
// those in lists returned earlier, are dead afterwards, and html must not point into their text,
// since they are destroyed before it is read.
void HtmlDocument::setInnerHtml(const HtmlNode& node, std::string_view html) {
    HtmlNode* target = mutableNode(node);
    if (!target || !target->isElement())
        return;
    for (auto& child : target->m_children)
        forget(*child);
    target->m_children.clear();
    appendParsed(*target, html, true);
}

void HtmlDocument::setTextContent(const HtmlNode& node, std::string_view text) {
    HtmlNode* target = mutableNode(node);
    if (!target || !target->isElement())
        return;
    for (auto& child : target->m_children)
        forget(*child);
    target->m_children.clear();
    // Empty text leaves the element without children, not with an empty text node.
    if (!text.empty())
        newNode(HtmlNode::Kind::Text, target)->m_text = std::string(text);
}

// An existing attribute is overwritten in its place, which keeps the order for serialize and
// avoids a second entry that attribute() would never reach.
void HtmlDocument::setAttribute(const HtmlNode& node, std::string_view name, std::string_view value) {
    HtmlNode* target = mutableNode(node);
    if (!target || !target->isElement())
        return;
    const std::string key = lowered(name);
    for (auto& [existing, current] : target->m_attributes)
        if (existing == key) {
            current = std::string(value);
            return;
        }
    target->m_attributes.emplace_back(key, std::string(value));
}

void HtmlDocument::removeAttribute(const HtmlNode& node, std::string_view name) {
    if (HtmlNode* target = mutableNode(node)) {
        const std::string key = lowered(name);
        std::erase_if(target->m_attributes, [&](const auto& entry) { return entry.first == key; });
    }
}

// Anchors without href are left out, so reading the attribute below cannot hit nullopt. The
// position in this list is the number BlockBuilder stores as a piece's link.
std::vector<HtmlLink> HtmlDocument::links() const {
    std::vector<const HtmlNode*> anchors;
    collect(*m_root, [](const HtmlNode& node) { return (node.tag() == "a" || node.tag() == "area") && node.hasAttribute("href"); }, anchors);
    std::vector<HtmlLink> links;
    for (const HtmlNode* anchor : anchors)
        links.push_back({resolve(*anchor->attribute("href")), collapsed(anchor->textContent()), anchor});
    return links;
}

namespace {
// A button element submits unless its type says reset or button, so a missing or unknown type
// counts. An input has to say submit or image.
bool isSubmitButton(const HtmlNode& node) {
    const std::string type = lowered(node.attribute("type").value_or(""));
    if (node.tag() == "input")
        return type == "submit" || type == "image";
    return node.tag() == "button" && type != "reset" && type != "button";
}
} // namespace

namespace {
// A missing type counts as text. Other types, such as "range", are not typed into; addControl
// shows them as plain bracketed text.
bool isTextField(const HtmlNode& node) {
    static const std::set<std::string, std::less<>> kTextTypes = {"", "text", "password", "email", "number", "tel", "search", "url"};
    if (node.hasAttribute("disabled") || node.hasAttribute("readonly"))
        return false;
    return node.tag() == "textarea" || (node.tag() == "input" && kTextTypes.contains(lowered(node.attribute("type").value_or(""))));
}
} // namespace

std::vector<const HtmlNode*> HtmlDocument::textFields() const {
    std::vector<const HtmlNode*> found;
    collect(*m_root, [](const HtmlNode& node) { return node.isElement() && isTextField(node); }, found);
    return found;
}

std::vector<HtmlButton> HtmlDocument::buttons() const {
    std::vector<const HtmlNode*> found;
    collect(*m_root, [](const HtmlNode& node) { return node.isElement() && isSubmitButton(node); }, found);
    std::vector<HtmlButton> buttons;
    for (const HtmlNode* node : found) {
        // The label is a button element's own text or an input's value. If that is empty the alt
        // text is used, and without one a fixed word meaning "submit".
        std::string label = node->tag() == "button" ? collapsed(node->textContent()) : node->attribute("value").value_or("");
        if (label.empty())
            label = node->attribute("alt").value_or("提交");
        buttons.push_back({std::move(label), node});
    }
    return buttons;
}

namespace {
double numberAttribute(const HtmlNode& node, std::string_view name) {
    const auto text = node.attribute(name);
    if (!text)
        return 0;
    // strtod reads the leading number and ignores the rest, so "120px" gives 120 and "50%" gives
    // 50. Text without a number, values of 0 or less and values from 100000 up give 0, the same as
    // a missing attribute.
    const double value = std::strtod(text->c_str(), nullptr);
    return (value > 0 && value < 100000) ? value : 0;
}
} // namespace

std::vector<HtmlImage> HtmlDocument::images() const {
    std::vector<HtmlImage> images;
    for (const HtmlNode* node : elementsByTagName("img")) {
        const auto src = node->attribute("src");
        // Images without a source get no entry, so they take no number and BlockBuilder shows
        // nothing for them.
        if (!src || src->empty())
            continue;
        images.push_back({resolve(*src), node->attribute("alt").value_or(""), numberAttribute(*node, "width"),
                          numberAttribute(*node, "height"), node});
    }
    return images;
}

std::vector<HtmlForm> HtmlDocument::forms() const {
    std::vector<HtmlForm> forms;
    for (const HtmlNode* node : elementsByTagName("form")) {
        const std::string action = node->attribute("action").value_or("");
        // Anything but post, in whatever case, is treated as GET. An empty or missing action sends
        // the form to the document's base URL.
        const std::string method = lowered(node->attribute("method").value_or("get")) == "post" ? "POST" : "GET";
        forms.push_back({node, action.empty() ? m_baseUrl : resolve(action), method,
                         node->attribute("name").value_or(""), node->attribute("id").value_or("")});
    }
    return forms;
}

std::vector<HtmlScript> HtmlDocument::scripts() const {
    std::vector<HtmlScript> scripts;
    for (const HtmlNode* node : elementsByTagName("script")) {
        const std::string type = lowered(node->attribute("type").value_or(""));
        // A missing type means JavaScript. Otherwise the type has to contain one of the two names,
        // so "application/x-javascript" is taken while "application/json" and "module" are
        // skipped.
        if (!type.empty() && type.find("javascript") == std::string::npos && type.find("ecmascript") == std::string::npos)
            continue;
        const auto src = node->attribute("src");
        // A non-empty src wins over inline text; each entry carries either the code or the
        // resolved address, and the other is empty.
        if (src && !src->empty())
            scripts.push_back({"", resolve(*src)});
        else
            scripts.push_back({node->textContent(), ""});
    }
    return scripts;
}

// Reads the first refresh tag in the page. With the content "5; URL='next.html'" the delay is 5,
// the rest is "; URL='next.html'", the address starts after "URL=", and trimming the quotes leaves
// next.html to be resolved.
std::optional<HtmlMetaRefresh> HtmlDocument::metaRefresh() const {
    for (const HtmlNode* node : elementsByTagName("meta")) {
        if (lowered(node->attribute("http-equiv").value_or("")) != "refresh")
            continue;
        const std::string content = node->attribute("content").value_or("");
        char* end = nullptr;
        const double delay = std::strtod(content.c_str(), &end);
        // If strtod consumed nothing there is no delay. Such a tag, or one with a delay below zero
        // or above 86400, ends the search; later tags are not tried.
        if (end == content.c_str() || delay < 0 || delay > 86400)
            return std::nullopt;
        std::string rest(end);
        // The search runs on a lower-case copy of the same length, so the position also fits the
        // original, whose letter case the address must keep.
        const auto urlAt = lowered(rest).find("url=");
        std::string target = urlAt == std::string::npos ? std::string() : rest.substr(urlAt + 4);
        target.erase(0, target.find_first_not_of(" '\""));
        while (!target.empty() && (isSpace(target.back()) || target.back() == '\'' || target.back() == '"'))
            target.pop_back();
        // Without an address the page refreshes itself.
        return HtmlMetaRefresh{delay, target.empty() ? m_baseUrl : resolve(target)};
    }
    return std::nullopt;
}

// --- text blocks ---

namespace {

// Passed by value down the tree, so what an element changes applies to its descendants and ends
// with it. The link is a position in links().
struct InlineStyle {
    bool bold = false;
    bool italic = false;
    std::optional<std::size_t> link;
    bool preformatted = false;
};

// Walks the tree and gathers pieces in m_current until flush moves them to the output as a block.
// Its maps are keyed by node address, so the document must not change while a builder is in use.
class BlockBuilder {
  public:
    // The numbers come from the same lists that callers get, so a number in a piece picks the
    // matching entry there. Being in a map also serves as the test for whether a node is a link, a
    // shown image, a submit button or an editable field.
    BlockBuilder(const HtmlDocument& document, std::vector<HtmlBlock>& out) : m_document(document), m_out(out) {
        const auto links = document.links();
        for (std::size_t i = 0; i < links.size(); ++i)
            m_linkIndex[links[i].node] = i;
        const auto images = document.images();
        for (std::size_t i = 0; i < images.size(); ++i)
            m_imageIndex[images[i].node] = i;
        m_buttons = document.buttons();
        for (std::size_t i = 0; i < m_buttons.size(); ++i)
            m_buttonIndex[m_buttons[i].node] = i;
        const auto fields = document.textFields();
        for (std::size_t i = 0; i < fields.size(); ++i)
            m_fieldIndex[fields[i]] = i;
    }

    void visit(const HtmlNode& node, InlineStyle style) {
        if (!node.isElement()) {
            addText(node.text(), style);
            return;
        }
        const std::string& tag = node.tag();
        // An element marked "hidden" is not shown either (pages keep data for their scripts in them).
        if (kHiddenElements.contains(tag) || node.hasAttribute("hidden"))
            return;
        if (tag == "br") {
            // Outside preformatted text a break in an empty block is ignored: flushing would reset
            // m_current, and in "<h1><br>Title</h1>" the heading level would be lost.
            if (style.preformatted || !m_current.inlines.empty())
                flush();
            return;
        }
        if (tag == "img") {
            if (auto it = m_imageIndex.find(&node); it != m_imageIndex.end())
                m_current.inlines.push_back({.text = {}, .bold = false, .italic = false, .link = style.link, .image = it->second, .button = std::nullopt, .field = std::nullopt});
            return;
        }
        // Controls return before their children are visited, so a button's text or a textarea's
        // content appears once, through addControl.
        if (tag == "input" || tag == "select" || tag == "textarea" || tag == "button") {
            addControl(node, style);
            return;
        }
        const bool block = kBlockElements.contains(tag);
        // Has to come before the flags below are set: it hands over the text that came before this
        // element and leaves a fresh block to mark.
        if (block)
            flush();
        // Separates cells within a row: cells "a" and "b" give "a b". At the start of a block
        // addText drops this space.
        if (tag == "td" || tag == "th")
            addText(" ", style);
        // The digit test keeps out hr, the other two-letter tag starting with h among the block
        // elements; "h3" gives level 3.
        if (tag.size() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6') {
            m_current.headingLevel = tag[1] - '0';
            style.bold = true;
        }
        if (tag == "li")
            m_current.listItem = true;
        // The style tells addText to keep white space in the text below, while the mark on the
        // block stops flush from trimming its end.
        if (tag == "pre") {
            style.preformatted = true;
            m_current.preformatted = true;
        }
        if (tag == "b" || tag == "strong" || tag == "th")
            style.bold = true;
        if (tag == "i" || tag == "em")
            style.italic = true;
        if (auto it = m_linkIndex.find(&node); it != m_linkIndex.end())
            style.link = it->second;
        for (const auto& child : node.children())
            visit(*child, style);
        if (block)
            flush();
    }

    // Ends the current block. Trailing spaces of the last piece go unless the block is
    // preformatted, and a block with neither text nor an image is dropped.
    void flush() {
        if (!m_current.inlines.empty()) {
            auto& last = m_current.inlines.back();
            while (!m_current.preformatted && !last.text.empty() && last.text.back() == ' ')
                last.text.pop_back();
            const bool hasContent = std::any_of(m_current.inlines.begin(), m_current.inlines.end(),
                                                [](const HtmlInline& piece) { return !piece.text.empty() || piece.image; });
            if (hasContent)
                m_out.push_back(std::move(m_current));
        }
        // Needed in both cases: after a move the old contents are unspecified, and a dropped block
        // must not pass its heading or list mark to the next one.
        m_current = HtmlBlock();
    }

  private:
    // Adds text with white space collapsed across piece borders as well as inside the text. After
    // "Hello " the raw text " world" is added as "world", while after "Hello" it keeps one leading
    // space. In preformatted text "a\nb" outputs a block "a" and leaves "b" in the open block.
    void addText(std::string_view raw, const InlineStyle& style) {
        std::string text;
        if (style.preformatted) {
            // Each line of preformatted text is a block of its own.
            std::size_t start = 0;
            for (std::size_t newline; (newline = raw.find('\n', start)) != std::string_view::npos; start = newline + 1) {
                append(std::string(raw.substr(start, newline - start)), style);
                m_current.preformatted = true;
                flush();
                // flush has reset the block, so the mark is set again for the next line or for the
                // rest of the text, which stays open after this call.
                m_current.preformatted = true;
            }
            text = std::string(raw.substr(start));
        } else {
            const bool leadingSpace = !raw.empty() && isSpace(raw.front());
            const bool trailingSpace = !raw.empty() && isSpace(raw.back());
            text = collapsed(raw);
            // A block without pieces counts as ending in a space, which keeps spaces off its
            // start. An image piece has empty text and does not count, so a space after a picture
            // is kept.
            const bool afterSpace = m_current.inlines.empty() || m_current.inlines.back().text.ends_with(' ');
            if (leadingSpace && !afterSpace)
                text.insert(text.begin(), ' ');
            if (trailingSpace && !text.empty() && text.back() != ' ')
                text += ' ';
            if (afterSpace && text.starts_with(' '))
                text.erase(0, 1);
        }
        append(std::move(text), style);
    }

    // Joins text to the last piece when both look the same and link to the same place, so
    // "a<span>b</span>" becomes one piece "ab". Images, buttons and fields are never extended,
    // since their text or number stands for one node.
    void append(std::string text, const InlineStyle& style) {
        if (text.empty())
            return;
        if (!m_current.inlines.empty()) {
            auto& last = m_current.inlines.back();
            if (!last.image && !last.button && !last.field && last.bold == style.bold && last.italic == style.italic && last.link == style.link) {
                last.text += text;
                return;
            }
        }
        m_current.inlines.push_back({std::move(text), style.bold, style.italic, style.link, std::nullopt, std::nullopt, std::nullopt});
    }

    void addControl(const HtmlNode& node, const InlineStyle& style) {
        const std::string type = lowered(node.attribute("type").value_or(""));
        if (node.tag() == "input" && (type == "hidden" || type == "file"))
            return;
        // A submit button is a piece of its own, which a tap presses.
        if (auto button = m_buttonIndex.find(&node); button != m_buttonIndex.end()) {
            addText(" ", style);
            // Pushed directly rather than through append, so it cannot merge with its neighbours.
            // It carries no link even inside an anchor, so the button number alone says what it
            // stands for.
            m_current.inlines.push_back({m_buttons[button->second].label, style.bold, style.italic, std::nullopt,
                                         std::nullopt, button->second, std::nullopt});
            addText(" ", style);
            return;
        }
        // A button element gets here only when it does not submit, and shows its text; other
        // controls show their current value.
        std::string shown = node.tag() == "button" ? collapsed(node.textContent()) : m_document.controlValue(node);
        // One star for each byte of the value, so a character outside ASCII shows as several.
        if (node.tag() == "input" && type == "password")
            shown = std::string(shown.size(), '*');
        // The value of a box is not shown, just its state: "[x]" or "[ ]".
        if (node.tag() == "input" && (type == "checkbox" || type == "radio"))
            shown = node.hasAttribute("checked") ? "x" : " ";
        // A field a person types into is a piece of its own, which a tap edits.
        if (auto field = m_fieldIndex.find(&node); field != m_fieldIndex.end()) {
            addText(" ", style);
            m_current.inlines.push_back({.text = "[" + shown + "]", .bold = style.bold, .italic = style.italic, .link = std::nullopt,
                                         .image = std::nullopt, .button = std::nullopt, .field = field->second});
            addText(" ", style);
            return;
        }
        // The outer spaces set the control off from its neighbours; outside preformatted text
        // addText collapses them with spaces already there.
        addText(" [" + shown + "] ", style);
    }

    const HtmlDocument& m_document;
    std::vector<HtmlBlock>& m_out;
    HtmlBlock m_current;
    std::map<const HtmlNode*, std::size_t> m_linkIndex;
    std::map<const HtmlNode*, std::size_t> m_imageIndex;
    std::vector<HtmlButton> m_buttons;
    std::map<const HtmlNode*, std::size_t> m_buttonIndex;
    std::map<const HtmlNode*, std::size_t> m_fieldIndex;
};

} // namespace

// The numbers in the blocks count over the whole document, not just the body, and so fit links(),
// images(), buttons() and textFields() as long as the document is unchanged.
std::vector<HtmlBlock> HtmlDocument::blocks() const {
    std::vector<HtmlBlock> blocks;
    const HtmlNode* start = body();
    if (!start)
        return blocks;
    BlockBuilder builder(*this, blocks);
    builder.visit(*start, {});
    builder.flush();
    return blocks;
}

// Joins the blocks with line breaks. A block holding just an image has no text, so between "a" and
// "b" it leaves an empty line.
std::string HtmlDocument::text() const {
    std::string text;
    for (const auto& block : blocks()) {
        if (!text.empty())
            text += '\n';
        text += block.plainText();
    }
    return text;
}

// --- form controls ---

std::vector<const HtmlNode*> HtmlDocument::formControls(const HtmlForm& form) const {
    std::vector<const HtmlNode*> controls;
    // A form without a node, or one whose node belongs to another document, has no controls.
    if (!form.node || nodeWithId(form.node->id()) != form.node)
        return controls;
    collect(*form.node, [](const HtmlNode& node) {
        return node.tag() == "input" || node.tag() == "select" || node.tag() == "textarea" || node.tag() == "button";
    }, controls);
    return controls;
}

// Gives the value a form would send. A select takes its first option marked selected, else its
// first option, else an empty string; an option without a value attribute counts by its collapsed
// text. A checkbox or radio button without a value gives "on".
std::string HtmlDocument::controlValue(const HtmlNode& control) const {
    if (control.tag() == "textarea")
        return control.textContent();
    if (control.tag() == "select") {
        std::vector<const HtmlNode*> options;
        collect(control, [](const HtmlNode& node) { return node.tag() == "option"; }, options);
        const HtmlNode* chosen = nullptr;
        for (const HtmlNode* option : options)
            if (!chosen && option->hasAttribute("selected"))
                chosen = option;
        if (!chosen && !options.empty())
            chosen = options.front();
        if (!chosen)
            return {};
        return chosen->attribute("value").value_or(collapsed(chosen->textContent()));
    }
    const std::string type = lowered(control.attribute("type").value_or(""));
    return control.attribute("value").value_or((type == "checkbox" || type == "radio") ? "on" : "");
}

// The counterpart of controlValue: the text of a textarea, the selected marks of a select, the
// value attribute of the rest. If no option matches, all marks are removed and controlValue falls
// back to the first option. For a checkbox this changes the value sent, not whether it is checked.
void HtmlDocument::setControlValue(const HtmlNode& control, std::string_view value) {
    if (control.tag() == "textarea") {
        setTextContent(control, value);
    } else if (control.tag() == "select") {
        std::vector<const HtmlNode*> options;
        collect(control, [](const HtmlNode& node) { return node.tag() == "option"; }, options);
        for (const HtmlNode* option : options) {
            const std::string optionValue = option->attribute("value").value_or(collapsed(option->textContent()));
            if (optionValue == value)
                setAttribute(*option, "selected", "selected");
            else
                removeAttribute(*option, "selected");
        }
    } else {
        setAttribute(control, "value", value);
    }
}

// Lists the name and value pairs to send, in document order. Controls without a name or marked
// disabled are left out. A form with a text field q holding "x", an unchecked box and a submit
// button go gives q=x, plus go's pair only when go is the submitter.
std::vector<std::pair<std::string, std::string>> HtmlDocument::formData(const HtmlForm& form,
                                                                        const HtmlNode* submitter) const {
    std::vector<std::pair<std::string, std::string>> data;
    for (const HtmlNode* control : formControls(form)) {
        const std::string name = control->attribute("name").value_or("");
        if (name.empty() || control->hasAttribute("disabled"))
            continue;
        // The default depends on the element: a button without a type submits, while other
        // controls count as text.
        const std::string type = lowered(control->attribute("type").value_or(control->tag() == "button" ? "submit" : "text"));
        const bool isButton = control->tag() == "button" || type == "submit" || type == "image" || type == "reset" || type == "button";
        if (isButton) {
            // Of all buttons only the one pressed is sent, and only if it submits. With a null
            // submitter no button matches.
            if (control == submitter && (type == "submit" || type == "image"))
                data.emplace_back(name, controlValue(*control));
            continue;
        }
        if (control->tag() == "input" && (type == "checkbox" || type == "radio") && !control->hasAttribute("checked"))
            continue;
        if (control->tag() == "input" && type == "file")
            continue;
        data.emplace_back(name, controlValue(*control));
    }
    return data;
}

} // namespace ui
