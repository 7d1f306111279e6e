/*
 * Builds attributed text by walking the parsed markup depth first and appending each text node to
 * one output string with the attributes gathered from the elements around it. The state is copied
 * at each level, so what an element sets reaches its descendants and ends with it. Span and link
 * looks are read from the global style sheet during the work, so a sheet installed later leaves
 * finished text as it is. Detected links are a separate pass over finished text and get the same
 * look as written ones.
 */
#include "platform/ui/StyledText.h"

#include "platform/foundation/DataDetector.h"
#include "platform/ui/HtmlDocument.h"
#include "platform/ui/StyleSheet.h"
#include "platform/ui/Styles.h"

#include <sstream>

namespace ui {

namespace {

// The attributes in force at a node while walking the markup.
struct MarkupState {
    gfx::TextAttributes attributes;
    // The font before bold is applied; attributes.font is worked out from it and bold only when
    // text is appended.
    gfx::Font font;
    bool bold = false;
};

// A font already of the wanted weight is kept; otherwise the system font of the same size replaces
// it, so a regular 14 point font of another family turns into the 14 point bold system font.
gfx::Font cutOf(const gfx::Font& font, bool bold) {
    if (bold == font.isBold())
        return font;
    return bold ? gfx::Font::boldSystemFont(font.pointSize()) : gfx::Font::systemFont(font.pointSize());
}

// The text style of a selector of the global sheet (the first text style of its chain).
const TextStyle* sheetTextStyle(const std::string& selector, Ref<Style>& keep) {
    // The text style answered belongs to this chain, so keep must live as long as the caller uses
    // the pointer.
    keep = StyleSheet::globalStyleSheet()->styleWithSelector(selector);
    return keep ? keep->firstOfType<TextStyle>() : nullptr;
}

// Links look the same whether written in markup or found in text.
void markAsLink(gfx::TextAttributes& attributes, const std::string& link) {
    attributes.link = link;
    attributes.underlineStyle = 1;
    Ref<Style> keep;
    const TextStyle* linkStyle = sheetTextStyle("linkText:", keep);
    attributes.color = linkStyle ? linkStyle->color : gfx::Color::rgb255(36, 80, 200);
}

std::string withoutLineEnds(std::string text) {
    // Characters are swapped one for one, so a carriage return with a line feed gives two blanks.
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

void appendMarkupNode(const HtmlNode& node, MarkupState state, const MarkupOptions& options,
                      gfx::AttributedString& out) {
    if (!node.isElement()) {
        state.attributes.font = cutOf(state.font, state.bold);
        out.append(options.lineBreaks ? node.text() : withoutLineEnds(node.text()), state.attributes);
        return;
    }
    const std::string& tag = node.tag();
    if (tag == "br") {
        state.attributes.font = cutOf(state.font, state.bold);
        out.append(options.lineBreaks ? "\n" : " ", state.attributes);
        return;
    }
    if (tag == "script" || tag == "style" || tag == "head")
        return;
    if (tag == "b" || tag == "strong")
        state.bold = true;
    if (tag == "span") {
        Ref<Style> keep;
        if (const TextStyle* text = sheetTextStyle(node.attribute("class").value_or(""), keep)) {
            if (text->font) {
                state.font = *text->font;
                // The class font decides the weight as well: a regular one inside a bold element
                // gives regular text, and a bold element inside the span makes it bold again.
                state.bold = text->font->isBold();
            }
            state.attributes.color = text->color;
        }
    }
    if (tag == "a" && options.links) {
        if (auto href = node.attribute("href"); href && !href->empty())
            markAsLink(state.attributes, *href);
    }
    for (const auto& child : node.children())
        appendMarkupNode(*child, state, options, out);
}

}  // namespace

gfx::AttributedString attributedTextFromMarkup(std::string_view markup, const gfx::Font& baseFont,
                                               const MarkupOptions& options) {
    gfx::AttributedString out;
    // Links stay as written: the markup has no page to resolve them against.
    auto document = HtmlDocument::parse(markup, "");
    const HtmlNode* body = document ? document->body() : nullptr;
    if (!body)
        return out;
    MarkupState state;
    state.font = baseFont;
    state.bold = baseFont.isBold();
    for (const auto& child : body->children())
        appendMarkupNode(*child, state, options, out);
    return out;
}

void addDetectedLinks(gfx::AttributedString& text, unsigned types) {
    for (const auto& match : fnd::detectData(text.string(), types)) {
        fnd::TextRange linked;
        const auto attributes = text.attributesAtIndex(match.range.location, &linked);
        if (attributes && !attributes->link.empty())
            continue;
        text.changeAttributes(match.range, [&](gfx::TextAttributes& a) { markAsLink(a, match.url); });
    }
}

std::string escapeMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Each input character is handled once, so the ampersands written here are not escaped
        // again; text that was escaped before is escaped a second time.
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string spanMarkup(std::string_view className, std::string_view text) {
    return "<span class=\"" + escapeMarkup(className) + "\">" + escapeMarkup(text) + "</span>";
}

}  // namespace ui
