#pragma once
// The action fields that both request models with an action delegate hold (ZMSDKActionModel and
// ZMActionModel): a selector for each of start, finish, failure and cancel, and the action delegate they
// are performed on. The delegate is not held: the caller keeps it alive.

#include "platform/runtime/Object.h"

#include <string>
#include <utility>

namespace zm {

class ZMActionModelProtocol {
public:
    const std::string& actionStartSelector() const { return m_actionStartSelector; }
    void setActionStartSelector(std::string selector) { m_actionStartSelector = std::move(selector); }
    const std::string& actionFinishedSelector() const { return m_actionFinishedSelector; }
    void setActionFinishedSelector(std::string selector) { m_actionFinishedSelector = std::move(selector); }
    const std::string& actionFailedSelector() const { return m_actionFailedSelector; }
    void setActionFailedSelector(std::string selector) { m_actionFailedSelector = std::move(selector); }
    const std::string& actionCanceledSelector() const { return m_actionCanceledSelector; }
    void setActionCanceledSelector(std::string selector) { m_actionCanceledSelector = std::move(selector); }
    rt::Ref<rt::Object> actionDelegate() const { return m_actionDelegate.lock(); }
    void setActionDelegate(const rt::Ref<rt::Object>& delegate) { m_actionDelegate = delegate; }

protected:
    ~ZMActionModelProtocol() = default;

private:
    std::string m_actionStartSelector;
    std::string m_actionFinishedSelector;
    std::string m_actionFailedSelector;
    std::string m_actionCanceledSelector;
    rt::Weak<rt::Object> m_actionDelegate;
};

}  // namespace zm
