#pragma once
// The system keys of the on-screen keyboard, laid out as the phone's: letters with shift (capitals for the
// next letter), delete and a bottom row of ".?123", the keyboard switch, the space bar and return; ".?123"
// shows digits and punctuation, "#+=" more symbols, "ABC" the letters again. The keyboard switch (labelled
// "下一个键盘") goes between the English and the Chinese (pinyin) keyboard, and the choice stays for every
// keyboard shown after it, as on the phone; an ASCII-capable input has no switch. The Chinese keyboard puts its
// letters into a composition shown on a candidate bar above the keys, with the pinyin engine's candidates
// (PinyinInput.h): a tap on one, or the space bar for the first, writes it; return writes the letters as
// typed. The number, phone and decimal pads are a 3 x 4 pad; their lower-left key is empty on the number
// pad (a screen may lay its own Done key there), "+" on the phone pad and "." on the decimal pad.
//
// Keys are named by what they type; the others are "shift", "delete", "numbers" (".?123"), "symbols" ("#+="),
// "digits" ("123"), "letters" ("ABC"), "globe", "space", "return" and "" (the empty key). Each key is a view
// showing its title (drawn keys carry a label instead: "删除", "大写", "下一个键盘"), so a tap on a title or a
// label finds the key.

#include "platform/ui/PinyinInput.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

class Button;

// Which keys the letter keyboard shows.
enum class KeyPlane { Letters, Capitals, Digits, Symbols };
// What the letter keys write.
enum class KeyboardLanguage { English, Chinese };

class KeyboardView : public View {
public:
    friend struct ui::Access;
    static constexpr double kKeysHeight = 216;
    static constexpr double kCandidateBarHeight = 36;

    static Ref<KeyboardView> create(KeyboardType type, ReturnKeyType returnKeyType = ReturnKeyType::Default);
    ~KeyboardView() override;
    std::string className() const override { return "KeyboardView"; }
    KeyboardType keyboardType() const { return m_type; }
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    bool isPad() const;
    // The language of the letter keyboards shown from now on (process-wide; English at first).
    static KeyboardLanguage language();
    static void setLanguage(KeyboardLanguage language);
    static void resetForTesting();
    // This keyboard's language: Chinese when chosen and the input takes more than ASCII.
    bool writesChinese() const { return m_chinese; }
    // The keys with the candidate bar of the Chinese keyboard above them.
    double preferredHeight() const { return kKeysHeight + (m_chinese ? kCandidateBarHeight : 0); }
    KeyPlane plane() const { return m_plane; }
    void setPlane(KeyPlane plane);
    // The keys shown now, row by row.
    const std::vector<std::string>& keys() const { return m_keys; }
    // What the key shows ("完成" for the return key of an input that asks for Done; "" for a drawn key).
    std::string titleOfKey(const std::string& key) const;
    // What a person calls it: its title, or the label of a drawn key.
    std::string labelOfKey(const std::string& key) const;
    void setFrame(const gfx::Rect& frame) override;
    void layoutSubviews() override;
    // Where a key lies in the view (a zero rectangle for a key it lacks).
    gfx::Rect frameOfKey(const std::string& key) const;
    std::optional<std::string> keyAtPoint(gfx::Point point) const;
    // What a tap on the key does: types into the first responder, or changes the keys.
    void pressKey(const std::string& key);

    // The Chinese keyboard's composition: the pinyin letters (and characters chosen) not yet written, and
    // the candidates on the bar.
    const PinyinInput& composition() const { return m_pinyin; }
    std::vector<std::string> candidates() const;
    // Writes the candidate (or fixes it, when syllables remain open).
    void chooseCandidate(std::size_t index);

    void touchesEnded(const std::vector<Touch>& touches, const Event& event) override;

protected:
    KeyboardView(KeyboardType type, ReturnKeyType returnKeyType);

private:
    gfx::Rect keysArea() const;
    std::vector<gfx::Rect> keyFrames() const;
    void makeCaps();
    void placeKeys();
    void showCandidates();
    void typeIntoInput(const std::string& text);
    KeyboardType m_type;
    ReturnKeyType m_returnKeyType;
    bool m_chinese;
    KeyPlane m_plane;
    std::vector<std::string> m_keys;
    std::vector<Ref<View>> m_caps;  // one a key, in the order of m_keys (none for the empty key)
    PinyinInput m_pinyin;
    Ref<View> m_candidateBar;       // the Chinese keyboard's bar: the composition, then a button a candidate
};

}  // namespace ui
