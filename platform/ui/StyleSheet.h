#pragma once
// The global style sheet: styles looked up by selector name ("pageDot:") and control state. A sheet
// answers the style its maker gives for (selector, state), made once and kept until freeMemory. An
// application installs its own sheet (a subclass adding its selectors) with setGlobalStyleSheet.

#include "platform/runtime/Object.h"
#include "platform/ui/Control.h"
#include "platform/ui/Style.h"

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace ui {

class StyleSheet : public rt::Object {
public:
    using Maker = std::function<Ref<Style>(unsigned state)>;

    static Ref<StyleSheet> create() { return Ref<StyleSheet>(new StyleSheet()); }

    // The sheet views ask; the toolkit's default sheet until one is installed.
    static Ref<StyleSheet> globalStyleSheet();
    static void setGlobalStyleSheet(Ref<StyleSheet> sheet);

    // The style of selector for state; none for an unknown selector.
    Ref<Style> styleWithSelector(const std::string& selector, unsigned state = ControlStateNormal);
    bool hasSelector(const std::string& selector) const { return m_makers.contains(selector); }
    // Forgets the styles made so far (they are made again when asked).
    void freeMemory() { m_made.clear(); }

    // The colour of links in styled text; sheets may answer their own.
    virtual gfx::Color linkTextColor() const { return gfx::Color::rgb255(36, 112, 216); }

    // The toolkit's page dot: a small round dot of the colour with room after it.
    static Ref<Style> pageDotWithColor(const gfx::Color& color);

protected:
    // The default sheet's selectors: "pageDot:" (white for the selected state, grey otherwise).
    StyleSheet();
    // Adds or replaces a selector (subclasses, in their constructors).
    void addStyle(std::string selector, Maker maker);

private:
    std::map<std::string, Maker> m_makers;
    std::map<std::pair<std::string, unsigned>, Ref<Style>> m_made;
};

}  // namespace ui
