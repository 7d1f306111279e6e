/*
 * Ties a view controller to one model and turns the model's condition into a single shown state.
 * Appearing, reloading and the model's delegate calls end in the same step: computeState works the
 * state out afresh and showState calls the hooks only if it differs from the last. A model that
 * reports from inside load is therefore harmless, as the later call finds nothing to change.
 */
#include "platform/ui/ModelViewController.h"

namespace ui {

ModelViewController::~ModelViewController() {
    if (m_model) {
        // Removed before cancelling, so that the cancellation is not reported to a controller
        // being destroyed.
        m_model->removeDelegate(this);
        // Nobody is left to hear this load: stop it.
        if (m_model->isLoading())
            m_model->cancel();
    }
}

const Ref<Model>& ModelViewController::model() {
    if (!m_model)
        setModel(createModel());
    return m_model;
}

void ModelViewController::setModel(Ref<Model> model) {
    if (model == m_model)
        return;
    // The old model is no longer heard, but its load is not cancelled; invalidateModel does that.
    if (m_model)
        m_model->removeDelegate(this);
    m_model = std::move(model);
    m_error.reset();
    m_loadedOnce = false;
    if (m_model)
        m_model->addDelegate(selfAs<ModelDelegate>(this));
    // Before the first appearance the load waits for viewWillAppear.
    if (m_appeared)
        updateView();
}

void ModelViewController::invalidateModel() {
    if (m_model) {
        cancelLoad();
        m_model->removeDelegate(this);
    }
    m_model.reset();
    m_error.reset();
    m_loadedOnce = false;
}

Ref<Model> ModelViewController::createModel() { return Model::create(); }

bool ModelViewController::shouldLoad() const { return m_model && !m_model->isLoaded() && !m_model->isLoading(); }

// A first load does not count, nor does loading more: the model must already be loaded.
bool ModelViewController::isReloading() const {
    return m_model && m_model->isLoading() && !m_model->isLoadingMore() && m_model->isLoaded();
}

void ModelViewController::reload() {
    const Ref<Model>& current = model();
    if (!current || current->isLoading())
        return;
    current->load(ModelCachePolicyNetwork, false);
    showState(computeState());
}

void ModelViewController::reloadIfNeeded() {
    if (model() && m_model->isOutdated())
        reload();
}

void ModelViewController::updateView() {
    // The model's callbacks and the hooks may release the last outside reference to this
    // controller.
    auto protector = self();
    const Ref<Model>& current = model();
    if (current && shouldLoad())
        current->load(ModelCachePolicyDefault, false);
    else if (current && shouldReload() && current->isOutdated() && !current->isLoading())
        current->load(ModelCachePolicyNetwork, false);
    showState(computeState());
}

void ModelViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    m_appeared = true;
    updateView();
}

void ModelViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    // Popped (no parent any more) while loading: nothing will show the answer.
    if (!parentViewController() && !presentingViewController())
        cancelLoad();
}

void ModelViewController::viewDidUnload() {
    ViewController::viewDidUnload();
    // Reset without calling the hide hooks, so the next showState sees a change and shows the
    // state in the new views.
    m_state = ModelViewState::None;
}

void ModelViewController::modelDidStartLoad(Model&) { showState(computeState()); }

void ModelViewController::modelDidFinishLoad(Model&) {
    auto protector = self();
    m_error.reset();
    const bool firstTime = !m_loadedOnce;
    // Set before the hook, so a load that finishes inside didLoadModel counts as a later one. The
    // hook runs before showState, so what it prepares is ready for showModel.
    m_loadedOnce = true;
    didLoadModel(firstTime);
    showState(computeState());
}

void ModelViewController::modelDidFailLoadWithError(Model&, const ModelError& error) {
    auto protector = self();
    m_error = error;
    showState(computeState());
}

void ModelViewController::modelDidCancelLoad(Model&) { showState(computeState()); }

// The order of the tests decides. A reload that fails over showable content stays Content, with
// the error kept in m_error; a loaded model with nothing to show is Loading while it loads, then
// Error if that failed, else Empty.
ModelViewState ModelViewController::computeState() {
    if (!m_model)
        return ModelViewState::None;
    const bool loaded = m_model->isLoaded();
    const bool showable = loaded && canShowModel();
    if (m_model->isLoading() && !showable)
        return ModelViewState::Loading;
    if (showable)
        return ModelViewState::Content;
    if (m_error)
        return ModelViewState::Error;
    return loaded ? ModelViewState::Empty : ModelViewState::None;
}

void ModelViewController::showState(ModelViewState state) {
    if (state == m_state)
        return;
    auto protector = self();
    const ModelViewState old = m_state;
    // Stored before the hooks run, so a hook that reads viewState sees the new state.
    m_state = state;
    auto tell = [&](ModelViewState which, void (ModelViewController::*hook)(bool)) {
        if (old == which)
            (this->*hook)(false);
        if (state == which)
            (this->*hook)(true);
    };
    // The hooks run in this fixed order, not hide first: Loading to Content hides loading and then
    // shows the model, but Content to Loading shows loading before the model is hidden.
    tell(ModelViewState::Loading, &ModelViewController::showLoading);
    tell(ModelViewState::Content, &ModelViewController::showModel);
    tell(ModelViewState::Empty, &ModelViewController::showEmpty);
    tell(ModelViewState::Error, &ModelViewController::showError);
}

void ModelViewController::cancelLoad() {
    if (m_model && m_model->isLoading())
        m_model->cancel();
}

}  // namespace ui
