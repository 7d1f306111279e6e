#pragma once
// A search bar: a search field with text and placeholder, a prompt, a cancel button, scope buttons and a
// delegate. Its field is a TextField, so typing goes through the usual first-responder path.

#include "platform/ui/NavigationBar.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

namespace ui {

class Button;
class SearchBar;

inline constexpr const char* kSearchBarCancelTitle = "取消";

class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual std::optional<bool> searchBarShouldBeginEditing(SearchBar&) { return std::nullopt; }
    virtual void searchBarTextDidBeginEditing(SearchBar&) {}
    virtual std::optional<bool> searchBarShouldEndEditing(SearchBar&) { return std::nullopt; }
    virtual void searchBarTextDidEndEditing(SearchBar&) {}
    virtual void searchBarTextDidChange(SearchBar&, const std::string&) {}
    virtual std::optional<bool> searchBarShouldChangeTextInRangeReplacementText(SearchBar&, TextRange,
                                                                               const std::string&) {
        return std::nullopt;
    }
    virtual void searchBarSearchButtonClicked(SearchBar&) {}
    virtual void searchBarCancelButtonClicked(SearchBar&) {}
    virtual void searchBarBookmarkButtonClicked(SearchBar&) {}
    virtual void searchBarSelectedScopeButtonIndexDidChange(SearchBar&, int) {}
};

class SearchBar : public View, public TextFieldDelegate {
public:
    friend struct ui::Access;
    static Ref<SearchBar> create(gfx::Rect frame = {0, 0, 320, 44});
    std::string className() const override { return "SearchBar"; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

    const std::string& text() const { return m_searchField->text(); }
    void setText(std::string text);
    const std::string& placeholder() const { return m_searchField->placeholder(); }
    void setPlaceholder(std::string placeholder) { m_searchField->setPlaceholder(std::move(placeholder)); }
    // A prompt is a line above the field: the bar grows to kPromptHeight with one and back without.
    const std::string& prompt() const { return m_prompt; }
    void setPrompt(std::string prompt);
    bool showsCancelButton() const { return m_showsCancelButton; }
    void setShowsCancelButton(bool shows, bool animated = false);
    bool showsBookmarkButton() const { return m_showsBookmarkButton; }
    void setShowsBookmarkButton(bool shows) { m_showsBookmarkButton = shows; }
    const std::vector<std::string>& scopeButtonTitles() const { return m_scopeTitles; }
    void setScopeButtonTitles(std::vector<std::string> titles) { m_scopeTitles = std::move(titles); }
    int selectedScopeButtonIndex() const { return m_selectedScope; }
    void setSelectedScopeButtonIndex(int index);
    bool showsScopeBar() const { return m_showsScopeBar; }
    void setShowsScopeBar(bool shows) { m_showsScopeBar = shows; }
    BarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(BarStyle style) { m_barStyle = style; }
    const std::optional<gfx::Color>& tintColor() const { return m_tintColor; }
    void setTintColor(std::optional<gfx::Color> color) { m_tintColor = std::move(color); }
    const gfx::ImageRef& backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(gfx::ImageRef image) { m_backgroundImage = std::move(image); }
    KeyboardType keyboardType() const { return m_searchField->keyboardType(); }
    void setKeyboardType(KeyboardType type) { m_searchField->setKeyboardType(type); }
    const Ref<TextField>& searchField() const { return m_searchField; }
    // The one-point line along the bar's bottom edge (hidden by screens that scroll content under it).
    const Ref<View>& separatorLine() const { return m_separatorLine; }
    // The cancel button, made the first time the bar shows it; none before.
    const Ref<Button>& cancelButton() const { return m_cancelButton; }

    void setDelegate(Weak<SearchBarDelegate> delegate) { m_delegate = std::move(delegate); }
    Ref<SearchBarDelegate> delegate() const { return m_delegate.lock(); }
    // A second listener told everything the delegate is told (the search display controller).
    void setObserver(Weak<SearchBarDelegate> observer) { m_observer = std::move(observer); }

    bool becomeFirstResponder() override { return m_searchField->becomeFirstResponder(); }
    bool resignFirstResponder() override { return m_searchField->resignFirstResponder(); }
    bool isFirstResponder() const override { return m_searchField->isFirstResponder(); }

    // A person's taps.
    void tapSearchButton();
    void tapCancelButton();
    void tapScopeButton(int index);

    // The field's delegate answers.
    std::optional<bool> textFieldShouldBeginEditing(TextField&) override;
    void textFieldDidBeginEditing(TextField&) override;
    std::optional<bool> textFieldShouldEndEditing(TextField&) override;
    void textFieldDidEndEditing(TextField&) override;
    std::optional<bool> textFieldShouldChangeCharactersInRangeReplacementString(TextField&, TextRange,
                                                                               const std::string&) override;
    std::optional<bool> textFieldShouldReturn(TextField&) override;

    void layoutSubviews() override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    static constexpr double kPromptHeight = 75;
    // Where the prompt stands (empty without one).
    gfx::Rect promptRect() const;
    // The line showing the prompt, over what a screen laid under the bar's views (none before a prompt).
    const Ref<Label>& promptLabel() const { return m_promptLabel; }

protected:
    explicit SearchBar(gfx::Rect frame) : View(frame) {}
    void setUp();
    // Called once, when the cancel button is made, just before it is added to the bar.
    virtual void cancelButtonWillBeAdded(Button&) {}

private:
    template <class F>
    void tell(F f);
    template <class F>
    std::optional<bool> ask(F f);

    Ref<TextField> m_searchField;
    Ref<View> m_separatorLine;
    Ref<Button> m_cancelButton;
    std::string m_prompt;
    Ref<Label> m_promptLabel;  // made with the first prompt
    bool m_showsCancelButton = false;
    bool m_showsBookmarkButton = false;
    std::vector<std::string> m_scopeTitles;
    int m_selectedScope = 0;
    bool m_showsScopeBar = false;
    BarStyle m_barStyle = BarStyle::Default;
    std::optional<gfx::Color> m_tintColor;
    gfx::ImageRef m_backgroundImage;
    Weak<SearchBarDelegate> m_delegate;
    Weak<SearchBarDelegate> m_observer;
};

}  // namespace ui
