/*
 * Answers a style for a selector and control state by running the selector's registered maker at
 * the first request and keeping the result for later ones. One sheet, held in a function-local
 * static, serves all callers of globalStyleSheet and is made on first use unless another was set
 * before.
 */
#include "platform/ui/StyleSheet.h"

#include "platform/ui/Styles.h"

namespace ui {

namespace {

Ref<StyleSheet>& installedSheet() {
    static Ref<StyleSheet> sheet;
    return sheet;
}

}  // namespace

Ref<StyleSheet> StyleSheet::globalStyleSheet() {
    Ref<StyleSheet>& sheet = installedSheet();
    if (!sheet)
        sheet = create();
    return sheet;
}

void StyleSheet::setGlobalStyleSheet(Ref<StyleSheet> sheet) { installedSheet() = std::move(sheet); }

StyleSheet::StyleSheet() {
    addStyle("pageDot:", [](unsigned state) {
        return pageDotWithColor(state & ControlStateSelected ? gfx::Color::whiteColor() : gfx::Color::gray());
    });
}

void StyleSheet::addStyle(std::string selector, Maker maker) {
    // Styles made by the earlier maker go for every state, or a replaced selector would still
    // answer them.
    std::erase_if(m_made, [&](const auto& entry) { return entry.first.first == selector; });
    m_makers[std::move(selector)] = std::move(maker);
}

Ref<Style> StyleSheet::styleWithSelector(const std::string& selector, unsigned state) {
    const auto key = std::make_pair(selector, state);
    if (auto made = m_made.find(key); made != m_made.end())
        return made->second;
    auto maker = m_makers.find(selector);
    if (maker == m_makers.end())
        return nullptr;
    Ref<Style> style = maker->second(state);
    // A null from the maker is kept too, so the maker is not asked again.
    m_made[key] = style;
    return style;
}

Ref<Style> StyleSheet::pageDotWithColor(const gfx::Color& color) {
    auto box = BoxStyle::create();
    box->margin = {0, 0, 0, 10};
    box->padding = {6, 6, 0, 0};
    // then answers box each time, so the chain runs box, shape, fill.
    box->then(ShapeStyle::withShape(RoundedRectangleShape::withRadius(3)))->then(SolidFillStyle::withColor(color));
    return box;
}

}  // namespace ui
