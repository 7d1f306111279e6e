/*
 * Holds a form's sections and the user's input, and passes its actions to a weakly held delegate.
 * Input is stored by key apart from the rows and merged with their start values only on reading.
 */
#include "sharing/PXWShareUi.h"

#include "sharing/PXW.h"
#include "sharing/PXWPresenter.h"

namespace zm::sharing {

std::shared_ptr<PXWForm> PXWForm::create(bool grouped, std::string title, std::string rightButtonTitle) {
    std::shared_ptr<PXWForm> form(new PXWForm());
    form->m_grouped = grouped;
    form->m_title = std::move(title);
    form->m_rightButtonTitle = std::move(rightButtonTitle);
    return form;
}

void PXWForm::addSectionHeaderFooter(std::vector<PXWFormFieldSettings> rows, std::optional<std::string> header,
                                     std::optional<std::string> footer) {
    m_sections.push_back({std::move(rows), std::move(header), std::move(footer)});
}

void PXWForm::setValueForKey(std::string value, const std::string& key) {
    m_values.set(key, std::move(value));
}

// A row "title" starting with "A" yields "A" until setValueForKey stores "B", even if that input
// is empty. Rows without a key are left out, and a section that does not exist gives no values.
fnd::Dictionary PXWForm::formValuesForSection(std::size_t section) const {
    fnd::Dictionary values;
    if (section >= m_sections.size())
        return values;
    for (const auto& row : m_sections[section].rows) {
        if (row.key.empty())
            continue;
        const fnd::Value* own = m_values.find(row.key);
        values.set(row.key, own ? *own : fnd::Value(row.start));
    }
    return values;
}

void PXWForm::validateForm() {
    auto keep = shared_from_this();
    if (auto delegate = m_delegate.lock())
        delegate->formValidate(*this);
}

void PXWForm::saveForm() {
    // The delegate may drop the last outside reference to the form, which close() still needs.
    auto keep = shared_from_this();
    if (auto delegate = m_delegate.lock())
        delegate->formSave(*this);
    close();
}

void PXWForm::cancel() {
    close();
}

void PXWForm::close() {
    PXW::currentHelper().hideCurrentViewController();
}

}  // namespace zm::sharing
