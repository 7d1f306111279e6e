#pragma once
// The lottery's tick box: a box picture that toggles between unchecked and checked, with a prompt title
// beside it that toggles it too and an optional grey hint after the title; square (3332) or round
// (3331), and it can be disabled (greyed, deaf to touches). A group holds boxes side by side as one
// choice: exactly one on (the default) or any number on.

#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <string>
#include <vector>

namespace zm::lottery {

class CPCheckBox;

class CPCheckBoxDelegate {
public:
    virtual ~CPCheckBoxDelegate() = default;
    // After every toggle by a touch.
    virtual void checkBoxStateChange(CPCheckBox&) {}
};

class CPCheckBox : public ui::View {
public:
    friend struct ui::Access;
    static constexpr int kStyleRadio = 3331;
    static constexpr int kStyleCheck = 3332;

    static rt::Ref<CPCheckBox> create(gfx::Rect frame, int style = kStyleCheck);
    // A zero frame; callers size it with sizeThatFits.
    static rt::Ref<CPCheckBox> initCheckBoxWithStyle(int style) { return create({}, style); }
    std::string className() const override { return "CPCheckBox"; }
    std::string displayedText() const override { return m_isSelect ? "checked" : "unchecked"; }

    int style() const { return m_style; }
    void setStyle(int style);
    bool isSelect() const { return m_isSelect; }
    // Ignored while disabled; tells no delegate.
    void setIsSelect(bool select);
    bool canSelect() const { return m_canSelect; }
    void setCanSelect(bool can);
    const std::string& promptText() const { return m_promptText; }
    void setPromptText(const std::string& text);
    const gfx::Color& promptColor() const { return m_promptColor; }
    void setPromptColor(const gfx::Color& color);
    void setHintText(const std::string& text);
    gfx::Size checkBoxSize() const { return m_checkBoxSize; }
    void setCheckBoxSize(gfx::Size size);
    const rt::Ref<ui::Button>& checkBoxBtn() const { return m_checkBoxBtn; }
    const rt::Ref<ui::Button>& promptLabelBtn() const { return m_promptLabelBtn; }
    const rt::Ref<ui::Label>& hintLabel() const { return m_hintLabel; }
    rt::Ref<CPCheckBoxDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(rt::Weak<CPCheckBoxDelegate> delegate) { m_delegate = std::move(delegate); }

    // The touch on the box or its title.
    void checkBoxClicked();
    void layoutSubviews() override;
    gfx::Size sizeThatFits(gfx::Size size) const override;

protected:
    explicit CPCheckBox(gfx::Rect frame);

private:
    void build();
    void boxTapped(ui::Control&) { checkBoxClicked(); }
    void loadImages();
    void showStateImage();

    rt::Ref<ui::Button> m_checkBoxBtn;
    bool m_isSelect = false;
    int m_style = kStyleCheck;
    rt::Ref<ui::Label> m_hintLabel;
    bool m_canSelect = true;
    gfx::Color m_promptColor = gfx::Color::black();
    gfx::Size m_checkBoxSize{21, 21};
    rt::Ref<ui::Button> m_promptLabelBtn;
    std::string m_promptText;
    gfx::ImageRef m_normalImage, m_selectedImage, m_disabledImage;
    rt::Weak<CPCheckBoxDelegate> m_delegate;
};

class CPCheckBoxGroupDelegate {
public:
    virtual ~CPCheckBoxGroupDelegate() = default;
    // The group's whole list of boxes, after every touch on one of them.
    virtual void CPCheckBoxGroupSelectChanged(const std::vector<rt::Ref<CPCheckBox>>&) {}
};

class CPCheckBoxGroup : public ui::View, public CPCheckBoxDelegate {
public:
    friend struct ui::Access;
    static rt::Ref<CPCheckBoxGroup> create(gfx::Rect frame);
    std::string className() const override { return "CPCheckBoxGroup"; }

    void addItem(const rt::Ref<CPCheckBox>& box);
    void removeItem(const rt::Ref<CPCheckBox>& box);
    bool clearSelectBut(const CPCheckBox* keep);
    // An index outside the list checks no box and leaves the others as they are.
    void setSelectIndex(int index);
    std::vector<int> getChoice() const;
    const std::vector<rt::Ref<CPCheckBox>>& itemArray() const { return m_itemArray; }
    void setItemArray(std::vector<rt::Ref<CPCheckBox>> items) { m_itemArray = std::move(items); }
    bool singleSelect() const { return m_singleSelect; }
    void setSingleSelect(bool single) { m_singleSelect = single; }
    rt::Ref<CPCheckBoxGroupDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(rt::Weak<CPCheckBoxGroupDelegate> delegate) { m_delegate = std::move(delegate); }

    void checkBoxStateChange(CPCheckBox& box) override;
    void layoutSubviews() override;

protected:
    explicit CPCheckBoxGroup(gfx::Rect frame);

private:
    std::vector<rt::Ref<CPCheckBox>> m_itemArray;
    bool m_singleSelect = true;
    rt::Weak<CPCheckBoxGroupDelegate> m_delegate;
};

}  // namespace zm::lottery
