/*
 * Keeps a list of weakly held delegates and passes load events on to those still alive. The did...
 * methods share one loop and differ only in the call they make; load and invalidate do nothing
 * here.
 */
#include "platform/ui/Model.h"

#include <algorithm>

namespace ui {

void Model::addDelegate(const Ref<ModelDelegate>& delegate) {
    if (!delegate)
        return;
    const bool present = std::any_of(m_delegates.begin(), m_delegates.end(),
                                     [&](const Weak<ModelDelegate>& d) { return d.lock() == delegate; });
    if (!present)
        m_delegates.push_back(delegate);
}

void Model::removeDelegate(const ModelDelegate* delegate) {
    // Entries whose delegate is gone are dropped too, which covers a delegate removing itself in
    // its destructor, when its weak pointer no longer locks.
    std::erase_if(m_delegates, [&](const Weak<ModelDelegate>& d) {
        auto held = d.lock();
        return !held || held.get() == delegate;
    });
}

void Model::load(ModelCachePolicy, bool) {}

void Model::invalidate(bool) {}

template <class Call>
void Model::tellDelegates(Call call) {
    // A delegate may let go of the model while being told.
    auto protector = weak_from_this().lock();
    // A delegate removed during the round is still told if alive; one added waits for the next
    // event.
    const auto snapshot = m_delegates;
    for (const auto& weak : snapshot) {
        if (auto delegate = weak.lock())
            call(*delegate);
    }
}

void Model::didStartLoad() {
    tellDelegates([this](ModelDelegate& d) { d.modelDidStartLoad(*this); });
}

void Model::didFinishLoad() {
    tellDelegates([this](ModelDelegate& d) { d.modelDidFinishLoad(*this); });
}

void Model::didFailLoadWithError(const ModelError& error) {
    tellDelegates([&](ModelDelegate& d) { d.modelDidFailLoadWithError(*this, error); });
}

void Model::didCancelLoad() {
    tellDelegates([this](ModelDelegate& d) { d.modelDidCancelLoad(*this); });
}

}  // namespace ui
