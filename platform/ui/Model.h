#pragma once
// The model protocol of screens that load their data: a model tells its delegates when loading starts,
// finishes, fails or is cancelled, and answers whether it is loaded, loading, loading more and outdated.
// The base loads nothing: it is loaded and never loading; loaders override load, cancel and the state
// questions and report through the did... operations.
//
// Delegates are weak and told in the order they were added (a snapshot of the list, so a delegate may
// add or remove delegates while being told); a delegate that is gone is skipped.

#include "platform/foundation/Result.h"
#include "platform/runtime/Object.h"
#include "platform/ui/Types.h"

#include <vector>

namespace ui {

class Model;

// The cache a load may use: bits of memory, disk and network.
enum ModelCachePolicy : unsigned {
    ModelCachePolicyNone = 0,
    ModelCachePolicyMemory = 1,
    ModelCachePolicyDisk = 2,
    ModelCachePolicyNetwork = 4,
    ModelCachePolicyDefault = ModelCachePolicyMemory | ModelCachePolicyDisk | ModelCachePolicyNetwork,
};

// Why a load failed: an error value, and the object that describes it further when the loader has one
// (a service's error answer, say).
struct ModelError {
    fnd::Error error;
    rt::Ref<rt::Object> object;
};

class ModelDelegate {
public:
    virtual ~ModelDelegate() = default;
    virtual void modelDidStartLoad(Model&) {}
    virtual void modelDidFinishLoad(Model&) {}
    virtual void modelDidFailLoadWithError(Model&, const ModelError&) {}
    virtual void modelDidCancelLoad(Model&) {}
};

class Model : public rt::Object {
public:
    friend struct ui::Access;
    static Ref<Model> create() { return makeRef<Model>(); }

    const std::vector<Weak<ModelDelegate>>& delegates() const { return m_delegates; }
    // Adding a delegate that is already there changes nothing.
    void addDelegate(const Ref<ModelDelegate>& delegate);
    void removeDelegate(const ModelDelegate* delegate);

    virtual bool isLoaded() const { return true; }
    virtual bool isLoading() const { return false; }
    virtual bool isLoadingMore() const { return false; }
    virtual bool isOutdated() const { return false; }
    virtual void load(ModelCachePolicy cachePolicy, bool more);
    virtual void cancel() {}
    // Marks the loaded data out of date (erase: also drop it).
    virtual void invalidate(bool erase);

    // Tell every delegate.
    void didStartLoad();
    void didFinishLoad();
    void didFailLoadWithError(const ModelError& error);
    void didCancelLoad();

protected:
    Model() = default;

private:
    template <class Call>
    void tellDelegates(Call call);

    std::vector<Weak<ModelDelegate>> m_delegates;
};

}  // namespace ui
