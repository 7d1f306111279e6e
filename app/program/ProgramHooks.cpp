#include "app/program/ProgramHooks.h"

#include "app/AppHooks.h"
#include "shell/common/SmallLabelsAndButtons.h"
#include "shopping/checkout/cart/ZMCartBagRequests.h"
#include "shopping/search/ShoppingShell.h"

#include <vector>

namespace zm::app {

namespace {

// The cart count from the cart module's quantity model: one model, created on first use; each answer
// goes to the callers waiting for it.
class CartBagCount : public CartCountSource, public ui::ModelDelegate, public std::enable_shared_from_this<CartBagCount> {
public:
    void queryCartCount(std::function<void(std::uint32_t)> done) override {
        if (!m_model) {
            m_model = ZMCartBagQueryQuantityModel::create();
            m_model->addDelegate(shared_from_this());
        }
        m_waiting.push_back(std::move(done));
        m_model->queryCartBagQuantity();
    }
    void modelDidFinishLoad(ui::Model& model) override {
        auto* quantity = dynamic_cast<ZMCartBagQueryQuantityModel*>(&model);
        if (!quantity)
            return;
        auto waiting = std::move(m_waiting);
        m_waiting.clear();
        for (const auto& done : waiting)
            done(quantity->validItemCount());
    }
    void modelDidFailLoadWithError(ui::Model&, const ui::ModelError&) override { m_waiting.clear(); }

private:
    rt::Ref<ZMCartBagQueryQuantityModel> m_model;
    std::vector<std::function<void(std::uint32_t)>> m_waiting;
};

// High-density pictures as the shell's environment helper decides (screen, Wi-Fi or the preference).
class ProgramShoppingShell : public ShoppingShell {
public:
    bool isShowRetinaImage() const override { return AppExecEnvHelper::isShowRetinaImage(); }
};

}  // namespace

void installProgramHooks() {
    appHooks().cartCount = std::make_shared<CartBagCount>();
    ShoppingShell::install(std::make_shared<ProgramShoppingShell>());
}

}  // namespace zm::app
