/*
 * Builds, measures and places the views of a page described by documents, and turns taps on them
 * into page actions. A parent gives each child its context size and calls sizeToFit, which may
 * already create a view when an extent has to come from the content. Fetching the view then
 * creates what is missing and applies pending frames and placements, tracked by the needResize and
 * needLayout flags. New attributes drop the created view, so the next fetch builds another. Taps
 * run through onClick and handleURL to the shared page actions, a process-wide slot that may be
 * empty and is checked before use.
 */
#include "shopping/home/ZMLayouts.h"

#include "shopping/home/PageView.h"
#include "shopping/home/ZMPageActions.h"

#include "core/RYX.h"
#include "core/SystemHelper.h"
#include "core/ZMUserTrack.h"
#include "platform/foundation/NumberParsing.h"
#include "platform/foundation/Url.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Label.h"
#include "platform/ui/StyledViews.h"
#include "platform/ui/ValueForms.h"

#include <cmath>
#include <limits>
#include <typeinfo>

namespace zm {
namespace {

constexpr std::string_view kTalkToScheme = "talkTo://";
constexpr std::string_view kQRCodeScheme = "qrcode://";
constexpr std::string_view kBookCoverScanScheme = "bookCoverScan://";
constexpr std::string_view kFillParent = "fill_parent";
constexpr const char* kCameraSearchConfigKey = "enable_camera_search";

// The slot is allocated once and never deleted, so no static destructor releases the actions
// object while the process exits.
rt::Ref<ZMPageActions>& pageActionsSlot() {
    static auto* slot = new rt::Ref<ZMPageActions>();  // main thread only
    return *slot;
}

// The platform's control state written as a decimal text ("0" normal, "1" highlighted).
unsigned controlStateOf(const std::string& text) { return static_cast<unsigned>(fnd::prefixInteger(text)); }

// Each of the three dictionaries maps a control state to a value; one that is absent or not a
// dictionary leaves the button as the plain attributes made it.
void applyButtonStates(ui::StyledButton& button, const fnd::Dictionary& attributes) {
    if (const fnd::Value* styles = attributes.find("buttonStyles"); styles && styles->isDictionary()) {
        for (const auto& [state, document] : styles->dictionaryValue()) {
            // A document that does not turn into a style is skipped, and the other states still
            // get theirs.
            if (auto style = std::dynamic_pointer_cast<ui::Style>(pageview::toObject(document)))
                button.setStyleForState(std::move(style), controlStateOf(state));
        }
    }
    if (const fnd::Value* images = attributes.find("buttonImages"); images && images->isDictionary()) {
        for (const auto& [state, url] : images->dictionaryValue())
            button.setImageForState(url.stringValue(), controlStateOf(state));
    }
    if (const fnd::Value* titles = attributes.find("buttonTitles"); titles && titles->isDictionary()) {
        for (const auto& [state, title] : titles->dictionaryValue())
            button.setTitleForState(title.stringValue(), controlStateOf(state));
    }
}

// The size of a label's text, in its font and line-break mode, within its width and its lines.
gfx::Size measureLabel(const ui::Label& label) {
    // Empty text takes no room, even when the label has a fixed number of lines.
    if (label.text().empty())
        return {};
    const gfx::Font& font = label.font();
    gfx::Size constraint = label.bounds().size;
    // The text-metrics model's line height: its ascender and descender alone would leave no room for
    // the last of the lines.
    if (label.numberOfLines() > 0)
        constraint.height = font.lineHeight() * label.numberOfLines();
    return gfx::sizeWithFontConstrainedToSize(label.text(), font, constraint, label.lineBreakMode());
}

// What a child takes up along one axis, margins included: for a column, a height of 30 with
// margins of 5 above and below gives 40. Passing the negated flag yields the extent across the
// axis.
double outerExtent(bool column, const ZMPageElement& child, const gfx::Size& inner) {
    return column ? child.marginTop() + inner.height + child.marginBottom()
                  : child.marginLeft() + inner.width + child.marginRight();
}

bool gravityIn(std::int32_t gravity, std::initializer_list<std::int32_t> values) {
    for (std::int32_t value : values) {
        if (gravity == value)
            return true;
    }
    return false;
}

}  // namespace

void setSharedPageActions(rt::Ref<ZMPageActions> actions) { pageActionsSlot() = std::move(actions); }
rt::Ref<ZMPageActions> sharedPageActions() { return pageActionsSlot(); }

bool sendPageSchemeURL(ZMPageActions& actions, const std::string& url) {
    if (url.starts_with(kTalkToScheme)) {
        // While a messaging login is running the tap counts as handled but starts no chat.
        if (actions.isMessagingLoggingIn())
            return true;
        const auto parsed = fnd::Url::urlWithString(url);
        actions.startChat(parsed && parsed->host() ? *parsed->host() : std::string());
        return true;
    }
    if (url.starts_with(kBookCoverScanScheme)) {
        actions.showCameraSearch();
        return true;
    }
    return false;
}

// The special schemes are tried first, so the address rewriting of tmsURL is applied just to URLs
// that none of them consumed.
void openPageURL(ZMPageActions& actions, const std::string& url) {
    if (!sendPageSchemeURL(actions, url))
        actions.openURL(SystemHelper::tmsURL(url));
}

// --- ZMPageElement ---

void ZMPageElement::describeClass(rt::ClassDescription<ZMPageElement>& d) {
    d.add("marginTop", &ZMPageElement::marginTop, &ZMPageElement::setMarginTop)
        .add("marginLeft", &ZMPageElement::marginLeft, &ZMPageElement::setMarginLeft)
        .add("marginBottom", &ZMPageElement::marginBottom, &ZMPageElement::setMarginBottom)
        .add("marginRight", &ZMPageElement::marginRight, &ZMPageElement::setMarginRight)
        .addValue(
            "size", [](const ZMPageElement& e) { return ui::sizeValue(e.size()); },
            [](ZMPageElement& e, const fnd::Value& value) {
                // A value that cannot be read as a size leaves the present size alone.
                if (auto size = ui::readSize(value))
                    e.setSize(*size);
            });
}

const fnd::Dictionary& ZMPageElement::viewAttributes() const {
    // The result is a reference, so the empty dictionary has to outlive the call.
    static const fnd::Dictionary none;
    return m_viewAttributes.isDictionary() ? m_viewAttributes.dictionaryValue() : none;
}

void ZMPageElement::keepViewAttributes(fnd::Value attributes) {
    // Equal attributes return early so that a view already created, with whatever state it has
    // gathered, is kept.
    if (!attributes.isDictionary() || m_viewAttributes == attributes)
        return;
    m_viewAttributes = std::move(attributes);
    // The cached extents must change together with the attributes, or attributeExtent would go on
    // measuring with the old "_width" and "_height".
    m_extents = readExtents(m_viewAttributes.dictionaryValue());
    dropView();
}

ZMPageElement::Extents ZMPageElement::readExtents(const fnd::Dictionary& attributes) {
    Extents extents;
    // Leaves its outputs untouched when the name is absent, so the extent stays 0, which means
    // measure. A text such as "120" is read as a number, while "fill_parent" sets the flag and
    // leaves the number at 0.
    auto read = [&attributes](std::string_view name, double& points, bool& fills) {
        const fnd::Value* value = attributes.find(name);
        if (!value)
            return;
        if (value->isString() && value->string() == kFillParent)
            fills = true;
        else if (value->isString())
            points = fnd::prefixDouble(value->string());
        else
            points = value->realValue();
    };
    read("_width", extents.width, extents.fillsWidth);
    read("_height", extents.height, extents.fillsHeight);
    return extents;
}

double ZMPageElement::attributeExtent(Axis axis, double offered) const {
    // Goes through the virtual viewAttributes, so a subclass that builds its dictionary on first
    // use is asked here, at the first measurement.
    if (!m_extents)
        m_extents = readExtents(viewAttributes());
    if (axis == Axis::Width)
        return m_extents->fillsWidth ? offered : m_extents->width;
    return m_extents->fillsHeight ? offered : m_extents->height;
}

// A size of 100 by 40 with side margins of 10 and margins of 5 above and below gives a frame at
// (10, 5) of 80 by 30.
gfx::Rect ZMPageElement::marginFrame() const {
    return {marginLeft(), marginTop(), m_size.width - marginLeft() - marginRight(),
            m_size.height - marginTop() - marginBottom()};
}

// --- ZMViewItem ---

ZMViewItem::ZMViewItem() : ZMPageElement({320, std::numeric_limits<float>::max()}) {}

void ZMViewItem::describeClass(rt::ClassDescription<ZMViewItem>& d) {
    d.add("trackCode", &ZMViewItem::trackCode, &ZMViewItem::setTrackCode)
        .add("viewClass", &ZMViewItem::viewClass, &ZMViewItem::setViewClass)
        .add("isNeedLogin", &ZMViewItem::isNeedLogin, &ZMViewItem::setIsNeedLogin)
        .add("url", &ZMViewItem::url, &ZMViewItem::setUrl);
}

// A failed creation is not remembered, so a later call tries again. The view may already exist
// here because measureView made it.
rt::Ref<ui::View> ZMViewItem::view() {
    if (!m_view) {
        m_view = createView();
        if (!m_view)
            return nullptr;
        // A new view has no frame from this item yet, so the step below must run even if sizeToFit
        // was never called.
        setNeedResize(true);
    }
    if (needResize()) {
        setNeedResize(false);
        m_view->setFrame(marginFrame());
    }
    return m_view;
}

// Returns null when the class name is unknown for the view role or its instance is not a view. The
// order matters: plain attributes come first, then the per-state button values, and the disabling
// last, so that an "enabled" in the attributes cannot undo it.
rt::Ref<ui::View> ZMViewItem::createView() {
    const rt::Class* cls = PageClassRoles::classForDocumentName(viewClass(), PageClassRole::View);
    auto view = cls ? std::dynamic_pointer_cast<ui::View>(cls->createInstance()) : nullptr;
    if (!view)
        return nullptr;
    const fnd::Dictionary& attributes = viewAttributes();
    // A platform button takes "image" and "backgroundImage" here: set by key they are its normal state's.
    pageview::initialWithJSON(*view, attributes);
    if (auto* button = dynamic_cast<ui::StyledButton*>(view.get()))
        applyButtonStates(*button, attributes);
    // Whether there is a URL is decided here, once, so it has to be set before the view is created
    // for the control to react to taps. The URL itself is read again at the tap.
    if (auto* control = dynamic_cast<ui::Control*>(view.get()); control && !url().empty())
        addTapAction(*control);
    if (!isActionAvailable())
        view->setValueForKey(fnd::Value(false), "enabled");
    return view;
}

void ZMViewItem::addTapAction(ui::Control& control) {
    // The item owns the view and the view holds this action, so a strong reference would keep both
    // alive for good. shared_from_this also requires the item to be held by a shared pointer
    // already.
    rt::Weak<ZMViewItem> weak = std::static_pointer_cast<ZMViewItem>(shared_from_this());
    control.addAction(
        [weak](ui::Control&) {
            if (auto item = weak.lock())
                item->onClick();
        },
        ui::ControlEventTouchUpInside);
}

// Asked once per created view; a later change in the configuration or the camera shows when the
// view is next created.
bool ZMViewItem::isActionAvailable() const {
    if (isQRCodeAction())
        return SystemHelper::isSupportQRCode();
    if (isBookCoverScanAction()) {
        const auto actions = sharedPageActions();
        // The setting must be exactly the text "true", and the actions are checked for null before
        // the camera is asked about.
        return SystemHelper::appConfigForKey(kCameraSearchConfigKey) == std::optional<std::string>("true") && actions &&
               actions->isCameraAvailable();
    }
    return true;
}

// Computes the outer size from the attributes, the context size and, where an extent is 0, the
// content. With "_width" 100, no "_height", side margins of 10 and vertical margins of 5, the view
// is offered a width of 80; if it measures 30 high, the size becomes 100 by 40.
void ZMViewItem::sizeToFit() {
    const gfx::Size context = contextSize();
    const double w = attributeExtent(Axis::Width, context.width);
    const double h = attributeExtent(Axis::Height, context.height);
    // With both extents known no view is created, which keeps measuring a long page cheap.
    if (w != 0 && h != 0) {
        setSize({w, h});
        setNeedResize(true);
        return;
    }
    const double offeredWidth = w > 0 ? w : context.width;
    const double offeredHeight = h > 0 ? h : context.height;
    gfx::Size measured = measureView({offeredWidth - marginLeft() - marginRight(), offeredHeight - marginTop() - marginBottom()});
    // A given extent wins over what the view measured, so the margins added back below restore
    // exactly that outer extent.
    if (w > 0)
        measured.width = w - marginLeft() - marginRight();
    if (h > 0)
        measured.height = h - marginTop() - marginBottom();
    setSize({marginLeft() + measured.width + marginRight(), marginTop() + measured.height + marginBottom()});
    setNeedResize(true);
}

// Measuring needs a real view, so it is created here and kept for view(). Without a view the
// content counts as zero and just the margins remain in the size.
gfx::Size ZMViewItem::measureView(gfx::Size offered) {
    if (!m_view)
        m_view = createView();
    if (!m_view)
        return {};
    // This frame is provisional: it tells the view how much room it has. The needResize flag that
    // sizeToFit sets afterwards makes view() put the final one in place.
    m_view->setFrame({m_view->frame().origin, offered});
    // Exactly the platform's label: a subclass measures itself.
    const ui::View& view = *m_view;
    if (typeid(view) == typeid(ui::Label))
        return measureLabel(static_cast<const ui::Label&>(view));
    m_view->sizeToFit();
    return m_view->bounds().size;
}

void ZMViewItem::onClick() {
    if (!isNeedLogin() || RYX::isLoggedIn()) {
        handleURL();
        return;
    }
    const auto actions = sharedPageActions();
    // Without page actions there is no way to show the login, so the tap ends here.
    if (!actions)
        return;
    rt::Weak<ZMViewItem> weak = std::static_pointer_cast<ZMViewItem>(shared_from_this());
    // The callback holds the item weakly: if the page has let it go by the time the login calls
    // back, nothing is opened.
    actions->presentLogin([weak] {
        if (auto item = weak.lock())
            item->handleURL();
    });
}

// Runs directly from onClick or after the login. The click is reported before the URL is opened,
// and even when there are no page actions to open it.
void ZMViewItem::handleURL() {
    if (url().empty())
        return;
    // A click is reported only when both the page and the item have a code; the page's code
    // arrives through setPageTrackCodeOfViewItems.
    if (!pageTrackCode().empty() && !trackCode().empty())
        ZMUserTrack::trackPageControlClicked(ZMTrackPage(pageTrackCode()), trackCode());
    const auto actions = sharedPageActions();
    if (!actions)
        return;
    openPageURL(*actions, url());
}

bool ZMViewItem::isQuilloTalkAction() const { return url().starts_with(kTalkToScheme); }
bool ZMViewItem::isQRCodeAction() const { return url().starts_with(kQRCodeScheme); }
bool ZMViewItem::isBookCoverScanAction() const { return url().starts_with(kBookCoverScanScheme); }

// --- ZMLayout ---

ZMLayout::ZMLayout() : ZMPageElement({320, 480}) {}

void ZMLayout::describeClass(rt::ClassDescription<ZMLayout>& d) {
    d.add("viewItems", &ZMLayout::viewItems, &ZMLayout::setViewItems)
        .add("backgroundViewItem", &ZMLayout::backgroundViewItem, &ZMLayout::setBackgroundViewItem);
}

void ZMLayout::setViewItems(std::vector<rt::Ref<ZMPageElement>> items) {
    // Set before the comparison, so that giving an empty list to a layout that has none still
    // counts as having set the children.
    m_viewItemsSet = true;
    if (items == m_viewItems)
        return;
    m_viewItems = std::move(items);
    if (!m_view)
        return;
    // A copy, because each removal changes the container's own list of subviews while this loop
    // runs.
    const std::vector<rt::Ref<ui::View>> old = m_view->subviews();
    for (const auto& subview : old)
        subview->removeFromSuperview();
    for (const auto& child : viewItems()) {
        if (auto childView = child ? child->view() : nullptr)
            m_view->addSubview(childView);
    }
    // The new views are placed at the next view() call. They are not measured here, so the
    // layout's size stays as it was until sizeToFit runs.
    setNeedLayout(true);
}

rt::Ref<ui::View> ZMLayout::view() {
    if (!m_view) {
        // The container takes its frame from the size, so a layout nobody measured is measured
        // now.
        if (size().width == 0 && size().height == 0)
            sizeToFit();
        m_view = ui::StyledView::create(marginFrame());
        pageview::initialWithJSON(*m_view, viewAttributes());
        auto background = backgroundViewItem() ? backgroundViewItem()->view() : nullptr;
        if (background) {
            // The background covers the whole container whatever its own margins say, and is added
            // before the children so that it lies behind them.
            background->setFrame(m_view->bounds());
            m_view->addSubview(background);
        } else if (!m_view->style()) {
            // A plain colour shows only together with a style.
            m_view->setBackgroundColor(gfx::Color::clear());
        }
        for (const auto& child : viewItems()) {
            if (auto childView = child ? child->view() : nullptr)
                m_view->addSubview(childView);
        }
        setNeedLayout(true);
    }
    if (needLayout()) {
        // Cleared before placing. Placing fetches the children's views, and through that nested
        // layouts place their own children in turn.
        setNeedLayout(false);
        layoutViewItems();
    }
    return m_view;
}

// Passes the code down the tree: nested layouts hand it on and view items store it for their click
// reports.
void ZMLayout::setPageTrackCodeOfViewItems(const std::string& code) {
    for (const auto& child : viewItems()) {
        if (child)
            child->setPageTrackCodeOfViewItems(code);
    }
    if (backgroundViewItem())
        backgroundViewItem()->setPageTrackCodeOfViewItems(code);
}

// --- ZMLinerLayout ---

void ZMLinerLayout::describeClass(rt::ClassDescription<ZMLinerLayout>& d) {
    d.add("orientation", &ZMLinerLayout::orientation, &ZMLinerLayout::setOrientation)
        .add("gravity", &ZMLinerLayout::gravity, &ZMLinerLayout::setGravity);
}

// Measures the children in order and sums their outer sizes along the main axis, taking the
// largest across it. In a row 320 wide whose first child takes 100, the second is offered 220; in
// a column each child is offered the full width and the height that is left.
void ZMLinerLayout::sizeToFit() {
    const gfx::Size context = contextSize();
    const double w = attributeExtent(Axis::Width, context.width);
    const double h = attributeExtent(Axis::Height, context.height);
    double available = (w > 0 ? w : context.width) - marginLeft() - marginRight();
    double availableHeight = (h > 0 ? h : context.height) - marginTop() - marginBottom();
    double contentWidth = 0;
    double contentHeight = 0;
    for (const auto& child : viewItems()) {
        if (!child)
            continue;
        // Each child is offered what the ones before it left.
        child->setContextSize({available, availableHeight});
        child->sizeToFit();
        const gfx::Size childSize = child->size();
        if (isColumn()) {
            availableHeight -= childSize.height;
            contentWidth = std::max(contentWidth, childSize.width);
            contentHeight += childSize.height;
        } else {
            available -= childSize.width;
            contentWidth += childSize.width;
            contentHeight = std::max(contentHeight, childSize.height);
        }
    }
    if (w != 0 && h != 0)
        setSize({w, h});
    else
        setSize({marginLeft() + contentWidth + marginRight(), marginTop() + contentHeight + marginBottom()});
    // The children may have new sizes: they are placed again when the view is next fetched.
    setNeedLayout(true);
}

// Works in two passes: the first stacks the children from the top left and totals the content, the
// second moves them by the gravity. The totals have to be complete before the second can find its
// starting point.
void ZMLinerLayout::layoutViewItems() {
    const auto& container = existingView();
    if (!container)
        return;
    const bool column = isColumn();
    const auto& children = viewItems();
    double cursor = 0;
    double contentWidth = 0;
    double contentHeight = 0;
    for (const auto& child : children) {
        if (!child)
            continue;
        // Fetching the view also applies a pending resize, so the frame read next has the child's
        // measured size. A child without a view still takes up its margins.
        auto childView = child->view();
        const gfx::Size inner = childView ? childView->frame().size : gfx::Size{};
        if (childView) {
            childView->setFrame(column ? gfx::Rect{child->marginLeft(), cursor + child->marginTop(), inner.width, inner.height}
                                       : gfx::Rect{cursor + child->marginLeft(), child->marginTop(), inner.width, inner.height});
        }
        const double along = outerExtent(column, *child, inner);
        const double across = outerExtent(!column, *child, inner);
        cursor += along;
        if (column) {
            contentHeight += along;
            contentWidth = std::max(contentWidth, across);
        } else {
            contentWidth += along;
            contentHeight = std::max(contentHeight, across);
        }
    }
    const std::int32_t g = gravity();
    // Gravity 0 and unknown values keep the top left placement of the first pass.
    if (g < 1 || g > 8)
        return;
    const double vw = container->bounds().size.width;
    const double vh = container->bounds().size.height;
    // The start along the main axis comes from the content total. In a column 100 by 200 with
    // gravity 6 and children of 40 by 30 and 60 by 20 without margins, the content is 50 high, so
    // y starts at 150; the children land at (30, 150) and (20, 180). Rounding down keeps centred
    // frames on whole points.
    double y = gravityIn(g, {2, 3, 4}) ? std::floor(vh * 0.5 - contentHeight * 0.5) : gravityIn(g, {6, 7, 8}) ? vh - contentHeight : 0;
    double x = gravityIn(g, {2, 5, 6}) ? std::floor(vw * 0.5 - contentWidth * 0.5) : gravityIn(g, {1, 4, 8}) ? vw - contentWidth : 0;
    for (const auto& child : children) {
        if (!child)
            continue;
        auto childView = child->view();
        const gfx::Size inner = childView ? childView->frame().size : gfx::Size{};
        // Across the main axis each child is aligned on its own.
        if (column) {
            if (gravityIn(g, {2, 5, 6}))
                x = std::floor(vw * 0.5 - inner.width * 0.5);
            else if (gravityIn(g, {1, 4, 8}))
                x = vw - inner.width;
        } else {
            if (gravityIn(g, {2, 3, 4}))
                y = std::floor(vh * 0.5 - inner.height * 0.5);
            else if (gravityIn(g, {6, 7, 8}))
                y = vh - inner.height;
        }
        if (childView)
            childView->setFrame({x + child->marginLeft(), y + child->marginTop(), inner.width, inner.height});
        // Advances by the same outer extent the first pass added up, so the last child ends where
        // the content total says.
        if (column)
            y += outerExtent(true, *child, inner);
        else
            x += outerExtent(false, *child, inner);
    }
}

}  // namespace zm
