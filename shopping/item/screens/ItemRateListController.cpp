/*
 * Shows the reviews of one item as a table that grows page by page. The pager asks for a page
 * through the callback set in viewDidLoad, loadDataOfPage sends it with one reused request, and
 * the answer is appended to m_ratesList and reported back to the pager before the table reloads.
 * The row methods then build the table from two shared states: the loaded reviews, and whether the
 * pager wants a row after them. Cells compute their own height from the review text, so the cell
 * layout and the height method have to agree.
 */
#include "shopping/item/screens/ItemRateListController.h"

#include "core/ZMModel.h"
#include "models/ZMRateListRequest.h"
#include "models/ZMRateRecord.h"
#include "models/ZMUserCredit.h"
#include "platform/graphics/TextMetrics.h"
#include "shell/common/ImageCategories.h"

namespace zm {

namespace {

constexpr const char* kRateCellIdentifier = "ItemRateCell";
constexpr const char* kNoRateCellIdentifier = "NoRateTipCell";

}  // namespace

// --- the review cell ---

ui::Ref<ItemRateTableViewCell> ItemRateTableViewCell::initWithStyleReuseIdentifier(ui::TableViewCellStyle style,
                                                                                 std::string identifier) {
    auto cell = ui::makeRef<ItemRateTableViewCell>(style, std::move(identifier));
    cell->setUp();
    cell->loadView();
    return cell;
}

void ItemRateTableViewCell::loadView() {
    const double w = contentView()->bounds().width();
    const double h = contentView()->bounds().height();
    // The text starts 8 points down and is 41 shorter than the cell, so it ends at h - 33. That
    // leaves 8 points above the nick line, which takes h - 25 to h - 8. heightForRateInView adds
    // the same 41, so the two numbers must change together.
    m_rateContentLabel = ui::Label::create({10, 8, w - 20, h - 41});
    m_rateContentLabel->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_rateContentLabel->setFont(gfx::Font::systemFont(15));
    m_rateContentLabel->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    m_rateContentLabel->setNumberOfLines(0);
    m_rateContentLabel->setBackgroundColor(gfx::Color::clear());
    contentView()->addSubview(m_rateContentLabel);
    // The width of 0 is provisional: refreshDisplay sizes the label to each nick.
    m_usernameLabel = ui::Label::create({10, h - 25, 0, 17});
    m_usernameLabel->setAutoresizingMask(ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleRightMargin);
    m_usernameLabel->setFont(gfx::Font::systemFont(13));
    m_usernameLabel->setTextColor(gfx::Color::gray());
    m_usernameLabel->setBackgroundColor(gfx::Color::clear());
    contentView()->addSubview(m_usernameLabel);
    m_rateDateLabel = ui::Label::create({w - 130, h - 25, 120, 16});
    m_rateDateLabel->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleTopMargin);
    m_rateDateLabel->setFont(gfx::Font::systemFont(12));
    m_rateDateLabel->setTextColor(gfx::Color::white(99 / 255.0));
    m_rateDateLabel->setTextAlignment(gfx::TextAlignment::Right);
    m_rateDateLabel->setBackgroundColor(gfx::Color::clear());
    contentView()->addSubview(m_rateDateLabel);
    m_userGradeImageView = ui::ImageView::create({0, h - 25, 100, 17});
    m_userGradeImageView->setContentMode(ui::ContentMode::Center);
    m_userGradeImageView->setAutoresizingMask(ui::AutoresizingFlexibleTopMargin);
    m_userGradeImageView->setBackgroundColor(gfx::Color::clear());
    contentView()->addSubview(m_userGradeImageView);
}

void ItemRateTableViewCell::setRateRecord(rt::Ref<ZMRateRecord> rate) {
    m_rateRecord = std::move(rate);
    refreshDisplay();
}

void ItemRateTableViewCell::refreshDisplay() {
    // Without a record the cell keeps whatever it showed before.
    if (!m_rateRecord)
        return;
    m_rateDateLabel->setText(m_rateRecord->rateDate());
    m_usernameLabel->setText(m_rateRecord->displayUserNick());
    m_rateContentLabel->setText(m_rateRecord->rateContent());
    m_userGradeImageView->setImage(
        imageWithName(ZMUserCredit::gradeImageIsBuyer(static_cast<int>(m_rateRecord->userGrade()), true)));
    // Both views are sized before their frames are read, because the grade picture follows the end
    // of the nick. A nick at x 10 that is 60 wide ends at 70, which puts the picture at x 78.
    m_userGradeImageView->sizeToFit();
    m_usernameLabel->sizeToFit();
    const gfx::Rect nick = m_usernameLabel->frame();
    const gfx::Rect grade = m_userGradeImageView->frame();
    m_userGradeImageView->setFrame({nick.maxX() + 8, nick.y() + 3, grade.width(), grade.height()});
}

// Measures the text with the label's font and its width, the view's less 20 for the side margins,
// then adds the fixed 41 of loadView. In a view 320 wide, text is wrapped at 300, and a text 36
// high gives a row of 77.
double ItemRateTableViewCell::heightForRateInView(const ZMRateRecord& rate, const ui::View& view) {
    if (rate.rateContent().empty())
        return 41;
    return gfx::sizeWithFontConstrainedToSize(rate.rateContent(), gfx::Font::systemFont(15),
                                              {view.bounds().width() - 20, 9999999})
               .height +
           41;
}

// --- the list ---

ui::Ref<ItemRateListController> ItemRateListController::initWithItemIdUser(std::int64_t itemId, std::int64_t userId) {
    auto list = ui::makeRef<ItemRateListController>();
    list->m_numIid = itemId;
    list->m_userId = userId;
    return list;
}

ItemRateListController::~ItemRateListController() { detachRequest(); }

// The callbacks are emptied before the cancel, so nothing it triggers can reach this list.
// Dropping the request makes the next loadDataOfPage build a new one with the current ids. Without
// a request the pager is not told of a cancel.
void ItemRateListController::detachRequest() {
    if (!m_request)
        return;
    m_request->setSuccessBlock({});
    m_request->setFailBlock({});
    m_request->cancel();
    m_request.reset();
    m_pager.pageCancelled();
}

void ItemRateListController::viewDidLoad() {
    // The pager belongs to this controller and holds the callback, so a strong reference here
    // would keep the controller alive for good.
    ui::Weak<ItemRateListController> weak = std::static_pointer_cast<ItemRateListController>(self());
    m_pager.setAskPage([weak](int page) {
        if (auto me = weak.lock())
            me->loadDataOfPage(page);
    });
    m_pager.setTexts(ui::LoadingPromptTableViewCell::kLoadingText, kFailedTitle, kFailedDetail);
    m_tableView = ui::TableView::create(view()->bounds(), ui::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView->setBackgroundColor(gfx::Color::white(249 / 255.0));
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    m_tableView->setSeparatorColor(gfx::Color::white(238 / 255.0));
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    view()->addSubview(m_tableView);
}

void ItemRateListController::viewDidUnload() {
    ui::ViewController::viewDidUnload();
    detachRequest();
    // The loaded reviews stay. With the table gone, the methods that reload it test the pointer
    // first.
    m_tableView.reset();
}

void ItemRateListController::reloadDataForItemIdUser(std::int64_t itemId, std::int64_t userId) {
    m_numIid = itemId;
    m_userId = userId;
    // loadDataOfPage sets the ids only when it creates the request, so a kept request must be
    // given the new ones here.
    if (m_request) {
        m_request->setItemId(itemId);
        m_request->setUserId(userId);
    }
    m_ratesCount = -1;
    m_page = 0;
    m_ratesList.clear();
    m_pager.restart();
    if (m_tableView)
        m_tableView->reloadData();
}

void ItemRateListController::loadDataOfPage(int page) {
    if (!m_request) {
        m_request = ZMRateListRequest::create();
        m_request->setNeedsUserSession(false);
        m_request->setUserId(m_userId);
        m_request->setItemId(m_numIid);
        // The list owns the request and the request owns these blocks, hence the weak reference
        // again.
        ui::Weak<ItemRateListController> weak = std::static_pointer_cast<ItemRateListController>(self());
        m_request->setSuccessBlock([weak](RYXRequest& answered) {
            if (auto list = weak.lock())
                list->zmRequestSuccess(answered);
        });
        m_request->setFailBlock([weak](RYXRequest& answered) {
            if (auto list = weak.lock())
                list->zmRequestFailed(answered);
        });
    }
    m_page = page;
    m_request->setPage(page);
    m_request->sendRequest();
}

void ItemRateListController::zmRequestSuccess(RYXRequest& request) {
    auto& rates = static_cast<ZMRateListRequest&>(request);
    if (rates.itemId().value_or(0) != m_numIid)
        return;
    const fnd::Value& answer = request.responseJSON()["rateListInfo"];
    auto found = ZMModel::modelArrayWithJSON<ZMRateRecord>(answer["rateList"]);
    // This is the total over all pages, not the size of this one.
    m_ratesCount = static_cast<int>(answer["paginator"]["items"].intValue());
    std::size_t added = 0;
    for (auto& rate : found) {
        // Empty entries are left out of both the list and the count given to the pager.
        if (rate) {
            m_ratesList.push_back(std::move(rate));
            ++added;
        }
    }
    // More pages are expected while fewer reviews are held than the total. With 45 in all, 40
    // loaded means more to come, and 45 loaded means the end.
    m_pager.pageLoaded(added, static_cast<int>(m_ratesList.size()) < m_ratesCount);
    if (m_tableView)
        m_tableView->reloadData();
}

void ItemRateListController::zmRequestFailed(RYXRequest&) {
    m_pager.pageFailed();
    if (m_tableView)
        m_tableView->reloadData();
}

std::size_t ItemRateListController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
    // The reviews, then the loading row while more may come, or the no-review row for none.
    const std::size_t loaded = m_ratesList.size();
    // At most one extra row is added, even when both conditions hold: 20 reviews give 21 rows
    // while the pager has a row and 20 afterwards, and an empty list gives 1.
    return loaded + (m_pager.hasRow() || loaded == 0 ? 1 : 0);
}

ui::Ref<ui::TableViewCell> ItemRateListController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                 const ui::IndexPath& path) {
    if (path.row < m_ratesList.size()) {
        auto cell = std::dynamic_pointer_cast<ItemRateTableViewCell>(table.dequeueReusableCellWithIdentifier(kRateCellIdentifier));
        if (!cell)
            cell = ItemRateTableViewCell::initWithStyleReuseIdentifier(ui::TableViewCellStyle::Default, kRateCellIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setRateRecord(m_ratesList[path.row]);
        return cell;
    }
    // The pager's row is tried first, so the no-review text appears only for an empty list with
    // nothing loading or failed to show.
    if (m_pager.hasRow())
        return m_pager.rowForTable(table);
    auto cell = table.dequeueReusableCellWithIdentifier(kNoRateCellIdentifier);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kNoRateCellIdentifier);
        cell->textLabel()->setText(kNoRateText);
        cell->textLabel()->setFont(gfx::Font::systemFont(17));
        cell->textLabel()->setTextColor(gfx::Color::gray());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    return cell;
}

void ItemRateListController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    // Only the row after the last review reacts to a tap, and the table reloads only if the pager
    // accepts the retry.
    if (path.row == m_ratesList.size() && m_pager.retry())
        table.reloadData();
}

std::optional<double> ItemRateListController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (path.row < m_ratesList.size() && m_ratesList[path.row])
        return ItemRateTableViewCell::heightForRateInView(*m_ratesList[path.row], *view());
    // The pager's row and the no-review row share this fixed height.
    return 44;
}

}  // namespace zm
