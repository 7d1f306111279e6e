#pragma once
// The smallest list model: a loading flag, a delegate (not owned) and the two selectors the owner chose,
// performed on the delegate by name: the success selector without argument, the failure selector with
// the error object (or null). A selector the delegate does not answer is not sent.

#include "platform/runtime/Object.h"

#include <string>

namespace zm {

class ZMDataModel : public rt::Object {
public:
    bool isDataLoading() const { return m_isDataLoading; }
    void setIsDataLoading(bool loading) { m_isDataLoading = loading; }
    rt::Ref<rt::Object> delegate() const { return m_delegate.lock(); }
    void setDelegate(const rt::Ref<rt::Object>& delegate) { m_delegate = delegate; }
    const std::string& loadDataSuccessSelector() const { return m_loadDataSuccessSelector; }
    void setLoadDataSuccessSelector(std::string selector) { m_loadDataSuccessSelector = std::move(selector); }
    const std::string& loadDataFailedSelector() const { return m_loadDataFailedSelector; }
    void setLoadDataFailedSelector(std::string selector) { m_loadDataFailedSelector = std::move(selector); }

protected:
    void tellDelegateSuccess();
    void tellDelegateFailure(const rt::Ref<rt::Object>& error);

private:
    bool m_isDataLoading = false;
    rt::Weak<rt::Object> m_delegate;
    std::string m_loadDataSuccessSelector;
    std::string m_loadDataFailedSelector;
};

}  // namespace zm
