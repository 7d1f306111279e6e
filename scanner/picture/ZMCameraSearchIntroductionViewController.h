#pragma once
// A page of text under a title: the book page's author and content introductions. Set myTitle and
// myIntroduce, then push it; its back arrow pops it.

#include "platform/ui/ViewController.h"

#include <string>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class ZMCameraSearchIntroductionViewController : public ui::ViewController {
public:
    friend struct ui::Access;
    static ui::Ref<ZMCameraSearchIntroductionViewController> create() {
        return ui::makeRef<ZMCameraSearchIntroductionViewController>();
    }
    static void describeClass(rt::ClassDescription<ZMCameraSearchIntroductionViewController>&) {}

    const std::string& myTitle() const { return m_myTitle; }
    void setMyTitle(std::string title) { m_myTitle = std::move(title); }
    const std::string& myIntroduce() const { return m_myIntroduce; }
    void setMyIntroduce(std::string text) { m_myIntroduce = std::move(text); }

    void viewDidLoad() override;

protected:
    ZMCameraSearchIntroductionViewController() = default;

private:
    std::string m_myTitle;
    std::string m_myIntroduce;
};

}  // namespace zm
