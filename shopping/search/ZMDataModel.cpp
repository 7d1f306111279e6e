/*
 * Tells the weakly held delegate how a load ended; each call locks it first and holds it until the
 * selector returns, and a delegate already gone is skipped.
 */
#include "shopping/search/ZMDataModel.h"

namespace zm {

void ZMDataModel::tellDelegateSuccess() {
    auto delegate = m_delegate.lock();
    if (delegate && delegate->respondsToSelector(m_loadDataSuccessSelector))
        delegate->performSelector(m_loadDataSuccessSelector);
}

void ZMDataModel::tellDelegateFailure(const rt::Ref<rt::Object>& error) {
    auto delegate = m_delegate.lock();
    if (delegate && delegate->respondsToSelector(m_loadDataFailedSelector))
        delegate->performSelector(m_loadDataFailedSelector, fnd::Value(error));
}

}  // namespace zm
