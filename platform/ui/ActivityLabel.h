#pragma once
// A spinner with a line of text beside it, centred in the view: the "loading" block of a screen.
// Style 1 is the grey spinner with dark text on white; style 0 the white spinner with white text on a
// dark translucent ground.

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"

#include <string>

namespace ui {

class ActivityLabel : public View {
public:
    friend struct ui::Access;
    static constexpr int kStyleWhiteBox = 0;
    static constexpr int kStyleWhite = 1;
    static Ref<ActivityLabel> create(gfx::Rect frame, int style, const std::string& text);
    std::string className() const override { return "ActivityLabel"; }

    int style() const { return m_style; }
    const std::string& text() const { return m_label->text(); }
    void setText(const std::string& text);
    const Ref<ActivityIndicatorView>& activityIndicator() const { return m_spinner; }
    const Ref<Label>& label() const { return m_label; }
    void layoutSubviews() override;

protected:
    ActivityLabel(gfx::Rect frame, int style);

private:
    int m_style;
    Ref<ActivityIndicatorView> m_spinner;
    Ref<Label> m_label;
};

}  // namespace ui
