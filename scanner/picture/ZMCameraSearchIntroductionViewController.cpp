/*
 * Fills a read-only text page from the title and text set beforehand.
 */
#include "scanner/picture/ZMCameraSearchIntroductionViewController.h"

#include "scanner/picture/CameraSearchCategories.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextView.h"

namespace zm {

void ZMCameraSearchIntroductionViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // Title and text are read once, here; setting them after the view has loaded does not change
    // what is shown.
    setTitle(m_myTitle);
    // Weak, because the screen's own navigation item holds this action.
    ui::Weak<ViewController> weak = self();
    navigationItem()->setLeftBarButtonItem(pictureSearchBackItem([weak] {
        if (auto screen = weak.lock(); screen && screen->navigationController())
            screen->navigationController()->popViewControllerAnimated(true);
    }));
    auto text = ui::TextView::create({0, 0, 320, 406});
    text->setEditable(false);
    text->setBackgroundColor(gfx::Color::whiteColor());
    text->setTextColor(gfx::Color::black());
    text->setFont(gfx::Font::systemFont(18));
    text->setText(m_myIntroduce);
    view()->addSubview(text);
}

}  // namespace zm
