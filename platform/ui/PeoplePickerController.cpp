/*
 * Lets a user choose a person from the address book and then one of that person's phones. The
 * picker holds the state: reload sorts and filters the book into m_shown, and the list screen
 * draws its rows from there. Row taps and the cancel button come back to the picker's own methods,
 * which consult the delegate. Both screens share one table adapter driven by two functions, and
 * both refer to the picker without owning it, so it must outlive them.
 */
#include "platform/ui/PeoplePickerController.h"

#include "platform/foundation/StringUtils.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double kSearchHeight = 44;

// Matches a name by plain substring, so case matters, or any phone by its digits: "138-00" becomes
// "13800" and finds "138 0013 8000".
bool matchesSearch(const contacts::Person& person, const std::string& text) {
    if (text.empty() || person.compositeName().find(text) != std::string::npos)
        return true;
    // Numbers match on their digits, whatever the spacing.
    auto digits = [](const std::string& s) {
        std::string out;
        for (char c : s)
            if (c >= '0' && c <= '9')
                out += c;
        return out;
    };
    const std::string wanted = digits(text);
    // A text without digits must not reach the phone test, since an empty string is found in every
    // number and everyone with a phone would match.
    return !wanted.empty() && std::any_of(person.phones.begin(), person.phones.end(), [&](const auto& phone) {
        return digits(phone.value).find(wanted) != std::string::npos;
    });
}

// A table of rows given by a function, tapped rows reported: the two screens' lists.
class PickerTable : public TableViewDataSource, public TableViewDelegate {
public:
    // Must be set before the table asks for anything, as it is called unchecked; chosen may stay
    // empty. It runs again for each count and each cell, so the rows follow the current data.
    std::function<std::vector<std::pair<std::string, std::string>>()> rows;
    std::function<void(std::size_t)> chosen;

    std::size_t tableViewNumberOfRowsInSection(TableView&, std::size_t) override { return rows().size(); }
    Ref<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
        auto cell = table.dequeueReusableCellWithIdentifier("person");
        if (!cell)
            cell = TableViewCell::create(TableViewCellStyle::Subtitle, "person");
        const auto all = rows();
        // The rows are fetched anew here, so they may be fewer than when the table last counted
        // them.
        if (path.row < all.size()) {
            cell->textLabel()->setText(all[path.row].first);
            cell->detailTextLabel()->setText(all[path.row].second);
        }
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) override {
        table.deselectRowAtIndexPath(path, false);
        if (chosen)
            chosen(path.row);
    }
};

// Fills the view from top down to its bottom edge: in a 320 by 480 view with top 44 the table is
// 436 high. The caller also keeps the adapter in a member of its own.
Ref<TableView> pickerTableIn(View& view, const std::shared_ptr<PickerTable>& rows, double top) {
    const gfx::Rect b = view.bounds();
    auto table = TableView::create({0, top, b.width(), b.height() - top}, TableViewStyle::Plain);
    table->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    table->setDataSource(rows);
    table->setDelegate(rows);
    view.addSubview(table);
    return table;
}

}  // namespace

// The people, with a search field over them.
class PeopleListController : public ViewController, public TextFieldDelegate {
public:
    friend struct ui::Access;
    static Ref<PeopleListController> create(PeoplePickerController& picker) { return makeRef<PeopleListController>(picker); }
    void viewDidLoad() override {
        setTitle("所有联系人");
        m_search = TextField::create({5, 7, view()->bounds().width() - 10, 30});
        m_search->setPlaceholder("搜索");
        m_search->setAutoresizingMask(AutoresizingFlexibleWidth);
        m_search->setDelegate(selfAs<TextFieldDelegate>(this));
        view()->addSubview(m_search);
        m_rows = std::make_shared<PickerTable>();
        // The row functions capture the picker as a plain pointer, so they add no ownership cycle
        // between it and its screens.
        PeoplePickerController* picker = &m_picker;
        m_rows->rows = [picker] {
            std::vector<std::pair<std::string, std::string>> rows;
            for (const auto& person : picker->shownPeople())
                rows.emplace_back(person.compositeName(), person.phones.empty() ? "" : person.phones.front().value);
            return rows;
        };
        m_rows->chosen = [picker](std::size_t row) { picker->selectPersonAtIndex(row); };
        m_table = pickerTableIn(*view(), m_rows, kSearchHeight);
        auto cancel = BarButtonItem::createWithTitle("取消", BarButtonItemStyle::Bordered);
        cancel->setAction([picker](BarButtonItem&) { picker->cancel(); });
        navigationItem()->setRightBarButtonItem(cancel);
    }
    // Runs before the field takes the edit, so the coming text is built here and searched at once:
    // "abcd" with range 1, length 2 replaced by "x" searches for "axd".
    std::optional<bool> textFieldShouldChangeCharactersInRangeReplacementString(TextField& field, TextRange range,
                                                                               const std::string& text) override {
        // The range is applied to UTF-16 units, not UTF-8 bytes: a Chinese character such as 张 is
        // one unit but three bytes.
        auto updated = fnd::toUtf16(field.text());
        const auto replacement = fnd::toUtf16(text);
        // A location past the end leaves the text as it was, and a length running past the end is
        // cut: in "abc", location 1 with length 9 replaces two units.
        if (range.location <= updated.size())
            updated.replace(range.location, std::min(range.length, updated.size() - range.location), replacement);
        m_picker.search(fnd::fromUtf16(updated));
        return true;
    }
    void reloadData() {
        // The picker can reload before this screen's view has loaded, when there is no table yet;
        // the table reads the current people once it exists.
        if (m_table)
            m_table->reloadData();
    }

protected:
    explicit PeopleListController(PeoplePickerController& picker) : m_picker(picker) {}

private:
    PeoplePickerController& m_picker;  // owns this screen through its stack
    Ref<TextField> m_search;
    Ref<TableView> m_table;
    std::shared_ptr<PickerTable> m_rows;
};

// The chosen person's phones.
class PersonPhonesController : public ViewController {
public:
    friend struct ui::Access;
    static Ref<PersonPhonesController> create(PeoplePickerController& picker) {
        return makeRef<PersonPhonesController>(picker);
    }
    void viewDidLoad() override {
        // Needs a chosen person: selectPersonAtIndex stores one before it pushes this screen.
        const auto& person = *m_picker.chosenPerson();
        setTitle(person.compositeName());
        m_rows = std::make_shared<PickerTable>();
        // The phones are copied in their stored order, so a row number is also the phone index the
        // picker expects.
        m_rows->rows = [phones = person.phones] {
            std::vector<std::pair<std::string, std::string>> rows;
            for (const auto& phone : phones)
                rows.emplace_back(phone.value, contacts::localizedLabel(phone.label));
            return rows;
        };
        PeoplePickerController* picker = &m_picker;
        m_rows->chosen = [picker](std::size_t row) { picker->selectPhoneAtIndex(row); };
        pickerTableIn(*view(), m_rows, 0);
    }

protected:
    explicit PersonPhonesController(PeoplePickerController& picker) : m_picker(picker) {}

private:
    PeoplePickerController& m_picker;
    std::shared_ptr<PickerTable> m_rows;
};

Ref<PeoplePickerController> PeoplePickerController::create() {
    auto picker = makeRef<PeoplePickerController>();
    // The first screen needs a reference to the picker, so it can be made only once the picker
    // exists.
    picker->pushViewController(PeopleListController::create(*picker), false);
    return picker;
}

void PeoplePickerController::viewDidLoad() {
    NavigationController::viewDidLoad();
    // Lists whatever the book gives already, without waiting for the answer to the access request.
    reload();
    if (m_asked)
        return;
    // Set before the request goes out, so one picker asks at most once even if its view loads
    // again.
    m_asked = true;
    // The answer may come after the picker is gone, so the callback holds it weakly and then does
    // nothing. A refusal leaves the list as it is.
    Weak<ViewController> weak = self();
    contacts::AddressBook::shared().requestAccess([weak](bool granted) {
        if (auto picker = std::static_pointer_cast<PeoplePickerController>(weak.lock()); picker && granted)
            picker->reload();
    });
}

// Rebuilds m_shown from the whole book each time, so a shorter search text brings people back.
void PeoplePickerController::reload() {
    auto people = contacts::AddressBook::shared().allPeople();
    const auto ordering = contacts::AddressBook::shared().sortOrdering();
    // The stable sort keeps people whose names compare equal in the book's order, so they don't
    // swap places between searches.
    std::stable_sort(people.begin(), people.end(), [ordering](const auto& a, const auto& b) {
        return contacts::comparePeopleByName(a, b, ordering) < 0;
    });
    m_shown.clear();
    for (auto& person : people)
        if (matchesSearch(person, m_search))
            m_shown.push_back(std::move(person));
    // The phones screen may be on the stack too; the cast picks out only the list.
    for (const auto& screen : viewControllers())
        if (auto list = std::dynamic_pointer_cast<PeopleListController>(screen))
            list->reloadData();
}

void PeoplePickerController::search(const std::string& text) {
    m_search = text;
    reload();
}

// The index counts the filtered people, just as the list's rows do. The result tells whether the
// index was valid, not whether the phones opened: it is true even when the delegate declines.
bool PeoplePickerController::selectPersonAtIndex(std::size_t index) {
    if (index >= m_shown.size())
        return false;
    // A copy, because the next search or reload rebuilds m_shown.
    m_person = m_shown[index];
    // The delegate may drop the last outside reference to the picker during its call; this one
    // keeps it alive until the method returns.
    auto protector = self();
    auto delegate = m_pickerDelegate.lock();
    // With no delegate, or no answer from it, the phones screen opens.
    if (delegate && !delegate->peoplePickerShouldContinueAfterSelectingPerson(*this, *m_person).value_or(true))
        return true;
    pushViewController(PersonPhonesController::create(*this), true);
    return true;
}

bool PeoplePickerController::selectPhoneAtIndex(std::size_t index) {
    // Without a chosen person there are no phones for the index to count.
    if (!m_person || index >= m_person->phones.size())
        return false;
    auto protector = self();
    if (auto delegate = m_pickerDelegate.lock())
        delegate->peoplePickerShouldContinueAfterSelectingPhone(*this, *m_person, index);
    return true;
}

// Only tells the delegate; the picker neither closes itself nor clears the chosen person.
void PeoplePickerController::cancel() {
    auto protector = self();
    if (auto delegate = m_pickerDelegate.lock())
        delegate->peoplePickerDidCancel(*this);
}

}  // namespace ui
