/*
 * Describes the page models to the runtime under their property names, and passes the page's track
 * code down the tree. The descent starts at the page and goes through sections to rows, and on the
 * way into the title item and the header, footer and row layouts. Rows keep the code, while the
 * page, table and section only forward it. It has to run on a finished tree, because an object
 * attached later does not receive the code.
 */
#include "shopping/home/ZMPageModels.h"

#include "shopping/home/ZMLayouts.h"
#include "shopping/home/ZMPageUtil.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/PropertyForms.h"
#include "platform/ui/URLImageView.h"

namespace zm {
namespace {

// The models hold an optional colour while the form hands over a plain one. The lambda bridges the
// two, so absence stays distinct from any colour that was set.
template <class T>
void describeBackgroundColor(rt::ClassDescription<T>& d) {
    ui::forms::color(d, "backgroundColor", &T::backgroundColor,
                     [](T& object, const gfx::Color& color) { object.setBackgroundColor(color); });
}

// Title items, headers, footers and layouts are optional, so a null target is ordinary and ends
// the descent on that branch.
template <class T>
void propagateTrackCode(const rt::Ref<T>& target, const std::string& code) {
    if (target)
        target->setPageTrackCodeOfViewItems(code);
}

}  // namespace

void ZMPageFilteredObject::describeClass(rt::ClassDescription<ZMPageFilteredObject>& d) {
    describeFilterProperties(d);
}

void ZMPage::describeClass(rt::ClassDescription<ZMPage>& d) {
    d.add("minimumVersion", &ZMPage::minimumVersion, &ZMPage::setMinimumVersion)
        .add("minimumAppVersion", &ZMPage::minimumAppVersion, &ZMPage::setMinimumAppVersion)
        .add("trackCode", &ZMPage::trackCode, &ZMPage::setTrackCode)
        .add("navigationTitle", &ZMPage::navigationTitle, &ZMPage::setNavigationTitle)
        .add("titleViewItem", &ZMPage::titleViewItem, &ZMPage::setTitleViewItem);
}

// Only the two minimum versions are filled in, as a page carries no maximums or lists. The other
// members of the subject keep their defaults.
bool ZMPage::isSupported() const {
    PageFilters filters;
    filters.minimumVersion = ZMPageUtil::versionNumberFromText(minimumVersion());
    filters.minimumAppVersion = ZMPageUtil::versionNumberFromText(minimumAppVersion());
    PageFilterSubject subject;
    subject.appVersion = ZMPageUtil::appVersionNumber();
    return filters.minimumVersionsSatisfied(subject);
}

void ZMPage::setPageTrackCodeOfViewItems(const std::string& code) { propagateTrackCode(titleViewItem(), code); }

void ZMPageTable::describeClass(rt::ClassDescription<ZMPageTable>& d) {
    describeBackgroundColor(d);
    d.add("backgroundImageView", &ZMPageTable::backgroundImageView, &ZMPageTable::setBackgroundImageView)
        .add("tableViewStyle", &ZMPageTable::tableViewStyle, &ZMPageTable::setTableViewStyle)
        .add("tableViewCellSeparatorStyle", &ZMPageTable::tableViewCellSeparatorStyle,
             &ZMPageTable::setTableViewCellSeparatorStyle)
        .add("sections", &ZMPageTable::sections, &ZMPageTable::setSections)
        .add("headerLayout", &ZMPageTable::headerLayout, &ZMPageTable::setHeaderLayout)
        .add("footerLayout", &ZMPageTable::footerLayout, &ZMPageTable::setFooterLayout);
}

// The base call covers the title item; without it, taps there would miss the code.
void ZMPageTable::setPageTrackCodeOfViewItems(const std::string& code) {
    ZMPage::setPageTrackCodeOfViewItems(code);
    for (const auto& section : sections())
        propagateTrackCode(section, code);
    propagateTrackCode(headerLayout(), code);
    propagateTrackCode(footerLayout(), code);
}

void ZMTableSection::describeClass(rt::ClassDescription<ZMTableSection>& d) {
    d.add("title", &ZMTableSection::title, &ZMTableSection::setTitle)
        .add("headerLayout", &ZMTableSection::headerLayout, &ZMTableSection::setHeaderLayout)
        .add("footerLayout", &ZMTableSection::footerLayout, &ZMTableSection::setFooterLayout)
        .add("rows", &ZMTableSection::rows, &ZMTableSection::setRows);
}

// Goes through the virtual rows(), so rows built in code get the code too. An override has to
// return the same row objects later, or the table would show rows that never received it.
void ZMTableSection::setPageTrackCodeOfViewItems(const std::string& code) {
    for (const auto& row : rows())
        propagateTrackCode(row, code);
    propagateTrackCode(headerLayout(), code);
    propagateTrackCode(footerLayout(), code);
}

void ZMTableRow::describeClass(rt::ClassDescription<ZMTableRow>& d) {
    d.add("pageTrackCode", &ZMTableRow::pageTrackCode, &ZMTableRow::setPageTrackCode)
        .add("trackCode", &ZMTableRow::trackCode, &ZMTableRow::setTrackCode);
    describeBackgroundColor(d);
    d.add("backgroundImageView", &ZMTableRow::backgroundImageView, &ZMTableRow::setBackgroundImageView)
        .add("tableViewCellAccessoryType", &ZMTableRow::tableViewCellAccessoryType,
             &ZMTableRow::setTableViewCellAccessoryType)
        .add("layout", &ZMTableRow::layout, &ZMTableRow::setLayout)
        .add("url", &ZMTableRow::url, &ZMTableRow::setUrl);
}

// The row's own copy is what a tap on the row is recorded under; the layout passes the code on for
// taps inside it. An override of layout() that made a new layout on each call would lose it.
void ZMTableRow::setPageTrackCodeOfViewItems(const std::string& code) {
    setPageTrackCode(code);
    propagateTrackCode(layout(), code);
}

}  // namespace zm
