#pragma once
// The document of a web page: the HTML5 parser's tree (gumbo underneath) kept as a small element tree of
// our own that page scripts may change, and what the web view reads from it at any moment: title, text
// blocks for painting, links, forms, pictures, meta refresh and scripts. Every address in it is resolved
// against the page's base URL.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

class HtmlNode {
  public:
    enum class Kind { Element, Text };

    Kind kind() const { return m_kind; }
    bool isElement() const { return m_kind == Kind::Element; }
    // The lower-case tag name of an element ("a", "div"); empty for text.
    const std::string& tag() const { return m_tag; }
    // The characters of a text node.
    const std::string& text() const { return m_text; }
    std::uint64_t id() const { return m_id; }
    HtmlNode* parent() const { return m_parent; }
    const std::vector<std::unique_ptr<HtmlNode>>& children() const { return m_children; }

    std::optional<std::string> attribute(std::string_view name) const;
    bool hasAttribute(std::string_view name) const { return attribute(name).has_value(); }
    const std::vector<std::pair<std::string, std::string>>& attributes() const { return m_attributes; }
    // The text of every text node below, in order.
    std::string textContent() const;
    // The nearest element (this one included) with that tag.
    const HtmlNode* closest(std::string_view tag) const;

  private:
    friend class HtmlDocument;
    Kind m_kind = Kind::Element;
    std::string m_tag;
    std::string m_text;
    std::vector<std::pair<std::string, std::string>> m_attributes;
    std::vector<std::unique_ptr<HtmlNode>> m_children;
    HtmlNode* m_parent = nullptr;
    std::uint64_t m_id = 0;
};

struct HtmlLink {
    std::string href; // resolved; a reference that does not resolve is kept as written
    std::string text; // whitespace collapsed
    const HtmlNode* node = nullptr;
};

// A control that submits its form when pressed: an input of type submit or image, or a button that is not of
// type reset or button. Its label is what a page shows on it.
struct HtmlButton {
    std::string label;
    const HtmlNode* node = nullptr;
};

// One piece of a text block: text in a style, possibly part of a link, or a picture, or a button's label.
struct HtmlInline {
    std::string text;
    bool bold = false;
    bool italic = false;
    std::optional<std::size_t> link;  // index into links()
    std::optional<std::size_t> image; // index into images(); text is then empty
    std::optional<std::size_t> button; // index into buttons()
    std::optional<std::size_t> field;  // index into textFields(); text is its value in brackets
};

struct HtmlBlock {
    int headingLevel = 0; // 1-6 for h1-h6
    bool preformatted = false;
    bool listItem = false;
    std::vector<HtmlInline> inlines;
    std::string plainText() const;
};

struct HtmlImage {
    std::string src; // resolved
    std::string alt;
    double width = 0; // from the attributes; 0 when not given
    double height = 0;
    const HtmlNode* node = nullptr;
};

struct HtmlForm {
    const HtmlNode* node = nullptr;
    std::string action; // resolved; the page's own URL when the form names none
    std::string method; // "GET" or "POST"
    std::string name;
    std::string id;
};

struct HtmlMetaRefresh {
    double delay = 0;
    std::string url; // resolved; the page itself when the element names none
};

struct HtmlScript {
    std::string source; // the inline text; empty for an external script
    std::string src;    // resolved address of an external script; empty for an inline one
};

class HtmlDocument {
  public:
    // Elements nested deeper than this are kept at this depth, so that no walk of the tree can run out
    // of stack on a hostile page.
    static constexpr int kMaxDepth = 256;
    // Start tags that would open an element deeper than this are dropped before parsing (their content
    // stays); no page comes near it.
    static constexpr std::size_t kMaxNesting = 2048;
    // Characters of HTML beyond this are not parsed.
    static constexpr std::size_t kMaxHtmlBytes = 16u * 1024u * 1024u;

    static std::unique_ptr<HtmlDocument> parse(std::string_view html, std::string baseUrl);
    ~HtmlDocument();

    const std::string& baseUrl() const { return m_baseUrl; }
    // A reference resolved against the base URL (kept as written when it does not resolve).
    std::string resolve(std::string_view reference) const;

    const HtmlNode& root() const { return *m_root; }
    const HtmlNode* body() const;
    std::string title() const;
    void setTitle(std::string_view title);

    const HtmlNode* elementById(std::string_view id) const;
    std::vector<const HtmlNode*> elementsByTagName(std::string_view tag) const;
    // The node of that id (HtmlNode::id()) while it is part of the document.
    HtmlNode* nodeWithId(std::uint64_t id) const;

    // The markup of the node's children, and their replacement by parsed markup.
    std::string innerHtml(const HtmlNode& node) const;
    void setInnerHtml(const HtmlNode& node, std::string_view html);
    // Replaces the node's children by one text node.
    void setTextContent(const HtmlNode& node, std::string_view text);
    void setAttribute(const HtmlNode& node, std::string_view name, std::string_view value);
    void removeAttribute(const HtmlNode& node, std::string_view name);

    std::vector<HtmlLink> links() const;
    // The submit buttons, in document order.
    std::vector<HtmlButton> buttons() const;
    // The fields a person types into (inputs of a text kind, text areas; none disabled or read-only), in
    // document order.
    std::vector<const HtmlNode*> textFields() const;
    std::vector<HtmlImage> images() const;
    std::vector<HtmlForm> forms() const;
    std::vector<HtmlScript> scripts() const;
    std::optional<HtmlMetaRefresh> metaRefresh() const;
    // The readable text of the body, block by block; inlines refer to links() and images().
    std::vector<HtmlBlock> blocks() const;
    // The blocks' text, one line per block.
    std::string text() const;

    // --- form controls (input, select, textarea, button) ---
    // The form's controls in document order.
    std::vector<const HtmlNode*> formControls(const HtmlForm& form) const;
    // The current value of a control (the selected option of a select, the text of a textarea).
    std::string controlValue(const HtmlNode& control) const;
    void setControlValue(const HtmlNode& control, std::string_view value);
    // The name/value pairs a submission of the form sends, in order: enabled, named controls, checked
    // boxes only, and of the submit buttons only submitter (when given).
    std::vector<std::pair<std::string, std::string>> formData(const HtmlForm& form, const HtmlNode* submitter = nullptr) const;

  private:
    HtmlDocument() = default;
    HtmlNode* newNode(HtmlNode::Kind kind, HtmlNode* parent);
    void forget(HtmlNode& node);
    void appendParsed(HtmlNode& parent, std::string_view html, bool fragment);
    HtmlNode* mutableNode(const HtmlNode& node) const;

    std::unique_ptr<HtmlNode> m_root;
    std::string m_baseUrl;
    std::uint64_t m_nextId = 1;
    std::map<std::uint64_t, HtmlNode*> m_nodes;
};

} // namespace ui
