/*
 * Chains models through their delegate callbacks: load starts one model, that model's finish
 * callback calls load again, and so the queue walks on until its own delegates hear the finish.
 * The current model and the paging flags decide which model load picks next. State queries combine
 * the models' answers: all must be loaded, but a single one that is loading or outdated makes the
 * queue so.
 */
#include "core/ZMQueueModel.h"

#include "core/ZMSDKRequestModel.h"

#include <algorithm>

namespace zm {

rt::Ref<ZMQueueModel> ZMQueueModel::initWithModels(std::vector<rt::Ref<ui::Model>> models) {
    auto queue = ui::makeRef<ZMQueueModel>();
    queue->m_models = std::move(models);
    for (const auto& model : queue->m_models)
        model->addDelegate(queue);
    return queue;
}

bool ZMQueueModel::isLoadFinished() const {
    return std::all_of(m_models.begin(), m_models.end(), [](const rt::Ref<ui::Model>& model) {
        auto* paging = dynamic_cast<const ZMQueueModelPageSupport*>(model.get());
        return paging && paging->isLoadFinished();
    });
}

void ZMQueueModel::reset() {
    for (const auto& model : m_models) {
        if (auto* requestModel = dynamic_cast<ZMSDKRequestModel*>(model.get()))
            requestModel->reset();
        else if (auto* queue = dynamic_cast<ZMQueueModel*>(model.get()))
            queue->reset();
    }
}

bool ZMQueueModel::isLoaded() const {
    return std::all_of(m_models.begin(), m_models.end(), [](const auto& model) { return model->isLoaded(); });
}

bool ZMQueueModel::isLoading() const {
    return std::any_of(m_models.begin(), m_models.end(), [](const auto& model) { return model->isLoading(); });
}

bool ZMQueueModel::isLoadingMore() const {
    return std::any_of(m_models.begin(), m_models.end(), [](const auto& model) { return model->isLoadingMore(); });
}

bool ZMQueueModel::isOutdated() const {
    return std::any_of(m_models.begin(), m_models.end(), [](const auto& model) { return model->isOutdated(); });
}

void ZMQueueModel::cancel() {
    for (const auto& model : m_models) {
        if (model->isLoading())
            model->cancel();
    }
}

void ZMQueueModel::invalidate(bool erase) {
    for (const auto& model : m_models)
        model->invalidate(erase);
}

bool ZMQueueModel::pages(std::size_t index) const {
    // The bound of 32 keeps the shift defined. With flags 5 (binary 101) and paging on, models 0
    // and 2 page and model 1 does not.
    return m_isSupportPaging && index < 32 && (static_cast<std::uint32_t>(m_pageSupportFlags) >> index & 1u);
}

std::size_t ZMQueueModel::indexOf(const ui::Model& model) const {
    auto found = std::find_if(m_models.begin(), m_models.end(), [&](const auto& m) { return m.get() == &model; });
    return static_cast<std::size_t>(found - m_models.begin());
}

void ZMQueueModel::load(ui::ModelCachePolicy cachePolicy, bool more) {
    if (m_currentLoadingModel && m_currentLoadingModel->isLoading())
        return;
    // Keeps the queue alive through delegate callbacks that may drop the last outside reference.
    auto protector = weak_from_this().lock();
    if (isLoadFinished())
        didFinishLoad();
    std::size_t index = 0;
    if (m_currentLoadingModel) {
        // With three models, paging on and flags 2, model 0 is followed by 1, model 1 is chosen
        // again until it reports isLoadFinished, then comes 2, and after it index 3 wraps to 0.
        // With paging off the index stays 3, the current model becomes null and the following load
        // starts from 0.
        index = indexOf(*m_currentLoadingModel);
        auto* paging = dynamic_cast<const ZMQueueModelPageSupport*>(m_currentLoadingModel.get());
        const bool nextPage = pages(index) && !(paging && paging->isLoadFinished());
        if (!nextPage)
            ++index;
    }
    if (index == m_models.size() && m_isSupportPaging)
        index = 0;
    m_currentLoadingModel = index < m_models.size() ? m_models[index] : nullptr;
    if (!m_currentLoadingModel)
        return;
    // A failure reported during the calls below resets m_currentLoadingModel, so this local
    // reference keeps the model alive for them.
    rt::Ref<ui::Model> model = m_currentLoadingModel;
    auto* hooks = dynamic_cast<ZMQueueModelLoading*>(model.get());
    if (hooks)
        hooks->queueWillStartLoadModel(*this, *model);
    if (!(hooks && hooks->queueLoadModel(*this, *model)))
        model->load(cachePolicy, more);
}

void ZMQueueModel::modelDidStartLoad(ui::Model& model) {
    if (!m_models.empty() && m_models.front().get() == &model)
        didStartLoad();
}

void ZMQueueModel::modelDidFinishLoad(ui::Model& model) {
    const std::size_t index = indexOf(model);
    // The finished model must already answer false to isLoading here, or load would return early.
    // A paging model ends the round instead, and its next page waits for another load call.
    if (index + 1 < m_models.size() && !pages(index))
        load(ui::ModelCachePolicyDefault, false);
    else
        didFinishLoad();
}

void ZMQueueModel::modelDidFailLoadWithError(ui::Model&, const ui::ModelError& error) {
    auto protector = weak_from_this().lock();
    // Delegates still see the failing model as current; once it is cleared, the next load begins
    // with the first model.
    didFailLoadWithError(error);
    m_currentLoadingModel.reset();
}

}  // namespace zm
