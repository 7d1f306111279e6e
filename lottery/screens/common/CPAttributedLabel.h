#pragma once
// One line of text in several colours and sizes: callers append runs (a text with its colour and font
// size; the font's name is the label's own) and the label shows everything appended so far. The bet
// writers reach it through ColouredRunSink.

#include "lottery/betting/ColouredText.h"

#include "platform/graphics/AttributedString.h"
#include "platform/graphics/Color.h"
#include "platform/ui/AttributedLabel.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace zm::lottery {

// One run as an object, so a list of runs can be built before a label exists.
class AttributedLabelComponent {
public:
    static constexpr std::uint32_t kDefaultColor = 0x686868;
    static constexpr int kDefaultFontSize = 12;

    AttributedLabelComponent();
    AttributedLabelComponent(const AttributedLabelComponent& other);
    AttributedLabelComponent& operator=(const AttributedLabelComponent& other);

    const std::optional<std::string>& text() const { return m_text; }
    void setText(std::optional<std::string> text) { m_text = std::move(text); }
    const gfx::Color& color() const { return m_color; }
    void setColor(const gfx::Color& color) { m_color = color; }
    int fontsize() const { return m_fontsize.load(); }
    void setFontsize(int size) { m_fontsize.store(size); }

private:
    std::optional<std::string> m_text;
    gfx::Color m_color;
    std::atomic<int> m_fontsize{kDefaultFontSize};
};

class CPAttributedLabel : public ui::AttributedLabel, public ColouredRunSink {
public:
    friend struct ui::Access;
    static rt::Ref<CPAttributedLabel> create(gfx::Rect frame = {});
    std::string className() const override { return "CPAttributedLabel"; }

    // A component without a text adds nothing.
    void addLabelComponent(const AttributedLabelComponent& component);
    void addLabelTextUIColorAndfontsize(const std::string& text, const gfx::Color& color, int fontSize);
    void addAttributedLabelText(const gfx::AttributedString& text);
    // Empties the runs; the label keeps showing the old text until the next append.
    void clearAttributedString() override;
    const gfx::AttributedString& attributedString() const { return m_attributedString; }
    void setAttributedString(gfx::AttributedString text) { m_attributedString = std::move(text); }

    // ColouredRunSink
    void addLabelText(const std::string& text, std::uint32_t rgb, int fontSize) override;

protected:
    explicit CPAttributedLabel(gfx::Rect frame);

private:
    gfx::AttributedString m_attributedString;
};

}  // namespace zm::lottery
