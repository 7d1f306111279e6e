/*
 * Runs a table page whose rows come from a data source and whose loading, empty, error and loaded
 * states follow a model. loadView stacks the table, a refresh header above its first row and a
 * covering status view, and the show methods fill or hide that status view. A tap or swipe on the
 * status view, a long enough pull on the table or a tapped TableMoreButton row can start a load.
 * When a load ends, the modelDid methods undo the pull before the base class reacts and bring the
 * overlay up to date after it.
 */
#include "platform/ui/TableViewController.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"

namespace ui {

namespace {

constexpr const char* kPullDownText = "下拉可以刷新";
constexpr const char* kReleaseText = "松开即可刷新";
constexpr const char* kRefreshingText = "正在刷新...";
// Serves both as the header's height and as the inset held during a refresh, so the held gap fits
// the header exactly.
constexpr double kRefreshHeaderHeight = 60;
// Words of the status view's texts that offer a reload by a tap or by a pull.
constexpr const char* kTapOffer = "点击";
constexpr const char* kPullOffer = "下拉";

// The caller sets the frame; the flexible width then keeps the centred text in the middle when the
// parent is resized.
Ref<Label> statusLabel(double fontSize, const gfx::Color& color) {
    auto label = Label::create();
    label->setFont(gfx::Font::boldSystemFont(fontSize));
    label->setTextColor(color);
    label->setTextAlignment(TextAlignment::Center);
    label->setBackgroundColor(gfx::Color::clear());
    label->setAutoresizingMask(AutoresizingFlexibleWidth);
    return label;
}

}  // namespace

// Asking for the view first makes loadView run if it has not yet, as the table does not exist
// before that.
const Ref<TableView>& TableViewController::tableView() {
    (void)view();
    return m_tableView;
}

// Made on first use and passed through setDataSource, so the model is set along with it.
const Ref<TableItemDataSource>& TableViewController::dataSource() {
    if (!m_dataSource)
        setDataSource(createDataSource());
    return m_dataSource;
}

// The table gets the new source before the model is set, so a state change that the model brings
// already finds the matching rows. A null source clears the model too.
void TableViewController::setDataSource(Ref<TableItemDataSource> dataSource) {
    m_dataSource = std::move(dataSource);
    if (m_tableView) {
        m_tableView->setDataSource(m_dataSource);
        m_tableView->reloadData();
    }
    setModel(m_dataSource ? m_dataSource->model() : nullptr);
}

Ref<TableItemDataSource> TableViewController::createDataSource() { return ListDataSource::create(); }

Ref<Model> TableViewController::createModel() { return dataSource()->model(); }

// Reads the member directly, so that asking does not create a data source as a side effect.
bool TableViewController::canShowModel() const { return m_dataSource && !m_dataSource->isEmpty(); }

// Works before the view is loaded too: the flag is kept and loadView applies it to the header.
void TableViewController::setPullToRefreshEnabled(bool enabled) {
    m_pullToRefresh = enabled;
    if (m_refreshHeader)
        m_refreshHeader->setHidden(!enabled);
}

void TableViewController::loadView() {
    auto root = View::create({0, 0, 320, 460});
    root->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    m_tableView = TableView::create(root->bounds(), m_style);
    m_tableView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    // Lets a list shorter than the screen, or an empty one, still be dragged down to refresh.
    m_tableView->setAlwaysBounceVertical(true);
    m_tableView->setDelegate(selfAs<TableViewDelegate>(this));
    m_tableView->setDataSource(dataSource());
    root->addSubview(m_tableView);

    m_refreshHeader = statusLabel(13, gfx::Color::darkGray());
    // Sits at y from -60 to 0 in the table's content, out of sight until the table is pulled down
    // or its top inset grows.
    m_refreshHeader->setFrame({0, -kRefreshHeaderHeight, root->bounds().size.width, kRefreshHeaderHeight});
    m_refreshHeader->setText(kPullDownText);
    m_refreshHeader->setHidden(!m_pullToRefresh);
    m_tableView->addSubview(m_refreshHeader);

    m_statusView = View::create(root->bounds());
    m_statusView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    // The opaque background hides the table's rows while a status is showing.
    m_statusView->setBackgroundColor(gfx::Color::whiteColor());
    m_statusView->setHidden(true);
    m_statusSpinner = ActivityIndicatorView::create(ActivityIndicatorViewStyle::Gray);
    // Stopping the spinner is then enough to make it vanish, which showStatus relies on for texts
    // without one.
    m_statusSpinner->setHidesWhenStopped(true);
    m_statusTitle = statusLabel(17, gfx::Color::darkGray());
    m_statusSubtitle = statusLabel(13, gfx::Color::gray());
    const double width = root->bounds().size.width;
    m_statusTitle->setFrame({0, 150, width, 24});
    m_statusSubtitle->setFrame({0, 180, width, 20});
    m_statusSpinner->sizeToFit();
    m_statusSpinner->setCenter({width / 2, 130});
    m_statusSpinner->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin);
    m_statusView->addSubview(m_statusSpinner);
    m_statusView->addSubview(m_statusTitle);
    m_statusView->addSubview(m_statusSubtitle);
    // The status view lies over the table, so it answers the table's gestures itself.
    Weak<ViewController> weak = self();
    auto tapped = TapGestureRecognizer::create();
    tapped->addAction([weak](GestureRecognizer&) {
        if (auto me = std::static_pointer_cast<TableViewController>(weak.lock()))
            me->statusViewAsksReload(kTapOffer);
    });
    // The view owns the recogniser and the recogniser its action; the weak reference keeps that
    // chain from holding the controller alive.
    m_statusView->addGestureRecognizer(tapped);
    auto pulled = SwipeGestureRecognizer::create();
    pulled->setDirection(SwipeDirectionDown);
    pulled->addAction([weak](GestureRecognizer&) {
        if (auto me = std::static_pointer_cast<TableViewController>(weak.lock()))
            me->statusViewAsksReload(kPullOffer);
    });
    m_statusView->addGestureRecognizer(pulled);
    root->addSubview(m_statusView);
    setView(root);
}

// The notification centre outlives the page, so handles still registered here are given back.
TableViewController::~TableViewController() { stopObservingKeyboard(); }

// Observers are added before the base class runs, and the flag lets setResizesForKeyboard know
// that it may register at once.
void TableViewController::viewWillAppear(bool animated) {
    m_onScreen = true;
    if (m_resizesForKeyboard)
        observeKeyboard();
    ModelViewController::viewWillAppear(animated);
}

void TableViewController::viewWillDisappear(bool animated) {
    m_onScreen = false;
    stopObservingKeyboard();
    ModelViewController::viewWillDisappear(animated);
}

// Off screen, turning this on is just remembered, and viewWillAppear registers later. Turning it
// off removes the observers at once.
void TableViewController::setResizesForKeyboard(bool resizes) {
    m_resizesForKeyboard = resizes;
    if (resizes && m_onScreen)
        observeKeyboard();
    else if (!resizes)
        stopObservingKeyboard();
}

void TableViewController::observeKeyboard() {
    // Both viewWillAppear and setResizesForKeyboard can get here; a filled list means the
    // observers are in place, and adding them again would call each hook twice.
    if (!m_keyboardObservers.empty())
        return;
    using Hook = void (TableViewController::*)(bool, const gfx::Rect&);
    // Pairs each notification with the member function that handles it, so one lambda can serve
    // all four.
    const std::pair<const char*, Hook> hooks[] = {
        {kKeyboardWillShowNotification, &TableViewController::keyboardWillAppear},
        {kKeyboardDidShowNotification, &TableViewController::keyboardDidAppear},
        {kKeyboardWillHideNotification, &TableViewController::keyboardWillDisappear},
        {kKeyboardDidHideNotification, &TableViewController::keyboardDidDisappear},
    };
    auto& center = fnd::NotificationCenter::defaultCenter();
    Weak<ViewController> weak = self();
    for (const auto& entry : hooks) {
        const Hook hook = entry.second;  // a copy: a lambda may not capture a structured binding everywhere yet
        m_keyboardObservers.push_back(center.addObserver(weak, entry.first, nullptr, [weak, hook](const fnd::Notification& n) {
            auto me = std::static_pointer_cast<TableViewController>(weak.lock());
            if (!me)
                return;
            // The duration is reduced to the hook's flag: 0.25 gives true and 0 gives false. The
            // rectangle passed along is the keyboard's frame at the end of its move.
            const double duration = n.userInfo[kKeyboardAnimationDurationUserInfoKey].realValue();
            (me.get()->*hook)(duration > 0, rectFromValue(n.userInfo[kKeyboardFrameEndUserInfoKey]));
        }));
    }
}

void TableViewController::stopObservingKeyboard() {
    for (const auto& handle : m_keyboardObservers)
        fnd::NotificationCenter::defaultCenter().removeObserver(handle);
    // The empty list is also what allows observeKeyboard to register again.
    m_keyboardObservers.clear();
}

// The displayed text decides which gesture works: a title containing 点击 reloads on a tap, but a
// swipe does nothing unless 下拉 appears in the title or subtitle as well. A running load ignores
// both.
void TableViewController::statusViewAsksReload(const char* offer) {
    if (m_statusView->isHidden() || !model() || model()->isLoading())
        return;
    const auto offers = [offer](const Ref<Label>& label) { return label->text().find(offer) != std::string::npos; };
    if (offers(m_statusTitle) || offers(m_statusSubtitle))
        reload();
}

void TableViewController::setShowsLoadingHUD(bool shows, std::string text) {
    m_showsLoadingHUD = shows;
    // The text is read when an overlay is created, so set it before the load begins.
    m_loadingHUDText = std::move(text);
    updateLoadingHUD();
}

// Works out from current state whether the overlay should be up and acts just on a difference, so
// it can be called after any change.
void TableViewController::updateLoadingHUD() {
    // isViewLoaded comes first so that a load in the background does not force the view into
    // being. A pull to refresh needs no overlay, because its header already shows the progress.
    const bool wanted = m_showsLoadingHUD && isViewLoaded() && !m_refreshing && model() && model()->isLoading();
    if (wanted && !m_loadingHUD) {
        m_loadingHUD = ProgressHUD::showHUDAddedTo(view(), true);
        m_loadingHUD->setLabelText(m_loadingHUDText);
    } else if (!wanted && m_loadingHUD) {
        m_loadingHUD->hide(true);
        // Forgetting the overlay as it begins to hide lets the next load put up a fresh one.
        m_loadingHUD = nullptr;
    }
}

const Ref<View>& TableViewController::statusView() {
    (void)view();
    return m_statusView;
}

// The labels keep their old text while hidden, so a hidden or not yet loaded status view has to
// answer with an empty string.
std::string TableViewController::statusTitle() const {
    return m_statusView && !m_statusView->isHidden() ? m_statusTitle->text() : std::string();
}

std::string TableViewController::statusSubtitle() const {
    return m_statusView && !m_statusView->isHidden() ? m_statusSubtitle->text() : std::string();
}

std::string TableViewController::refreshHeaderText() const { return m_refreshHeader ? m_refreshHeader->text() : ""; }

// --- states ---

void TableViewController::showStatus(const std::string& title, const std::string& subtitle, bool spinning) {
    (void)view();
    // The view() call above guarantees that these labels exist, so the show methods can be the
    // first to need the page.
    m_statusTitle->setText(title);
    m_statusSubtitle->setText(subtitle);
    if (spinning)
        m_statusSpinner->startAnimating();
    else
        m_statusSpinner->stopAnimating();
    m_statusView->setHidden(false);
}

// Passing false leaves the status view as it is; the state that follows replaces its text or hides
// it. The overlay is brought up to date either way.
void TableViewController::showLoading(bool show) {
    // The overlay, when on, stands for the status view's spinner.
    if (show && !m_showsLoadingHUD)
        showStatus(dataSource()->titleForLoading(false), "", true);
    else if (show)
        m_statusView->setHidden(true);
    updateLoadingHUD();
}

void TableViewController::showEmpty(bool show) {
    if (show)
        showStatus(dataSource()->titleForEmpty(), "", false);
}

// Needs a stored error to take the texts from; without one the screen stays unchanged.
void TableViewController::showError(bool show) {
    if (show && modelError())
        showStatus(dataSource()->titleForError(*modelError()), dataSource()->subtitleForError(*modelError()), false);
}

void TableViewController::showModel(bool show) {
    (void)view();
    if (show) {
        m_statusSpinner->stopAnimating();
        m_statusView->setHidden(true);
    }
}

void TableViewController::didLoadModel(bool firstTime) {
    ModelViewController::didLoadModel(firstTime);
    // The data source prepares itself before the table asks it for rows. tableView() also loads
    // the view if needed, which makes the plain member safe to use on the next line.
    dataSource()->tableViewDidLoadModel(*tableView());
    m_tableView->reloadData();
}

void TableViewController::modelDidStartLoad(Model& model) {
    ModelViewController::modelDidStartLoad(model);
    updateLoadingHUD();
}

void TableViewController::modelDidFinishLoad(Model& model) {
    // Comes first so that m_refreshing is cleared and the inset is on its way back before the base
    // class changes state. The overlay comes last, as it depends on both.
    endPullToRefresh();
    ModelViewController::modelDidFinishLoad(model);
    updateLoadingHUD();
}

void TableViewController::modelDidFailLoadWithError(Model& model, const ModelError& error) {
    // A failed load must end the pull as well: with m_refreshing left set, both drag handlers
    // would return early and no further pull could start.
    endPullToRefresh();
    ModelViewController::modelDidFailLoadWithError(model, error);
    updateLoadingHUD();
}

void TableViewController::modelDidCancelLoad(Model& model) {
    endPullToRefresh();
    ModelViewController::modelDidCancelLoad(model);
    updateLoadingHUD();
}

// --- rows and drags ---

std::optional<double> TableViewController::tableViewHeightForRowAtIndexPath(TableView& table, const IndexPath& path) {
    auto item = dataSource()->itemAtIndexPath(path);
    // The height may depend on the table's current width; a path without an item gives no height.
    return item ? std::optional(item->rowHeight(table.bounds().size.width)) : std::nullopt;
}

// The item is handled while its row is still selected, and the selection then fades even if there
// was no item.
void TableViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    if (auto item = dataSource()->itemAtIndexPath(path))
        didSelectItem(*item, path);
    table.deselectRowAtIndexPath(path, true);
}

void TableViewController::didSelectItem(TableItem& item, const IndexPath& path) {
    if (auto* more = dynamic_cast<TableMoreButton*>(&item)) {
        // A second tap during a load is swallowed, so the same page is not requested twice.
        if (model() && !model()->isLoading()) {
            // Set before the row is reloaded, so that the rebuilt row already sees the item as
            // loading.
            more->isLoading = true;
            m_tableView->reloadRowsAtIndexPaths({path}, TableViewRowAnimation::None);
            model()->load(ModelCachePolicyDefault, true);
        }
        return;
    }
    // An action takes precedence over a URL; an item with neither does nothing.
    if (item.action)
        item.action(item);
    else if (!item.urlPath.empty())
        openURL(item.urlPath);
}

void TableViewController::scrollViewDidScroll(ScrollView& scrollView) {
    // Without a finger on the table, as when it coasts or is scrolled by code, the header text
    // stays as it is.
    if (!m_pullToRefresh || m_refreshing || !scrollView.isDragging())
        return;
    // Pulling down makes y smaller: with a minimum of 0, the text changes once y is at minus
    // kPullToRefreshDistance or below.
    const bool farEnough = scrollView.contentOffset().y <= scrollView.minimumContentOffset().y - kPullToRefreshDistance;
    m_refreshHeader->setText(farEnough ? kReleaseText : kPullDownText);
}

void TableViewController::scrollViewDidEndDraggingWillDecelerate(ScrollView& scrollView, bool) {
    if (!m_pullToRefresh || m_refreshing || !model() || model()->isLoading())
        return;
    // The exact opposite of the test in scrollViewDidScroll, so a release refreshes at just those
    // offsets where the header offers it.
    if (scrollView.contentOffset().y > scrollView.minimumContentOffset().y - kPullToRefreshDistance)
        return;
    // Set before reload(), so the overlay stays away and another drag cannot start a second
    // refresh.
    m_refreshing = true;
    m_refreshHeader->setText(kRefreshingText);
    // The header stays in view while the reload runs: the scroll view settles within the new inset.
    gfx::EdgeInsets inset = scrollView.contentInset();
    // The added amount is remembered so that endPullToRefresh can take off exactly that: a top of
    // 64 becomes 124 and later 64 again.
    m_heldInset = kRefreshHeaderHeight;
    inset.top += m_heldInset;
    scrollView.setContentInset(inset);
    reload();
}

// Called at the end of each load, whatever started it, and does nothing unless a pull is in
// progress.
void TableViewController::endPullToRefresh() {
    if (!m_refreshing)
        return;
    m_refreshing = false;
    if (m_refreshHeader)
        m_refreshHeader->setText(kPullDownText);
    if (!m_tableView || m_heldInset == 0)
        return;
    gfx::EdgeInsets inset = m_tableView->contentInset();
    // Subtracting from the current inset, rather than restoring a saved one, keeps changes others
    // made to it during the refresh.
    inset.top -= m_heldInset;
    m_heldInset = 0;
    // The table scrolls back to its top with the inset.
    Animation::animateWithDuration(ScrollView::kScrollAnimationDuration, [&] { m_tableView->setContentInset(inset); });
}

}  // namespace ui
