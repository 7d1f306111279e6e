#include "platform/ui/LayoutCheck.h"

#include "platform/graphics/AttributedTextLayout.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StyledViews.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

namespace ui {

namespace {

// Points two drawn parts may share before they overlap (anti-aliased edges meet).
constexpr double kLayoutSlop = 1;
// The share of a visible text or control under opaque paint that hides it.
constexpr double kHiddenShare = 0.5;
// Paint at least this opaque hides what lies under it.
constexpr double kOpaqueAlpha = 0.9;
// Text this faint is not read.
constexpr double kFaintAlpha = 0.1;
// Points two texts' ink may share before they run into each other ("13:30" into an airport's name).
constexpr double kTextSlop = 0.5;
// A picture at least this much wider and higher than its view shows only a piece of itself.
constexpr double kMuchLarger = 1.5;
// Points of a view its scroll view may leave out of reach (a strip a little wider than the content).
constexpr double kReachSlop = 4;
// A part of the screen at least this share of it is a page (of the pages a screen stacks).
constexpr double kPageShare = 0.25;
// A cover over a scroll view that spans this share of its width (or height) bands its edge.
constexpr double kBandShare = 0.9;

struct Paint {
    enum class Kind { Text, Picture, Shape };
    Kind kind = Kind::Shape;
    int view = -1;      // the drawn view painting it (-1: none, the status bar)
    gfx::Rect box;      // where it lands on the screen, before the clip
    gfx::Rect shown;    // what the clip leaves of it
    bool opaque = false;
    std::u32string missing;  // text: characters no face draws
};

struct DrawnView {
    const View* view = nullptr;
    gfx::Rect box;   // its bounds on the screen
    gfx::Rect clip;  // what its ancestors let show
    std::size_t firstPaint = 0, endPaint = 0;  // the paints of its subtree
};

bool isBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || gfx::isLineBreakSpace(c) || c == 0x3000; }

// Whether an image hides what lies under it: most of a coarse grid of its pixels opaque. A stretched picture (a
// panel's face) is judged by the middle it stretches over most of its box, not by its rounded corners.
bool mostlyOpaque(const gfx::Image& image) {
    const int w = image.pixelWidth(), h = image.pixelHeight();
    if (w <= 0 || h <= 0)
        return false;
    const gfx::EdgeInsets& caps = image.capInsets();
    const double scale = image.scale();
    const int left = std::min(w - 1, static_cast<int>(caps.left * scale));
    const int top = std::min(h - 1, static_cast<int>(caps.top * scale));
    const int width = std::max(1, w - left - static_cast<int>(caps.right * scale));
    const int height = std::max(1, h - top - static_cast<int>(caps.bottom * scale));
    int opaque = 0, samples = 0;
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i, ++samples)
            if ((image.pixelAt(left + width * (2 * i + 1) / 16, top + height * (2 * j + 1) / 16) & 0xFF) >= 200)
                ++opaque;
    return opaque * 10 >= samples * 9;
}

// Draws nothing: keeps where each view paints what.
class LayoutProbe final : public gfx::GraphicsContext, public ViewPaintListener {
public:
    explicit LayoutProbe(gfx::Size size) : GraphicsContext(size, 1), m_clip({0, 0}, size) {}

    std::vector<Paint> paints;
    std::vector<DrawnView> views;

    void willPaintView(const View& view, const gfx::Rect& bounds) override {
        m_open.push_back(static_cast<int>(views.size()));
        views.push_back({&view, userTransform().apply(bounds), m_clip, paints.size(), paints.size()});
    }
    void didPaintView(const View&) override {
        if (m_open.empty())
            return;
        views[static_cast<std::size_t>(m_open.back())].endPaint = paints.size();
        m_open.pop_back();
    }

private:
    double alpha() const {
        double a = state().alpha;
        for (const double layer : m_layerAlpha)
            a *= layer;
        return a;
    }
    Paint& add(Paint::Kind kind, const gfx::Rect& box, bool opaque) {
        Paint& p = paints.emplace_back();
        p.kind = kind;
        p.view = m_open.empty() ? -1 : m_open.back();
        p.box = box;
        p.shown = box.intersection(m_clip);
        p.opaque = opaque;
        return p;
    }

    void didSave() override { m_clips.push_back(m_clip); }
    void didRestore() override {
        if (!m_clips.empty()) {
            m_clip = m_clips.back();
            m_clips.pop_back();
        }
    }
    void fillDevicePath(const gfx::Path& path, gfx::FillRule) override {
        const double a = state().fillColor.alpha() * alpha();
        if (a < 0.05 || state().blendMode == gfx::BlendMode::Clear)
            return;
        add(Paint::Kind::Shape, path.boundingBox(), a >= kOpaqueAlpha && state().blendMode == gfx::BlendMode::Normal);
    }
    void strokeDevicePath(const gfx::Path& path) override {
        if (state().strokeColor.alpha() * alpha() < 0.05)
            return;
        const gfx::AffineTransform& t = deviceTransform();
        const double half = state().stroke.width * std::sqrt(std::abs(t.a * t.d - t.b * t.c)) / 2;
        add(Paint::Kind::Shape, path.boundingBox().inset(-half, -half), false);
    }
    void clipDevicePath(const gfx::Path& path, gfx::FillRule) override { m_clip = m_clip.intersection(path.boundingBox()); }
    void paintGradient(const GradientDraw& draw) override {
        double least = 1;
        for (const gfx::Color& c : draw.gradient.colors)
            least = std::min(least, c.alpha());
        if (least * alpha() < 0.05)
            return;
        add(Paint::Kind::Shape, m_clip, !draw.radial && least * alpha() >= kOpaqueAlpha);
    }
    void paintImage(const gfx::ImageRef& image, const gfx::Rect& rect, const gfx::ImageRef& mask) override {
        if (alpha() < 0.05)
            return;
        bool opaque = false;
        if (!mask && alpha() >= kOpaqueAlpha) {
            auto known = m_opaqueImages.find(image.get());
            if (known == m_opaqueImages.end())
                known = m_opaqueImages.emplace(image.get(), mostlyOpaque(*image)).first;
            opaque = known->second;
        }
        add(Paint::Kind::Picture, deviceTransform().apply(rect), opaque);
    }
    void paintGlyphs(const std::vector<gfx::PlacedGlyph>& glyphs, const gfx::Font& font) override {
        if (state().fillColor.alpha() * alpha() < kFaintAlpha)
            return;
        // One paint per run of ink between blanks: a label padded with blanks to leave room for a field between
        // its words shows its words, not the room.
        gfx::Rect ink;
        std::u32string missing;
        const auto flush = [&] {
            if (!ink.isEmpty())
                add(Paint::Kind::Text, deviceTransform().apply(ink), false).missing = std::move(missing);
            ink = {};
            missing.clear();
        };
        double blanks = 0;
        for (const gfx::PlacedGlyph& g : glyphs) {
            if (isBlank(g.character)) {
                blanks += g.advance;
                continue;
            }
            if (blanks > font.pointSize())
                flush();
            blanks = 0;
            if (g.advance <= 0)
                continue;
            ink = ink.unionWith({g.origin.x, g.origin.y - font.ascender(), g.advance, font.ascender() - font.descender()});
            if (!gfx::canDraw(g.character, font) && missing.find(g.character) == std::u32string::npos)
                missing += g.character;
        }
        flush();
    }
    void beginLayer() override { m_layerAlpha.push_back(state().alpha); }
    void endLayer() override {
        if (!m_layerAlpha.empty())
            m_layerAlpha.pop_back();
    }

    gfx::Rect m_clip;
    std::vector<gfx::Rect> m_clips;
    std::vector<double> m_layerAlpha;
    std::vector<int> m_open;
    std::unordered_map<const gfx::Image*, bool> m_opaqueImages;
};

bool within(const View* view, const View* ancestor) {
    if (!ancestor)
        return false;
    for (const View* v = view; v; v = v->superview().get())
        if (v == ancestor)
            return true;
    return false;
}

bool related(const View* a, const View* b) { return a == b || within(a, b) || within(b, a); }

// The part two boxes share, when it is more than a touch of their edges.
bool meet(const gfx::Rect& a, const gfx::Rect& b, double minHeight = kLayoutSlop, double minWidth = kLayoutSlop) {
    const gfx::Rect both = a.intersection(b);
    return both.width() > minWidth && both.height() > minHeight;
}

// What a finger and an eye take as one control: the outermost control around the view; a cell's chevron or
// check mark counts as one. None for plain views.
const View* controlAround(const View* view) {
    const View* found = nullptr;
    for (const View* v = view; v; v = v->superview().get()) {
        if (dynamic_cast<const Control*>(v) || dynamic_cast<const TableViewCellAccessoryMark*>(v))
            found = v;
        if (dynamic_cast<const Window*>(v))
            break;
    }
    return found;
}

const ScrollView* enclosingScrollView(const View* view) {
    for (View* v = view ? view->superview().get() : nullptr; v; v = v->superview().get())
        if (auto* scroll = dynamic_cast<const ScrollView*>(v))
            return scroll;
    return nullptr;
}

std::string codePoints(const std::u32string& chars) {
    std::string out;
    for (const char32_t c : chars) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%sU+%04X", out.empty() ? "" : " ", static_cast<unsigned>(c));
        out += buffer;
    }
    return out;
}

std::string sizeText(gfx::Size s) {
    std::ostringstream out;
    out << std::lround(s.width) << "x" << std::lround(s.height);
    return out.str();
}

class Judge {
public:
    Judge(Window& window, LayoutProbe& probe) : m_window(window), m_paints(probe.paints), m_views(probe.views) {
        m_input = Keyboard::input();
        m_keyboard = Keyboard::window();
        m_controls.reserve(m_views.size());
        m_windows.reserve(m_views.size());
        m_scrolls.reserve(m_views.size());
        for (std::size_t i = 0; i < m_views.size(); ++i) {
            const View* view = m_views[i].view;
            m_index.emplace(view, static_cast<int>(i));
            m_controls.push_back(controlAround(view));
            m_windows.push_back(view->window());
            m_scrolls.push_back(enclosingScrollView(view));
            if (isOverlay(m_views[i]))
                m_overlays.push_back({m_windows.back(), m_views[i].firstPaint});
        }
    }

    std::vector<LayoutReport> run() {
        judgeGlyphsAndSight();
        judgeCutLabels();
        judgeOverlaps();
        judgeDots();
        judgePictures();
        return std::move(m_reports);
    }

private:
    const View* viewOf(const Paint& p) const { return p.view < 0 ? nullptr : m_views[static_cast<std::size_t>(p.view)].view; }
    const View* controlOf(const Paint& p) const { return p.view < 0 ? nullptr : m_controls[static_cast<std::size_t>(p.view)]; }
    const Window* windowOf(const Paint& p) const { return p.view < 0 ? &m_window : m_windows[static_cast<std::size_t>(p.view)]; }
    const ScrollView* scrollOf(const Paint& p) const { return p.view < 0 ? nullptr : m_scrolls[static_cast<std::size_t>(p.view)]; }
    static const Window* windowOf(const View* view) { return view->window(); }
    std::size_t indexOf(const Paint& p) const { return static_cast<std::size_t>(&p - m_paints.data()); }
    bool isDots(const Paint& p) const { return dynamic_cast<const PageControl*>(controlOf(p)) != nullptr; }

    // What lays itself over a screen on purpose: a progress box, or a control or tap recognizer taking touches over
    // most of its window (a first-run hint, a notice or a menu that a tap anywhere ends). What lies under it is not
    // judged against it.
    bool isOverlay(const DrawnView& drawn) const {
        if (dynamic_cast<const ProgressHUD*>(drawn.view))
            return true;
        // A catcher of taps: a control, or a view a recognizer listens on (a menu's outside).
        const auto& recognizers = drawn.view->gestureRecognizers();
        const bool catches = dynamic_cast<const Control*>(drawn.view) ||
                             (!dynamic_cast<const ScrollView*>(drawn.view) &&
                              std::any_of(recognizers.begin(), recognizers.end(), [](const auto& r) {
                                  return dynamic_cast<const TapGestureRecognizer*>(r.get()) != nullptr;
                              }));
        const Window* window = drawn.view->window();
        if (!catches || !window || !drawn.view->isUserInteractionEnabled())
            return false;
        const gfx::Rect seen = drawn.box.intersection(drawn.clip);
        return seen.width() * seen.height() >= window->bounds().width() * window->bounds().height() / 2;
    }
    // How many overlays of its window lie under the paint.
    std::size_t depthOf(const Paint& p) const {
        std::size_t depth = 0;
        for (const auto& [window, from] : m_overlays)
            if (window == windowOf(p) && from <= indexOf(p))
                ++depth;
        return depth;
    }
    // Paint over most of the window: a screen's backdrop or dimming, never a control's drawing that a text meets.
    bool isBackdrop(const Paint& p) const {
        const Window* window = windowOf(p);
        return window && p.shown.width() * p.shown.height() >= window->bounds().width() * window->bounds().height() / 2;
    }

    void report(LayoutFault fault, const View* view, const View* other, std::string detail) {
        const auto key = std::make_tuple(fault, view, other);
        if (!m_reported.insert(key).second)
            return;
        LayoutReport r;
        r.fault = fault;
        r.view = view ? std::const_pointer_cast<View>(view->shared_from_this()) : nullptr;
        r.other = other ? std::const_pointer_cast<View>(other->shared_from_this()) : nullptr;
        r.detail = std::move(detail);
        m_reports.push_back(std::move(r));
    }

    const DrawnView* drawnOf(const View* view) const {
        const auto known = m_index.find(view);
        return known == m_index.end() ? nullptr : &m_views[static_cast<std::size_t>(known->second)];
    }

    // Whether the paint lies wholly above or below the content of a scroll view that bounces: a pull-down header
    // or a pull-up footer, shown by pulling past the end.
    bool inPullArea(const Paint& p) const {
        const ScrollView* scroll = scrollOf(p);
        const DrawnView* drawn = scroll ? drawnOf(scroll) : nullptr;
        if (!drawn || !scroll->bouncesVertically())
            return false;
        const double top = p.box.minY() - drawn->box.minY() + scroll->contentOffset().y;
        const double bottom = p.box.maxY() - drawn->box.minY() + scroll->contentOffset().y;
        return bottom <= -scroll->contentInset().top + kLayoutSlop ||
               top >= scroll->contentSize().height + scroll->contentInset().bottom - kLayoutSlop;
    }

    // How paint p, opaque and drawn later over it, covers what the judged paint shows: it hides it, from elsewhere
    // in its window (or the keyboard over the field it types into); it lays over it on purpose, as an overlay
    // does, or a page over the whole part of the screen the judged paint belongs to (the pages a screen stacks and
    // shows one at a time); or, from another window in front (a login, an alert's panel, the edit menu), not at
    // all.
    enum class Cover { None, Hides, LaysOver };
    Cover covers(const Paint& p, const Paint& judged) const {
        const View* by = viewOf(p);
        const View* view = viewOf(judged);
        if (!by || isDots(p) || related(by, view) || (controlOf(p) && controlOf(p) == controlOf(judged)))
            return Cover::None;
        const Window* window = windowOf(p);
        if (window != windowOf(judged))
            return m_keyboard && window == m_keyboard.get() && m_input && within(view, m_input.get()) ? Cover::Hides
                                                                                                      : Cover::None;
        if (depthOf(p) != depthOf(judged))
            return Cover::LaysOver;
        // A page-sized panel over it lies there on purpose (a form's next step over the form).
        const gfx::Size screen = m_window.bounds().size;
        if (p.shown.width() * p.shown.height() >= screen.width * screen.height * kPageShare &&
            p.shown.contains(judged.shown.inset(kLayoutSlop, kLayoutSlop)) && !judged.shown.isEmpty())
            return Cover::LaysOver;
        return coversWholeBranch(p, view, controlOf(judged) ? controlOf(judged) : view) ? Cover::LaysOver : Cover::Hides;
    }

    // Whether the paint covers all that shows of the view's branch, laid over it whole on purpose (a page over a
    // page, a bar over a bar): the ancestor of the view just below the nearest one it shares with the painting
    // view, when it holds more than the view's control (the view itself without one) or takes a good part of the
    // screen.
    bool coversWholeBranch(const Paint& p, const View* view, const View* unit) const {
        std::vector<const View*> painters;
        for (const View* v = viewOf(p); v; v = v->superview().get())
            painters.push_back(v);
        const View* branch = view;
        for (const View* v = view->superview().get(); v; branch = v, v = v->superview().get())
            if (std::find(painters.begin(), painters.end(), v) != painters.end())
                break;
        const DrawnView* drawn = drawnOf(branch);
        if (!drawn)
            return false;
        const gfx::Rect shown = drawn->box.intersection(drawn->clip);
        const gfx::Size screen = m_window.bounds().size;
        const bool page = !within(branch, unit) || shown.width() * shown.height() >= screen.width * screen.height * kPageShare;
        return page && p.shown.contains(shown.inset(kLayoutSlop, kLayoutSlop));
    }

    // The share of the box under the covers, and the cover that hides most of it.
    std::pair<double, const View*> coveredShare(const gfx::Rect& box, const std::vector<const Paint*>& over) const {
        constexpr int kColumns = 6, kRows = 3;
        std::map<const View*, int> by;
        int hidden = 0;
        for (int j = 0; j < kRows; ++j)
            for (int i = 0; i < kColumns; ++i) {
                const gfx::Point at{box.x() + box.width() * (2 * i + 1) / (2 * kColumns),
                                    box.y() + box.height() * (2 * j + 1) / (2 * kRows)};
                for (const Paint* p : over)
                    if (p->shown.contains(at)) {
                        ++hidden;
                        ++by[viewOf(*p)];
                        break;
                    }
            }
        const View* most = nullptr;
        int mostCount = 0;
        for (const auto& [view, count] : by)
            if (count > mostCount)
                most = view, mostCount = count;
        return {static_cast<double>(hidden) / (kColumns * kRows), most};
    }

    // The scroll view that moves the view along an axis (0: x, 1: y): the nearest around it that scrolls that
    // way, else the nearest (which cannot move it).
    static const ScrollView* movingScroll(const View* view, int axis) {
        const ScrollView* nearest = enclosingScrollView(view);
        for (const ScrollView* s = nearest; s; s = enclosingScrollView(s)) {
            const gfx::Point lo = s->minimumContentOffset(), hi = s->maximumContentOffset();
            if ((axis ? hi.y - lo.y : hi.x - lo.x) > 0.5)
                return s;
        }
        return nearest;
    }
    // How far the scroll view can move its content back (<= 0) and on (>= 0) along the axis from where it is.
    static std::pair<double, double> travel(const ScrollView& scroll, int axis) {
        const gfx::Point lo = scroll.minimumContentOffset(), hi = scroll.maximumContentOffset();
        const gfx::Point now = scroll.contentOffset();
        return {std::min(0.0, axis ? lo.y - now.y : lo.x - now.x), std::max(0.0, axis ? hi.y - now.y : hi.x - now.x)};
    }

    // Along one axis, whether the scroll views around the view can bring the box fully into sight past the
    // covers banding their edges: none when they can, else the scroll view and the cover whose band is in the
    // way (none when the content itself ends short of it).
    struct Reach {
        const ScrollView* scroll = nullptr;
        const View* band = nullptr;
    };
    Reach outOfReach(const View* view, const gfx::Rect& box, bool drawnWhole, int axis,
                     const std::vector<const Paint*>& fixedCovers) const {
        const ScrollView* scroll = movingScroll(view, axis);
        if (!scroll || !scroll->isScrollEnabled())
            return {};  // nothing moves it, or the screen moves it itself
        const DrawnView* drawn = drawnOf(scroll);
        if (!drawn || drawn->box.intersection(drawn->clip).isEmpty())
            return {};  // a page out of sight: judged when it is shown
        // Out of the scroll view's way across the axis (a page of a strip beside it), judged along the other.
        if (axis ? box.maxX() <= drawn->box.minX() || box.minX() >= drawn->box.maxX()
                 : box.maxY() <= drawn->box.minY() || box.minY() >= drawn->box.maxY())
            return {};
        const auto lowOf = [axis](const gfx::Rect& r) { return axis ? r.minY() : r.minX(); };
        const auto highOf = [axis](const gfx::Rect& r) { return axis ? r.maxY() : r.maxX(); };
        const auto across = [axis](const gfx::Rect& r) { return axis ? r.width() : r.height(); };
        double low = lowOf(drawn->box), high = highOf(drawn->box);
        const auto [back, on] = travel(*scroll, axis);
        const auto reached = [&, back = back, on = on] {
            return high > low && lowOf(box) >= low + back - kReachSlop && highOf(box) <= high + on + kReachSlop;
        };
        if (!reached() && !drawnWhole)
            return {scroll, nullptr};
        for (const Paint* p : fixedCovers) {
            if (within(viewOf(*p), scroll))
                continue;
            // A band spans the scroll view across the axis and stands at one of its ends along it.
            const gfx::Rect band = p->shown.intersection(drawn->box);
            if (band.isEmpty() || across(band) < across(drawn->box) * kBandShare ||
                highOf(band) - lowOf(band) >= (highOf(drawn->box) - lowOf(drawn->box)) * kBandShare)
                continue;
            // Which end it bands, of what shows of the scroll view (it may reach past the screen): a cover in the
            // middle bands no end, the content passes under it.
            const gfx::Rect seen = drawn->box.intersection(drawn->clip);
            if (highOf(band) >= highOf(seen) - kLayoutSlop)
                high = std::min(high, lowOf(band));
            else if (lowOf(band) <= lowOf(seen) + kLayoutSlop)
                low = std::max(low, highOf(band));
            else
                continue;
            if (!reached())
                return {scroll, viewOf(*p)};
        }
        return {};
    }

    // Whether the scroll view can move the paint, seen whole, clear of the box (the dots).
    bool canScrollClear(const Paint& p, const gfx::Rect& box) const {
        for (int axis = 0; axis < 2; ++axis) {
            const ScrollView* scroll = movingScroll(viewOf(p), axis);
            const DrawnView* drawn = scroll ? drawnOf(scroll) : nullptr;
            if (!drawn || !scroll->isScrollEnabled())
                continue;
            const auto [back, on] = travel(*scroll, axis);
            const double lo = axis ? p.box.minY() : p.box.minX(), hi = axis ? p.box.maxY() : p.box.maxX();
            const double viewLo = axis ? drawn->box.minY() : drawn->box.minX();
            const double viewHi = axis ? drawn->box.maxY() : drawn->box.maxX();
            const double boxLo = axis ? box.minY() : box.minX(), boxHi = axis ? box.maxY() : box.maxX();
            // Moved on by d the paint spans [lo - d, hi - d]: wholly before the box, or after it, and in the view.
            const double before = std::max(hi - boxLo, back);
            if (before <= std::min(on, lo - viewLo) + kLayoutSlop)
                return true;
            const double after = std::min(lo - boxHi, on);
            if (after >= std::max(back, hi - viewHi) - kLayoutSlop)
                return true;
        }
        return false;
    }

    // Each text, and each control's drawing, that a person should see: missing glyphs, and whether it can be
    // seen at all.
    void judgeGlyphsAndSight() {
        std::set<const View*> judgedControls;
        for (std::size_t i = 0; i < m_paints.size(); ++i) {
            const Paint& p = m_paints[i];
            const View* view = viewOf(p);
            if (!view)
                continue;
            const bool text = p.kind == Paint::Kind::Text;
            if (text && !p.missing.empty() && !p.shown.isEmpty())
                report(LayoutFault::Glyphs, view, nullptr, codePoints(p.missing) + " cannot be drawn in its font");
            const View* control = controlOf(p);
            if (!text && !(control && p.kind == Paint::Kind::Picture))
                continue;
            if (!text && (!judgedControls.insert(control).second || p.box.width() < 4 || p.box.height() < 4))
                continue;
            if (isDots(p) || isBackdrop(p) || inPullArea(p)) {
                m_unjudged.insert(view);
                continue;
            }
            // What is drawn later over it, or over the scroll view it lies in (the bands a scroll must clear).
            const ScrollView* scroll = scrollOf(p);
            const DrawnView* around = scroll ? drawnOf(scroll) : nullptr;
            const gfx::Rect region = around ? around->box : p.shown;
            std::vector<const Paint*> over, laidOver;
            for (std::size_t j = i + 1; j < m_paints.size(); ++j) {
                const Paint& later = m_paints[j];
                if (!later.opaque || !later.shown.intersects(region))
                    continue;
                const Cover cover = covers(later, p);
                if (cover != Cover::None)
                    (cover == Cover::Hides ? over : laidOver).push_back(&later);
            }
            // What a page or an overlay lies over on purpose is out of sight, and meets nothing.
            const gfx::Rect seen = p.shown.isEmpty() ? region : p.shown;
            if (!laidOver.empty() && !seen.isEmpty() && coveredShare(seen, laidOver).first >= kHiddenShare) {
                m_unjudged.insert(view);
                continue;
            }
            judgeSight(p, view, over);
        }
    }

    void judgeSight(const Paint& p, const View* view, const std::vector<const Paint*>& over) {
        const bool drawnWhole = p.shown.contains(p.box.inset(kLayoutSlop, kLayoutSlop));
        for (int axis = 0; axis < 2; ++axis)
            if (const Reach reach = outOfReach(view, p.box, drawnWhole, axis, over); reach.scroll) {
                m_unjudged.insert(view);
                if (reach.band)
                    report(LayoutFault::Unseen, view, reach.band,
                           "under " + describeForLayout(reach.band) + " wherever its scroll view is scrolled");
                else
                    report(LayoutFault::Unseen, view, reach.scroll,
                           std::string("outside what its scroll view can show ") + (axis ? "up and down" : "sideways") +
                               " (content " + sizeText(reach.scroll->contentSize()) + " in " +
                               sizeText(reach.scroll->bounds().size) + ")");
                return;
            }
        if (p.shown.isEmpty())
            return;
        // What lies over it and moves with it (or stands still over a view that does not scroll): what stands
        // still over a scroll view is judged by the reach above.
        const ScrollView* scroll = scrollOf(p);
        std::vector<const Paint*> moving;
        for (const Paint* cover : over)
            if (!scroll || within(viewOf(*cover), scroll))
                moving.push_back(cover);
        const auto [share, most] = coveredShare(p.shown, moving);
        if (share >= kHiddenShare) {
            m_unjudged.insert(view);
            report(LayoutFault::Unseen, view, most, "under " + describeForLayout(most));
        }
    }

    // A label's text that its bounds cut where the label does not mean to truncate: without a mark, with its
    // lines unlimited, or with them limited below the room its height gives.
    void judgeCut(const View* label, gfx::LineBreakMode mode, int limit, std::size_t shown, int needed, int room,
                  double height) {
        std::ostringstream why;
        if (mode == gfx::LineBreakMode::WordWrap || mode == gfx::LineBreakMode::CharacterWrap ||
            mode == gfx::LineBreakMode::Clip)
            why << "cut without a mark: " << shown << " of " << needed << " lines shown";
        else if (limit == 0)
            why << shown << " of " << needed << " lines shown in " << std::lround(height)
                << " points, though its lines are not limited";
        else if (room > limit)
            why << limit << " of " << needed << " lines shown in room for " << room;
        else
            return;
        report(LayoutFault::Cut, label, nullptr, why.str());
    }

    void judgeCutLabels() {
        for (const DrawnView& drawn : m_views) {
            if (drawn.box.intersection(drawn.clip).isEmpty())
                continue;
            if (const auto* label = dynamic_cast<const Label*>(drawn.view); label && !label->text().empty()) {
                const gfx::Font font = label->effectiveFont();
                const gfx::Size size = label->bounds().size;
                const gfx::TextLayout shown =
                    gfx::layoutText(label->text(), font, size, label->lineBreakMode(), label->numberOfLines());
                if (shown.truncated)
                    judgeCut(label, label->lineBreakMode(), label->numberOfLines(), shown.lines.size(),
                             gfx::lineCount(label->text(), font, size.width),
                             static_cast<int>(std::floor((size.height + 0.5) / font.lineHeight())), size.height);
            } else if (const auto* styled = dynamic_cast<const StyledLabel*>(drawn.view)) {
                // Rich text as its style laid it out in this drawing.
                const auto& placed = styled->placedText();
                if (!placed || !placed->isTruncated() || placed->lines().empty())
                    continue;
                const gfx::TextLayoutOptions& asked = placed->options();
                gfx::TextLayoutOptions whole = asked;
                whole.constraint.height = 0;
                whole.maxLines = 0;
                const gfx::AttributedTextLayout all(styled->attributedText(), whole);
                const double line = placed->size().height / static_cast<double>(placed->lines().size());
                const double height = asked.constraint.height > 0 ? asked.constraint.height : styled->bounds().height();
                judgeCut(styled, asked.lineBreakMode, asked.maxLines, placed->lines().size(),
                         static_cast<int>(all.lines().size()), static_cast<int>(std::floor((height + 0.5) / line)),
                         height);
            }
        }
    }

    // Texts over texts, texts over controls' drawing, controls drawn over each other: in one window and one
    // overlay, in sight.
    void judgeOverlaps() {
        std::vector<const Paint*> parts;
        for (const Paint& p : m_paints) {
            const View* view = viewOf(p);
            if (!view || p.shown.isEmpty() || m_unjudged.count(view) || isDots(p) || isBackdrop(p))
                continue;
            if (p.kind == Paint::Kind::Text || controlOf(p))
                parts.push_back(&p);
        }
        std::sort(parts.begin(), parts.end(), [](const Paint* a, const Paint* b) { return a->shown.minY() < b->shown.minY(); });
        for (std::size_t i = 0; i < parts.size(); ++i)
            for (std::size_t j = i + 1; j < parts.size() && parts[j]->shown.minY() < parts[i]->shown.maxY(); ++j)
                judgeOverlap(*parts[i], *parts[j]);
    }

    // Whether the two lie in different scroll views (or one in none) and a scroll brings one clear of the other:
    // content passing under a bar that stands still.
    bool passesUnder(const Paint& a, const Paint& b) const {
        const ScrollView* aScroll = scrollOf(a);
        const ScrollView* bScroll = scrollOf(b);
        if (aScroll == bScroll)
            return false;
        return (aScroll && !within(viewOf(b), aScroll) && canScrollClear(a, b.shown)) ||
               (bScroll && !within(viewOf(a), bScroll) && canScrollClear(b, a.shown));
    }

    // Whether opaque paint drawn after the earlier of the two, and before the later, hides the earlier where they
    // meet: what lies under a page or a panel meets nothing drawn over that page.
    bool hiddenBetween(const Paint& a, const Paint& b) const {
        const Paint& first = indexOf(a) < indexOf(b) ? a : b;
        const Paint& second = &first == &a ? b : a;
        const gfx::Point at = first.shown.intersection(second.shown).center();
        const View* unit = controlOf(first) ? controlOf(first) : viewOf(first);
        const View* over = controlOf(second) ? controlOf(second) : viewOf(second);
        // The later one's own background is part of it: a label whose face cuts another's words still meets them.
        for (std::size_t i = indexOf(first) + 1; i < indexOf(second); ++i) {
            const Paint& p = m_paints[i];
            if (p.opaque && p.shown.contains(at) && windowOf(p) == windowOf(first) && !within(viewOf(p), unit) &&
                !within(viewOf(p), over))
                return true;
        }
        return false;
    }

    void judgeOverlap(const Paint& a, const Paint& b) {
        const bool aText = a.kind == Paint::Kind::Text, bText = b.kind == Paint::Kind::Text;
        const double lower = std::min(a.shown.height(), b.shown.height());
        if (aText && bText) {
            if (!meet(a.shown, b.shown, lower / 3, kTextSlop) || windowOf(a) != windowOf(b) || depthOf(a) != depthOf(b) ||
                related(viewOf(a), viewOf(b)) || passesUnder(a, b) || hiddenBetween(a, b))
                return;
            report(LayoutFault::Overlap, viewOf(a), viewOf(b), "texts drawn over each other");
            return;
        }
        // A control's own drawing, met by a text or another control; what lies wholly on it (a price on a row's
        // press surface, a badge on it) sits there on purpose.
        const View* aUnit = controlOf(a) ? controlOf(a) : viewOf(a);
        const View* bUnit = controlOf(b) ? controlOf(b) : viewOf(b);
        if (aUnit == bUnit || !meet(a.shown, b.shown) || a.shown.contains(b.shown.inset(kLayoutSlop, kLayoutSlop)) ||
            b.shown.contains(a.shown.inset(kLayoutSlop, kLayoutSlop)) || windowOf(a) != windowOf(b) ||
            depthOf(a) != depthOf(b) || related(aUnit, bUnit) || related(viewOf(a), viewOf(b)) || passesUnder(a, b) ||
            hiddenBetween(a, b))
            return;
        if (aText || bText) {
            const Paint& text = aText ? a : b;
            report(LayoutFault::Overlap, viewOf(text), aText ? bUnit : aUnit, "text over a control's drawing");
        } else {
            report(LayoutFault::Overlap, aUnit, bUnit, "controls drawn over each other");
        }
    }

    // Page dots over a text or a control that no scroll brings clear of them; the pictures of the pages they
    // count may lie under them.
    void judgeDots() {
        for (const DrawnView& drawn : m_views) {
            if (!dynamic_cast<const PageControl*>(drawn.view))
                continue;
            gfx::Rect dots;
            for (std::size_t i = drawn.firstPaint; i < drawn.endPaint; ++i)
                dots = dots.unionWith(m_paints[i].shown);
            if (dots.isEmpty())
                continue;
            const Paint* first = drawn.firstPaint < m_paints.size() ? &m_paints[drawn.firstPaint] : nullptr;
            for (std::size_t i = 0; i < drawn.firstPaint; ++i) {
                const Paint& p = m_paints[i];
                const View* view = viewOf(p);
                if (!view || !(p.kind == Paint::Kind::Text || controlOf(p)) || isBackdrop(p) || !meet(p.shown, dots) ||
                    windowOf(p) != windowOf(drawn.view) || related(view, drawn.view) || m_unjudged.count(view) ||
                    (first && depthOf(p) != depthOf(*first)))
                    continue;
                const ScrollView* scroll = scrollOf(p);
                if (p.kind == Paint::Kind::Picture && scroll && scroll->isPagingEnabled())
                    continue;
                if (canScrollClear(p, dots))
                    continue;
                const View* under = controlOf(p) ? controlOf(p) : view;
                report(LayoutFault::Dots, drawn.view, under, "page dots over " + describeForLayout(under));
            }
        }
    }

    void judgePictures() {
        for (const Paint& p : m_paints) {
            if (p.kind != Paint::Kind::Picture || p.shown.isEmpty() || p.view < 0)
                continue;
            const DrawnView& drawn = m_views[static_cast<std::size_t>(p.view)];
            const gfx::Rect own = drawn.box;
            if (own.isEmpty())
                continue;
            if (p.box.width() >= own.width() * kMuchLarger + 4 && p.box.height() >= own.height() * kMuchLarger + 4) {
                report(LayoutFault::Picture, drawn.view, nullptr,
                       "drawn " + sizeText(p.box.size) + " in a view of " + sizeText(own.size));
                continue;
            }
            const double spillX = std::max(8.0, own.width() / 4), spillY = std::max(8.0, own.height() / 4);
            if (p.shown.minX() < own.minX() - spillX || p.shown.maxX() > own.maxX() + spillX ||
                p.shown.minY() < own.minY() - spillY || p.shown.maxY() > own.maxY() + spillY)
                report(LayoutFault::Picture, drawn.view, nullptr,
                       "drawn " + sizeText(p.box.size) + " out over the edges of its view of " + sizeText(own.size));
        }
    }

    Window& m_window;
    const std::vector<Paint>& m_paints;
    const std::vector<DrawnView>& m_views;
    std::unordered_map<const View*, int> m_index;
    std::vector<const View*> m_controls;  // per drawn view
    std::vector<const Window*> m_windows;
    std::vector<const ScrollView*> m_scrolls;
    std::vector<std::pair<const Window*, std::size_t>> m_overlays;  // each overlay's window and first paint
    Ref<View> m_input;
    Ref<Window> m_keyboard;
    std::set<const View*> m_unjudged;  // reported unseen, or not for the eye (dots, backdrops, pull headers)
    std::set<std::tuple<LayoutFault, const View*, const View*>> m_reported;
    std::vector<LayoutReport> m_reports;
};

}  // namespace

const char* layoutFaultName(LayoutFault fault) {
    switch (fault) {
    case LayoutFault::Glyphs: return "glyphs";
    case LayoutFault::Cut: return "cut";
    case LayoutFault::Overlap: return "overlap";
    case LayoutFault::Unseen: return "unseen";
    case LayoutFault::Picture: return "picture";
    case LayoutFault::Dots: return "dots";
    }
    return "?";
}

std::string describeForLayout(const View* view) {
    if (!view)
        return "the status bar";
    std::ostringstream out;
    out << view->className();
    if (const std::string text = view->displayedText(); !text.empty()) {
        // At most 40 bytes, cut between characters.
        std::size_t end = std::min<std::size_t>(text.size(), 40);
        while (end < text.size() && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        std::string shown = text.substr(0, end);
        for (char& c : shown)
            if (c == '\n')
                c = ' ';
        out << " \"" << shown << "\"";
    } else if (const std::string label = view->accessibilityLabel(); !label.empty()) {
        out << " [" << label << "]";
    }
    for (const View* v = view; v; v = v->superview().get())
        if (const ViewController* controller = v->viewController(); controller && !controller->className().empty()) {
            out << " of " << controller->className();
            break;
        }
    const gfx::Rect f = view->convertRectToView(view->bounds(), nullptr);
    out << " (" << f.origin.x << "," << f.origin.y << " " << f.size.width << "x" << f.size.height << ")";
    return out.str();
}

std::string LayoutReport::line() const {
    std::string out = std::string(layoutFaultName(fault)) + " " + describeForLayout(view.get());
    if (other && fault != LayoutFault::Unseen && fault != LayoutFault::Dots)
        out += " and " + describeForLayout(other.get());
    return out + ": " + detail;
}

std::vector<LayoutReport> checkLayout(Window& window) {
    View::flushPendingUpdates();
    window.layoutIfNeeded();
    LayoutProbe probe(window.bounds().size);
    renderWindow(window, probe);
    return Judge(window, probe).run();
}

}  // namespace ui
