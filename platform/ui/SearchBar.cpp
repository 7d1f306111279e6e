/*
 * Wraps a text field and turns what it reports into search bar events. The bar is the field's
 * delegate: questions go through ask to the bar's delegate alone, while events go through tell to
 * the delegate and then the observer. The prompt label and the cancel button are made when first
 * wanted and afterwards only hidden. Their presence, read from m_prompt and m_showsCancelButton,
 * decides the bar's height and the frames set in layoutSubviews.
 */
#include "platform/ui/SearchBar.h"

#include "platform/ui/Button.h"

namespace ui {

Ref<SearchBar> SearchBar::create(gfx::Rect frame) {
    auto bar = makeRef<SearchBar>(frame);
    // Kept out of the constructor because setUp calls shared_from_this, which works only once a
    // shared pointer owns the bar.
    bar->setUp();
    return bar;
}

void SearchBar::setUp() {
    m_searchField = TextField::create();
    m_searchField->setBorderStyle(TextBorderStyle::RoundedRect);
    m_searchField->setReturnKeyType(ReturnKeyType::Search);
    m_searchField->setClearButtonMode(TextFieldViewMode::WhileEditing);
    addSubview(m_searchField);
    m_separatorLine = View::create();
    m_separatorLine->setBackgroundColor(gfx::Color::rgb255(130, 140, 155));
    addSubview(m_separatorLine);
    auto self = std::static_pointer_cast<SearchBar>(shared_from_this());
    m_searchField->setDelegate(Weak<TextFieldDelegate>(self));
    // The bar owns the field and the field holds this action, so a strong reference here would
    // keep the bar alive for good.
    Weak<View> weakSelf = self;
    m_searchField->addAction([weakSelf](Control& field) {
        auto bar = std::static_pointer_cast<SearchBar>(weakSelf.lock());
        if (!bar)
            return;
        // A copy, so that a listener changing the field's text doesn't alter what the next
        // listener is told.
        const std::string text = static_cast<TextField&>(field).text();
        bar->tell([&](SearchBarDelegate& d) { d.searchBarTextDidChange(*bar, text); });
    }, ControlEventEditingChanged);
    layoutSubviews();
}

template <class F>
void SearchBar::tell(F f) {
    // A listener may drop the last other reference to the bar. The observer is locked only after
    // the delegate returns, so one that goes away during the delegate's call is not told.
    auto protector = shared_from_this();
    if (auto d = m_delegate.lock())
        f(*d);
    if (auto o = m_observer.lock())
        f(*o);
}

// The observer has no say here. A missing delegate and one without an opinion both give nullopt.
template <class F>
std::optional<bool> SearchBar::ask(F f) {
    auto d = m_delegate.lock();
    return d ? f(*d) : std::nullopt;
}

void SearchBar::setText(std::string text) {
    m_searchField->setText(std::move(text));
    // Read back from the field, so listeners hear what it holds after the call. They are told of
    // text set from code too, even when it is the same as before.
    const std::string current = m_searchField->text();
    tell([&](SearchBarDelegate& d) { d.searchBarTextDidChange(*this, current); });
}

void SearchBar::setPrompt(std::string prompt) {
    if (prompt == m_prompt)
        return;
    m_prompt = std::move(prompt);
    if (!m_promptLabel) {
        m_promptLabel = Label::create();
        m_promptLabel->setFont(gfx::Font::systemFont(13));
        m_promptLabel->setTextAlignment(TextAlignment::Center);
        m_promptLabel->setBackgroundColor(gfx::Color::clear());
        addSubview(m_promptLabel);
    }
    m_promptLabel->setText(m_prompt);
    // Chosen from the bar style at the moment the prompt changes.
    m_promptLabel->setTextColor(m_barStyle == BarStyle::Default ? gfx::Color::rgb255(62, 72, 88) : gfx::Color::white(0.85));
    m_promptLabel->setHidden(m_prompt.empty());
    const gfx::Rect f = frame();
    // sizeThatFits reads m_prompt, so the new prompt has to be stored before this. The height
    // becomes 75 with a prompt and 44 without; origin and width stay.
    setFrame({f.x(), f.y(), f.width(), sizeThatFits(f.size).height});
    setNeedsLayout();
}

gfx::Size SearchBar::sizeThatFits(gfx::Size) const {
    return {bounds().width(), m_prompt.empty() ? 44.0 : kPromptHeight};
}

gfx::Rect SearchBar::promptRect() const {
    // The prompt gets 75 - 44 = 31 points, which leaves the usual 44 below it for the field's row.
    return m_prompt.empty() ? gfx::Rect::zero() : gfx::Rect{0, 0, bounds().width(), kPromptHeight - 44};
}

void SearchBar::setShowsCancelButton(bool shows, bool) {
    m_showsCancelButton = shows;
    if (shows && !m_cancelButton) {
        // Made the first time it shows, as the phone's bar does.
        m_cancelButton = Button::buttonWithType(ButtonType::RoundedRect);
        m_cancelButton->setTitle(kSearchBarCancelTitle);
        Weak<View> weakSelf = weak_from_this();
        m_cancelButton->addAction(
            [weakSelf](Control&) {
                if (auto self = std::static_pointer_cast<SearchBar>(weakSelf.lock()))
                    self->tapCancelButton();
            },
            ControlEventTouchUpInside);
        cancelButtonWillBeAdded(*m_cancelButton);
        addSubview(m_cancelButton);
    }
    if (m_cancelButton)
        m_cancelButton->setHidden(!shows);
    // The field's width depends on whether the cancel button shows.
    setNeedsLayout();
}

// An index without a title is ignored, so titles must be set first. Unlike tapScopeButton, this
// tells no listener.
void SearchBar::setSelectedScopeButtonIndex(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < m_scopeTitles.size())
        m_selectedScope = index;
}

void SearchBar::tapSearchButton() {
    tell([&](SearchBarDelegate& d) { d.searchBarSearchButtonClicked(*this); });
}

void SearchBar::tapCancelButton() {
    // The button outlives its showing, so a tap counts only while it is meant to be seen.
    if (!m_showsCancelButton)
        return;
    tell([&](SearchBarDelegate& d) { d.searchBarCancelButtonClicked(*this); });
}

void SearchBar::tapScopeButton(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_scopeTitles.size() || index == m_selectedScope)
        return;
    m_selectedScope = index;
    tell([&](SearchBarDelegate& d) { d.searchBarSelectedScopeButtonIndexDidChange(*this, index); });
}

std::optional<bool> SearchBar::textFieldShouldBeginEditing(TextField&) {
    return ask([&](SearchBarDelegate& d) { return d.searchBarShouldBeginEditing(*this); });
}

void SearchBar::textFieldDidBeginEditing(TextField&) {
    tell([&](SearchBarDelegate& d) { d.searchBarTextDidBeginEditing(*this); });
}

std::optional<bool> SearchBar::textFieldShouldEndEditing(TextField&) {
    return ask([&](SearchBarDelegate& d) { return d.searchBarShouldEndEditing(*this); });
}

void SearchBar::textFieldDidEndEditing(TextField&) {
    tell([&](SearchBarDelegate& d) { d.searchBarTextDidEndEditing(*this); });
}

std::optional<bool> SearchBar::textFieldShouldChangeCharactersInRangeReplacementString(TextField&, TextRange range,
                                                                                      const std::string& text) {
    return ask([&](SearchBarDelegate& d) { return d.searchBarShouldChangeTextInRangeReplacementText(*this, range, text); });
}

// Return on the keyboard acts as the search button.
std::optional<bool> SearchBar::textFieldShouldReturn(TextField&) {
    tapSearchButton();
    return true;
}

// In a bar 320 wide the field is 304 wide, or 244 with the cancel button: it then ends at 252 and
// the button runs from 260 to 312, 8 points from the edge. With a prompt both start at 31 + 8 =
// 39. The field's width stops at 0 in a bar narrower than the margins.
void SearchBar::layoutSubviews() {
    const double cancelWidth = m_showsCancelButton ? 60 : 0;
    const double top = promptRect().height() + 8;
    m_searchField->setFrame({8, top, std::max(0.0, bounds().width() - 16 - cancelWidth), 28});
    m_separatorLine->setFrame({0, bounds().height() - 1, bounds().width(), 1});
    if (m_cancelButton)
        m_cancelButton->setFrame({bounds().width() - 60, top, 52, 28});
    if (m_promptLabel)
        m_promptLabel->setFrame(promptRect().offset(0, 2));
}

}  // namespace ui
