/*
 * Builds, draws and hit-tests the keys of one keyboard, and turns a pressed key into text, an edit
 * or another set of keys. The table from rowsFor yields both the key names and the frames, so
 * names, cap views and frames line up by index. A touch is mapped from its end point to a key name
 * and handed to pressKey, which changes the plane, swaps the language, feeds the pinyin
 * composition or edits the keyboard's current input. The language is process-wide but read once
 * per view, in the constructor, so a switch needs a new view; plane and composition belong to the
 * view.
 */
#include "platform/ui/KeyboardView.h"

#include "platform/foundation/StringUtils.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kKeyGap = 4;
// Keys of the letter keyboards are a tenth of the width wide unless a row says otherwise.
struct KeySlot {
    // The name is also the behaviour: pressKey compares it with the special names and types it as
    // it stands when none matches.
    std::string key;
    // Used by the letter keyboards only; the pads divide their width by three whatever the units
    // say.
    double units = 1;
};
using KeyRows = std::vector<std::vector<KeySlot>>;

// Hands out a reference to the one stored value, so setLanguage and resetForTesting assign through
// it.
KeyboardLanguage& chosenLanguage() {
    static KeyboardLanguage language = KeyboardLanguage::English;
    return language;
}

bool isPadType(KeyboardType type) {
    return type == KeyboardType::NumberPad || type == KeyboardType::PhonePad || type == KeyboardType::DecimalPad;
}

// An e-mail address or a web address is written in Latin letters: those keyboards have no switch.
bool switchesLanguage(KeyboardType type) {
    return type == KeyboardType::Default || type == KeyboardType::NamePhonePad ||
           type == KeyboardType::NumbersAndPunctuation;
}

// Splits by code point, not by byte, so that "€" or "•", several bytes long in UTF-8, becomes one
// key.
std::vector<KeySlot> characters(const std::string& row) {
    std::vector<KeySlot> keys;
    for (const char32_t c : fnd::toUtf32(row))
        keys.push_back({fnd::fromUtf32(std::u32string(1, c))});
    return keys;
}

// The bottom row: the plane key, the switch, then the space bar (with "@" and "." for an e-mail address; ".",
// "/" and ".com" instead for a web address) and return.
std::vector<KeySlot> bottomRow(KeyboardType type, KeyPlane plane) {
    // Both letter planes lead to the digits; from the digits and the symbols alike the key leads
    // back to the letters.
    const std::string planeKey = plane == KeyPlane::Letters || plane == KeyPlane::Capitals ? "numbers" : "letters";
    std::vector<KeySlot> row;
    if (switchesLanguage(type))
        row = {{planeKey, 1.25}, {"globe", 1.25}};
    else
        row = {{planeKey, 2.5}};
    // Each variant fills the full ten units: 2.5 for the plane key (or 1.25 + 1.25 with the
    // switch), 5 for the middle part (3 + 1 + 1, or 1 + 1 + 3 for a web address) and 2.5 for
    // return. A changed width has to be taken from another key, or the row no longer spans the
    // keyboard.
    switch (type) {
    case KeyboardType::EmailAddress: row.insert(row.end(), {{"space", 3}, {"@"}, {"."}}); break;
    case KeyboardType::URL: row.insert(row.end(), {{"."}, {"/"}, {".com", 3}}); break;
    default: row.push_back({"space", 5}); break;
    }
    row.push_back({"return", 2.5});
    return row;
}

KeyRows rowsFor(KeyboardType type, KeyPlane plane) {
    if (isPadType(type)) {
        // The number pad keeps a slot with an empty name, so that "0" stays in the middle column
        // and delete in the right one.
        const char* lowerLeft = type == KeyboardType::DecimalPad ? "." : type == KeyboardType::PhonePad ? "+" : "";
        return {characters("123"), characters("456"), characters("789"), {{lowerLeft}, {"0"}, {"delete"}}};
    }
    KeyRows rows;
    // Puts a function key of 1.5 units at the left and delete, equally wide, at the right. The
    // rows come to ten units: 1.5 + 7 x 1 + 1.5 for the letters, 1.5 + 5 x 1.4 + 1.5 for the
    // punctuation.
    const auto withEnds = [](const char* first, std::vector<KeySlot> middle, double width) {
        middle.insert(middle.begin(), {first, 1.5});
        for (auto& key : middle)
            key.units = width;
        // The loop above has also overwritten the first key's width, so it is set back here.
        middle.front().units = 1.5;
        middle.push_back({"delete", 1.5});
        return middle;
    };
    switch (plane) {
    case KeyPlane::Letters:
        rows = {characters("qwertyuiop"), characters("asdfghjkl"), withEnds("shift", characters("zxcvbnm"), 1)};
        break;
    case KeyPlane::Capitals:
        rows = {characters("QWERTYUIOP"), characters("ASDFGHJKL"), withEnds("shift", characters("ZXCVBNM"), 1)};
        break;
    case KeyPlane::Digits:
        rows = {characters("1234567890"), characters("-/:;()$&@\""), withEnds("symbols", characters(".,?!'"), 1.4)};
        break;
    case KeyPlane::Symbols:
        rows = {characters("[]{}#%^*+="), characters("_\\|~<>€£¥•"), withEnds("digits", characters(".,?!'"), 1.4)};
        break;
    }
    rows.push_back(bottomRow(type, plane));
    return rows;
}

// The return key's title for each return key type, as the phone's Chinese keyboard reads.
const char* returnKeyTitle(ReturnKeyType type) {
    switch (type) {
    case ReturnKeyType::Default: return "换行";
    case ReturnKeyType::Go: return "前往";
    case ReturnKeyType::Google: return "Google";
    case ReturnKeyType::Join: return "加入";
    case ReturnKeyType::Next: return "下一项";
    case ReturnKeyType::Route: return "路线";
    case ReturnKeyType::Search: return "搜索";
    case ReturnKeyType::Send: return "发送";
    case ReturnKeyType::Yahoo: return "Yahoo!";
    case ReturnKeyType::Done: return "完成";
    case ReturnKeyType::EmergencyCall: return "紧急呼叫";
    }
    // Reached only by a value outside the enumerators, which then reads like the default type.
    return "换行";
}

// Character and Pad caps are white, Function and PadFunction grey, Action blue with a white title.
// The two pad looks also have square corners and larger drawings.
enum class CapLook { Character, Function, Action, Pad, PadFunction };

// One key: its cap and title, or the phone's drawing for delete, shift and the keyboard switch. Touches go to
// the keyboard view, which knows every key's frame.
class KeyCapView : public View {
public:
    KeyCapView(std::string key, std::string title, std::string label, CapLook look)
        : View({}), m_key(std::move(key)), m_title(std::move(title)), m_label(std::move(label)), m_look(look) {
        // With interaction on, a cap could take the touch itself and KeyboardView::touchesEnded
        // would not get to choose the key.
        setUserInteractionEnabled(false);
        setBackgroundColor(gfx::Color::clear());
    }
    std::string className() const override { return "KeyCap"; }
    std::string displayedText() const override { return m_title; }
    std::string accessibilityLabel() const override { return m_label.empty() ? m_title : m_label; }
    // Being lit only takes away the grey of a function look, which is how shift shows that
    // capitals are on; the other looks draw the same either way.
    void setLit(bool lit) {
        m_lit = lit;
        setNeedsDisplay();
    }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) override {
        const bool pad = m_look == CapLook::Pad || m_look == CapLook::PadFunction;
        // Pad cells touch each other, so half a point off each side leaves a one-point line of the
        // keyboard's background between neighbours.
        const gfx::Rect box = pad ? bounds().inset(0.5, 0.5) : bounds();
        const bool grey = (m_look == CapLook::Function || m_look == CapLook::PadFunction) && !m_lit;
        const gfx::Color face = m_look == CapLook::Action ? gfx::Color::rgb255(40, 110, 230)
                                : grey                    ? gfx::Color::rgb255(172, 179, 190)
                                                          : gfx::Color::whiteColor();
        const gfx::Color ink = m_look == CapLook::Action ? gfx::Color::whiteColor() : gfx::Color::black();
        ctx.setFillColor(face);
        ctx.beginPath();
        ctx.addRoundedRect(box, gfx::CornerRadii::all(pad ? 0 : 5));
        ctx.fillPath();
        if (m_key == "delete")
            drawDelete(ctx, box, ink, pad);
        else if (m_key == "shift")
            drawShift(ctx, box, ink);
        else if (m_key == "globe")
            drawGlobe(ctx, box, ink);
        else
            drawTitle(ctx, box, ink, pad);
    }

private:
    void drawTitle(gfx::GraphicsContext& ctx, const gfx::Rect& box, const gfx::Color& ink, bool pad) const {
        // The size follows the number of characters, not bytes: "空格" has two and gets 20, "#+="
        // has three and gets 15, ".?123" has five and gets 13. Pad titles are 24 whatever their
        // length.
        const std::size_t length = fnd::toUtf32(m_title).size();
        const gfx::Font font = gfx::Font::systemFont(pad ? 24 : length > 3 ? 13 : length > 2 ? 15 : 20);
        const gfx::Size size = gfx::sizeWithFont(m_title, font);
        ctx.setFillColor(ink);
        ctx.drawText(m_title, gfx::Point{box.midX() - size.width / 2, box.midY() - size.height / 2}, font);
    }
    // A key-shaped outline pointing left with a cross inside it.
    static void drawDelete(gfx::GraphicsContext& ctx, const gfx::Rect& box, const gfx::Color& ink, bool pad) {
        const double h = pad ? 18 : 14, w = h * 1.45;
        const double left = box.midX() - w / 2, top = box.midY() - h / 2;
        ctx.setStrokeColor(ink);
        ctx.setLineWidth(1.6);
        ctx.beginPath();
        ctx.moveTo({left, top + h / 2});
        ctx.lineTo({left + h * 0.45, top});
        ctx.lineTo({left + w, top});
        ctx.lineTo({left + w, top + h});
        ctx.lineTo({left + h * 0.45, top + h});
        ctx.closePath();
        ctx.strokePath();
        // The cross is centred in the rectangular part, right of the slanted point. With h = 14
        // the outline is 20.3 wide and the slant takes 6.3, so the centre lies 13.3 from the left
        // edge.
        const double cx = left + h * 0.45 + (w - h * 0.45) / 2, cy = top + h / 2, arm = h * 0.22;
        ctx.beginPath();
        ctx.moveTo({cx - arm, cy - arm});
        ctx.lineTo({cx + arm, cy + arm});
        ctx.moveTo({cx + arm, cy - arm});
        ctx.lineTo({cx - arm, cy + arm});
        ctx.strokePath();
    }
    // An arrow pointing up, its head a wide triangle over a short stem.
    static void drawShift(gfx::GraphicsContext& ctx, const gfx::Rect& box, const gfx::Color& ink) {
        // Everything scales with s: the head takes the upper 55 percent of the height and the full
        // width, the stem 22 percent of s to either side of the middle.
        const double s = 16, x = box.midX(), top = box.midY() - s / 2;
        ctx.setStrokeColor(ink);
        ctx.setLineWidth(1.6);
        ctx.beginPath();
        ctx.moveTo({x, top});
        ctx.lineTo({x + s / 2, top + s * 0.55});
        ctx.lineTo({x + s * 0.22, top + s * 0.55});
        ctx.lineTo({x + s * 0.22, top + s});
        ctx.lineTo({x - s * 0.22, top + s});
        ctx.lineTo({x - s * 0.22, top + s * 0.55});
        ctx.lineTo({x - s / 2, top + s * 0.55});
        ctx.closePath();
        ctx.strokePath();
    }
    // A globe: a circle with its equator and a meridian.
    static void drawGlobe(gfx::GraphicsContext& ctx, const gfx::Rect& box, const gfx::Color& ink) {
        const double r = 8;
        const gfx::Rect ball{box.midX() - r, box.midY() - r, 2 * r, 2 * r};
        ctx.setStrokeColor(ink);
        ctx.setLineWidth(1.2);
        ctx.beginPath();
        ctx.addEllipse(ball);
        // Taking half the radius off the left and right leaves an ellipse 8 wide and 16 tall,
        // which reads as the meridian.
        ctx.addEllipse(ball.inset(r * 0.5, 0));
        ctx.moveTo({ball.minX(), ball.midY()});
        ctx.lineTo({ball.maxX(), ball.midY()});
        ctx.strokePath();
    }

    std::string m_key;
    std::string m_title;
    std::string m_label;
    CapLook m_look;
    bool m_lit = false;
};

}  // namespace

Ref<KeyboardView> KeyboardView::create(KeyboardType type, ReturnKeyType returnKeyType) {
    // The callback is set up here and not in the constructor, because a weak reference can be
    // taken only once a Ref owns the view. Being weak, it does not keep a dismissed keyboard
    // alive; if the view still exists, the bar is refilled for letters typed in the meantime.
    auto view = makeRef<KeyboardView>(type, returnKeyType);
    if (view->m_chinese)
        PinyinInput::prepare([weak = Weak<KeyboardView>(view)] {
            if (auto keys = weak.lock())
                keys->showCandidates();
        });
    return view;
}

// Whether the view is Chinese is settled here for its lifetime. The candidate bar has to exist
// before makeCaps, which places it through placeKeys. That call reaches showCandidates before any
// Ref owns the view, which works because an empty composition returns before shared_from_this is
// needed.
KeyboardView::KeyboardView(KeyboardType type, ReturnKeyType returnKeyType)
    : View({}),
      m_type(type),
      m_returnKeyType(returnKeyType),
      m_chinese(chosenLanguage() == KeyboardLanguage::Chinese && switchesLanguage(type) && !isPadType(type)),
      m_plane(type == KeyboardType::NumbersAndPunctuation ? KeyPlane::Digits : KeyPlane::Letters) {
    setBackgroundColor(gfx::Color::rgb255(206, 210, 217));
    if (m_chinese) {
        m_candidateBar = View::create({});
        m_candidateBar->setBackgroundColor(gfx::Color::rgb255(236, 238, 241));
        addSubview(m_candidateBar);
    }
    makeCaps();
}

KeyboardView::~KeyboardView() = default;

KeyboardLanguage KeyboardView::language() { return chosenLanguage(); }
// Views that already exist keep their own m_chinese; only those constructed afterwards follow the
// new choice.
void KeyboardView::setLanguage(KeyboardLanguage language) { chosenLanguage() = language; }
void KeyboardView::resetForTesting() { chosenLanguage() = KeyboardLanguage::English; }

bool KeyboardView::isPad() const { return isPadType(m_type); }

// A pad has a single set of keys, so it ignores planes. Elsewhere the caps are rebuilt, while an
// open pinyin composition stays as it is.
void KeyboardView::setPlane(KeyPlane plane) {
    if (isPad() || plane == m_plane)
        return;
    m_plane = plane;
    makeCaps();
}

// Replaces all caps for the current type and plane. m_keys and m_caps are filled in the order of
// rowsFor, the same order keyFrames uses; the code that looks up a key or places a cap relies on
// equal indexes in the three.
void KeyboardView::makeCaps() {
    for (const auto& cap : m_caps)
        if (cap)
            cap->removeFromSuperview();
    m_caps.clear();
    m_keys.clear();
    for (const auto& row : rowsFor(m_type, m_plane))
        for (const auto& slot : row)
            m_keys.push_back(slot.key);
    for (const std::string& key : m_keys) {
        // The pad's empty key shows the background.
        if (key.empty()) {
            // The null entry keeps the later caps at the index of their key; skipping it would
            // shift delete into the wrong cell.
            m_caps.push_back(nullptr);
            continue;
        }
        // A single code point, ".com" and the space bar are white like letters; named keys such as
        // "shift" or "numbers" are grey.
        const bool character = fnd::toUtf32(key).size() == 1 || key == ".com" || key == "space";
        CapLook look = character ? CapLook::Character : CapLook::Function;
        if (isPad())
            look = key == "delete" || key == "." || key == "+" ? CapLook::PadFunction : CapLook::Pad;
        else if (key == "return" && m_returnKeyType != ReturnKeyType::Default)
            look = CapLook::Action;
        auto cap = makeRef<KeyCapView>(key, titleOfKey(key), labelOfKey(key), look);
        // The caps are new after each plane change, so the lit state is derived from the plane
        // rather than carried over.
        if (key == "shift")
            cap->setLit(m_plane == KeyPlane::Capitals);
        m_caps.push_back(cap);
        addSubview(cap);
    }
    placeKeys();
}

std::string KeyboardView::titleOfKey(const std::string& key) const {
    if (key == "delete" || key == "shift" || key == "globe")
        return {};
    if (key == "space")
        return "空格";
    if (key == "return")
        return returnKeyTitle(m_returnKeyType);
    if (key == "numbers")
        return ".?123";
    if (key == "symbols")
        return "#+=";
    if (key == "digits")
        return "123";
    if (key == "letters")
        return "ABC";
    return key;
}

std::string KeyboardView::labelOfKey(const std::string& key) const {
    if (key == "delete")
        return "删除";
    if (key == "shift")
        return "大写";
    if (key == "globe")
        return "下一个键盘";
    return titleOfKey(key);
}

// Places the keys at once instead of waiting for the next layout pass, so the caps match the
// frames that keyFrames works out from the new bounds.
void KeyboardView::setFrame(const gfx::Rect& frame) {
    View::setFrame(frame);
    placeKeys();
}

void KeyboardView::layoutSubviews() { placeKeys(); }

// The bounds less the candidate bar: a Chinese keyboard 252 high leaves 216 for the keys. The
// height stops at zero when the view is lower than the bar, as it is before it gets a frame.
gfx::Rect KeyboardView::keysArea() const {
    const gfx::Rect b = bounds();
    const double bar = m_chinese ? kCandidateBarHeight : 0;
    return {b.minX(), b.minY() + bar, b.width(), std::max(0.0, b.height() - bar)};
}

void KeyboardView::placeKeys() {
    const auto frames = keyFrames();
    for (std::size_t i = 0; i < m_caps.size(); ++i)
        if (m_caps[i])
            m_caps[i]->setFrame(frames[i]);
    // The bar's width decides how many candidates fit, so its contents are rebuilt along with its
    // frame.
    if (m_candidateBar) {
        m_candidateBar->setFrame({bounds().minX(), bounds().minY(), bounds().width(), kCandidateBarHeight});
        showCandidates();
    }
}

std::vector<gfx::Rect> KeyboardView::keyFrames() const {
    std::vector<gfx::Rect> frames;
    const gfx::Rect area = keysArea();
    const KeyRows rows = rowsFor(m_type, m_plane);
    // Four rows over the usual 216 points make each row 54 high.
    const double h = area.height() / static_cast<double>(rows.size());
    if (isPad()) {
        // Three columns, four rows, touching as the phone's pad does.
        const double w = area.width() / 3;
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c)
                frames.push_back({area.minX() + static_cast<double>(c) * w, area.minY() + static_cast<double>(r) * h, w, h});
        return frames;
    }
    // Rows of keys a tenth of the width wide (or as many tenths as the key takes), each row centred.
    const double unit = area.width() / 10;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        double units = 0;
        for (const auto& slot : rows[r])
            units += slot.units;
        // At a width of 320 a unit is 32, so "asdfghjkl" with nine units takes 288 and starts at x
        // = 16, half a key in; rows of ten units start at the edge.
        double x = area.minX() + (area.width() - units * unit) / 2;
        for (const auto& slot : rows[r]) {
            // The inset takes 2 points off each side and 4 off the top and bottom, so a letter key
            // in a 32 x 54 cell is 28 x 46, with 4 points between neighbours and 8 between rows.
            frames.push_back(gfx::Rect(x, area.minY() + static_cast<double>(r) * h, slot.units * unit, h).inset(kKeyGap / 2, kKeyGap));
            x += slot.units * unit;
        }
    }
    return frames;
}

// The first match wins when a name occurs twice: on the digits plane of an e-mail keyboard "@" is
// in the second row and in the bottom row, and the upper one is returned. An empty name finds the
// number pad's blank cell.
gfx::Rect KeyboardView::frameOfKey(const std::string& key) const {
    const auto frames = keyFrames();
    for (std::size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i] == key)
            return frames[i];
    return gfx::Rect::zero();
}

// Uses the inset frames, so a point in the gap between two letter keys hits nothing. Pad cells
// have no gaps, and the blank one yields an empty name, which pressKey ignores.
std::optional<std::string> KeyboardView::keyAtPoint(gfx::Point point) const {
    const auto frames = keyFrames();
    for (std::size_t i = 0; i < m_keys.size(); ++i)
        if (frames[i].contains(point))
            return m_keys[i];
    return std::nullopt;
}

// Asks for the input at each call, as it can change while the keyboard is up. With no input, or
// one that is neither a TextField nor a TextView, the text is dropped.
void KeyboardView::typeIntoInput(const std::string& text) {
    auto target = Keyboard::input();
    if (auto* field = dynamic_cast<TextField*>(target.get()))
        field->insertText(text);
    else if (auto* area = dynamic_cast<TextView*>(target.get()))
        area->insertText(text);
}

void KeyboardView::pressKey(const std::string& key) {
    // The globe key has this view replaced, and an edit can make the application dismiss the
    // keyboard. The reference keeps the members usable until the method returns.
    auto protector = shared_from_this();
    if (key.empty())
        return;
    if (key == "shift") {
        setPlane(m_plane == KeyPlane::Capitals ? KeyPlane::Letters : KeyPlane::Capitals);
        return;
    }
    // "numbers" leads to the digits from the letters and "digits" from the symbols; both names end
    // in the same plane.
    if (key == "numbers" || key == "digits" || key == "symbols" || key == "letters") {
        setPlane(key == "symbols" ? KeyPlane::Symbols : key == "letters" ? KeyPlane::Letters : KeyPlane::Digits);
        return;
    }
    if (key == "globe") {
        // The other language's keys replace these (the Chinese ones are taller by their candidate bar).
        setLanguage(m_chinese ? KeyboardLanguage::English : KeyboardLanguage::Chinese);
        Keyboard::reloadInputViews();
        return;
    }
    // While a composition is open, delete, return and space act on it and leave the input's text
    // alone until something is written.
    const bool composing = m_chinese && m_pinyin.isComposing();
    auto target = Keyboard::input();
    auto* field = dynamic_cast<TextField*>(target.get());
    auto* area = dynamic_cast<TextView*>(target.get());
    if (key == "delete") {
        if (composing) {
            m_pinyin.deleteBackward();
            showCandidates();
        } else if (field) {
            field->deleteBackward();
        } else if (area) {
            area->deleteBackward();
        }
        return;
    }
    if (key == "return") {
        if (composing) {
            // The letters as typed.
            const std::string letters = m_pinyin.letters();
            // The letters were copied first because clearing discards them. The composition and
            // the bar are emptied before the text goes out, so code that reacts to the insertion
            // finds no composition open.
            m_pinyin.clear();
            showCandidates();
            typeIntoInput(letters);
        } else if (field) {
            field->returnKey();
        } else if (area) {
            area->insertText("\n");
        }
        return;
    }
    if (key == "space") {
        if (composing) {
            if (m_pinyin.candidates(1).empty()) {
                // Without a candidate for the letters, space does what return does and writes them
                // as typed.
                pressKey("return");
            } else {
                chooseCandidate(0);
            }
            return;
        }
        typeIntoInput(" ");
        return;
    }
    // Only the small letters of the Letters plane are composed. Capitals, digits and punctuation
    // on a Chinese keyboard fall through and are typed directly.
    if (m_chinese && m_plane == KeyPlane::Letters && key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') {
        m_pinyin.addLetter(key[0]);
        showCandidates();
        return;
    }
    // Space, delete and return have left the method by now, so they do not end the capitals: after
    // shift and a space the next letter is still a capital.
    typeIntoInput(key);
    // Shift holds for one letter.
    if (m_plane == KeyPlane::Capitals)
        setPlane(KeyPlane::Letters);
}

std::vector<std::string> KeyboardView::candidates() const { return m_pinyin.candidates(); }

// Serves both a tap on the bar and the space bar, which passes 0. The bar is refreshed in either
// case, since choosing changes what is open; an empty phrase means there is nothing to write yet.
void KeyboardView::chooseCandidate(std::size_t index) {
    auto protector = shared_from_this();
    const std::string phrase = m_pinyin.choose(index);
    showCandidates();
    if (!phrase.empty())
        typeIntoInput(phrase);
}

void KeyboardView::showCandidates() {
    // The English keyboards and the pads have no bar, so callers need not check.
    if (!m_candidateBar)
        return;
    // Walks a copy, because removing a subview changes the list being walked.
    for (const auto& sub : std::vector<Ref<View>>(m_candidateBar->subviews()))
        sub->removeFromSuperview();
    if (!m_pinyin.isComposing())
        return;
    const gfx::Rect bar = m_candidateBar->bounds();
    // The composition at the left in grey, then the candidates as far as the bar reaches.
    auto composition = Label::create({});
    composition->setText(m_pinyin.composition());
    composition->setFont(gfx::Font::systemFont(13));
    composition->setTextColor(gfx::Color::rgb255(90, 96, 110));
    composition->setBackgroundColor(gfx::Color::clear());
    // At most 120 points go to the composition, so a long one leaves room for candidates. One 40
    // wide covers 6 to 46, and the first candidate starts at 52.
    const double compositionWidth = std::min(120.0, std::ceil(composition->sizeThatFits({}).width));
    composition->setFrame({6, 0, compositionWidth, bar.height()});
    m_candidateBar->addSubview(composition);
    const gfx::Font font = gfx::Font::systemFont(18);
    double x = composition->frame().maxX() + 6;
    const auto found = m_pinyin.candidates();
    for (std::size_t i = 0; i < found.size(); ++i) {
        const double width = std::ceil(gfx::sizeWithFont(found[i], font).width) + 16;
        // Stops at the first candidate that does not fit, even if a later one is narrower, so the
        // bar shows an unbroken run from the start of the list. The rest are still in
        // candidates().
        if (x + width > bar.maxX())
            break;
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->setFrame({x, 0, width, bar.height()});
        button->setTitle(found[i]);
        button->setTitleColor(gfx::Color::black());
        button->titleLabel()->setFont(font);
        // The button captures its position in the list; this holds because the bar is rebuilt
        // after each change of the composition. The view owns the bar and the bar its buttons, so
        // a strong reference here would form a cycle and keep the view alive.
        button->addAction([weak = Weak<KeyboardView>(std::static_pointer_cast<KeyboardView>(shared_from_this())), i](Control&) {
            if (auto keys = weak.lock())
                keys->chooseCandidate(i);
        }, ControlEventTouchUpInside);
        m_candidateBar->addSubview(button);
        x += width;
    }
}

void KeyboardView::touchesEnded(const std::vector<Touch>& touches, const Event& event) {
    if (touches.empty()) {
        View::touchesEnded(touches, event);
        return;
    }
    // The key is the one under the finger when it lifts, not where it went down, so sliding onto
    // another key presses that one. Only the first touch counts.
    if (auto key = keyAtPoint(touches.front().locationInView(this)))
        pressKey(*key);
}

}  // namespace ui
