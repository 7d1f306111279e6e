#pragma once
// A model that runs several models one after another as one: it is the delegate of each, starts the
// next when one finishes, and tells its own delegates that loading started (with the first model),
// finished (after the last) or failed (with the failing model's error). With paging on, a model whose
// bit is set in pageSupportFlags loads its next page until it reports isLoadFinished, and the queue
// starts over after the last model. Main thread only.

#include "platform/ui/Model.h"

#include <cstdint>
#include <vector>

namespace zm {

class ZMQueueModel;

// Paging support of a queued model (and of the queue itself).
class ZMQueueModelPageSupport {
public:
    virtual ~ZMQueueModelPageSupport() = default;
    virtual bool isLoadFinished() const = 0;
};

// Optional hooks of a queued model: told before the queue loads it, and able to load itself its own
// way (answering true) instead of load(cachePolicy, more).
class ZMQueueModelLoading {
public:
    virtual ~ZMQueueModelLoading() = default;
    virtual void queueWillStartLoadModel(ZMQueueModel&, ui::Model&) {}
    virtual bool queueLoadModel(ZMQueueModel&, ui::Model&) { return false; }
};

class ZMQueueModel : public ui::Model, public ui::ModelDelegate, public ZMQueueModelPageSupport {
public:
    friend struct ui::Access;
    // Becomes a delegate of every model.
    static rt::Ref<ZMQueueModel> initWithModels(std::vector<rt::Ref<ui::Model>> models);

    const std::vector<rt::Ref<ui::Model>>& models() const { return m_models; }
    const rt::Ref<ui::Model>& currentLoadingModel() const { return m_currentLoadingModel; }
    bool isSupportPaging() const { return m_isSupportPaging; }
    void setIsSupportPaging(bool paging) { m_isSupportPaging = paging; }
    // Bit i set: the model at index i pages.
    std::int32_t pageSupportFlags() const { return m_pageSupportFlags; }
    void setPageSupportFlags(std::int32_t flags) { m_pageSupportFlags = flags; }

    // Every model pages and has finished (an empty queue has).
    bool isLoadFinished() const override;
    // Resets the models that can be reset (request models and queues).
    void reset();
    bool isLoaded() const override;
    bool isLoading() const override;
    bool isLoadingMore() const override;
    bool isOutdated() const override;
    void cancel() override;
    void invalidate(bool erase) override;
    // Loads the next model (or the current one's next page); nothing while the current one loads.
    void load(ui::ModelCachePolicy cachePolicy, bool more) override;

    void modelDidStartLoad(ui::Model& model) override;
    void modelDidFinishLoad(ui::Model& model) override;
    void modelDidFailLoadWithError(ui::Model& model, const ui::ModelError& error) override;

protected:
    ZMQueueModel() = default;

private:
    bool pages(std::size_t index) const;
    std::size_t indexOf(const ui::Model& model) const;

    std::vector<rt::Ref<ui::Model>> m_models;
    rt::Ref<ui::Model> m_currentLoadingModel;
    bool m_isSupportPaging = false;
    std::int32_t m_pageSupportFlags = 0;
};

}  // namespace zm
