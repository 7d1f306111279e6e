#pragma once
// A controller bound to a model (Model.h): it makes its model on first use (createModel), loads it when
// the view first appears (and again when the model is outdated), and shows one state at a time:
// loading (nothing to show yet), content, empty (loaded, nothing to show) or error (the last load
// failed and nothing is shown). A reload keeps the content on screen while it runs. The controller
// hears its model as a delegate; when it goes away or leaves its parent mid-load, the load is cancelled.

#include "platform/ui/Model.h"
#include "platform/ui/ViewController.h"

#include <optional>

namespace ui {

enum class ModelViewState { None, Loading, Content, Empty, Error };

class ModelViewController : public ViewController, public ModelDelegate {
public:
    friend struct ui::Access;
    static Ref<ModelViewController> create() { return makeRef<ModelViewController>(); }
    ~ModelViewController() override;

    // The model, made by createModel on first use.
    const Ref<Model>& model();
    void setModel(Ref<Model> model);
    // Drops the model (cancelling its load); the next use makes a new one.
    void invalidateModel();

    ModelViewState viewState() const { return m_state; }
    // The error of the last load; none after a load that succeeded.
    const std::optional<ModelError>& modelError() const { return m_error; }
    bool isReloading() const;

    // Loads again from the network, keeping what is shown.
    void reload();
    // Reloads when the model is outdated.
    void reloadIfNeeded();
    // Loads when needed and brings the shown state up to date.
    void updateView();

    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // The views that showed the state are gone: the next appearance shows it again.
    void viewDidUnload() override;

    void modelDidStartLoad(Model&) override;
    void modelDidFinishLoad(Model&) override;
    void modelDidFailLoadWithError(Model&, const ModelError& error) override;
    void modelDidCancelLoad(Model&) override;

protected:
    ModelViewController() = default;

    // The model to bind: the base makes a loaded model with nothing in it.
    virtual Ref<Model> createModel();
    virtual bool shouldLoad() const;
    // Whether appearing reloads an outdated model (a form the user edits keeps its answer: no).
    virtual bool shouldReload() const { return true; }
    // Whether the loaded model has something to show (false: the empty state).
    virtual bool canShowModel() const { return true; }
    // After each finished load (firstTime: the first since the model was bound).
    virtual void didLoadModel(bool firstTime) { (void)firstTime; }
    // The shown state changed: each state's hook hears show or hide.
    virtual void showLoading(bool show) { (void)show; }
    virtual void showModel(bool show) { (void)show; }
    virtual void showEmpty(bool show) { (void)show; }
    virtual void showError(bool show) { (void)show; }

private:
    ModelViewState computeState();
    void showState(ModelViewState state);
    void cancelLoad();

    Ref<Model> m_model;
    std::optional<ModelError> m_error;
    ModelViewState m_state = ModelViewState::None;
    bool m_loadedOnce = false;
    bool m_appeared = false;
};

}  // namespace ui
