#pragma once
// The supermarkets that sell a scanned product: its picture, name and supermarket price, the cheapest
// supermarket with a message naming it and how many sell it, the list of all of them, and a button to the
// separate scanner application.

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <string>

namespace zm {

class superMarketViewController : public ui::ViewController {
public:
    friend struct ui::Access;
    static ui::Ref<superMarketViewController> create();
    void loadView() override;
    void viewDidLoad() override;
    void onFennix(ui::Control& sender);

    std::string pic;
    std::string titleStr;
    std::string priceStr;
    std::string marketStr;
    std::string marketListStr;
    std::uint32_t count = 0;
    std::string productStr;

    const ui::Ref<ui::ImageView>& imageView() const { return m_imageView; }
    const ui::Ref<ui::Label>& titleLabel() const { return m_titleLabel; }
    const ui::Ref<ui::Label>& priceLabel() const { return m_priceLabel; }
    const ui::Ref<ui::Label>& marketLabel() const { return m_marketLabel; }
    const ui::Ref<ui::Label>& msgLabel() const { return m_msgLabel; }
    const ui::Ref<ui::View>& marketListView() const { return m_marketListView; }
    const ui::Ref<ui::Label>& marketListLabel() const { return m_marketListLabel; }
    const ui::Ref<ui::Button>& fennixButton() const { return m_fennixButton; }

protected:
    superMarketViewController() = default;

private:
    ui::Ref<ui::ImageView> m_imageView;
    ui::Ref<ui::Label> m_titleLabel;
    ui::Ref<ui::Label> m_priceLabel;
    ui::Ref<ui::Label> m_marketLabel;
    ui::Ref<ui::Label> m_msgLabel;
    ui::Ref<ui::View> m_marketListView;
    ui::Ref<ui::Label> m_marketListLabel;
    ui::Ref<ui::Button> m_fennixButton;
};

}  // namespace zm
