#pragma once
// Turns a short code ("T12-345678") into a screen: the open-platform call "zumaro.zumcode.get" answers
// what the code stands for (an item, a shop or a link); the delegate hears the controller, or none.

#include "platform/runtime/Object.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class RYXRequest;

class ZumcodeConvertDelegate {
public:
    virtual ~ZumcodeConvertDelegate() = default;
    virtual void zumcodeConvertedToController(const ui::Ref<ui::ViewController>& controller) = 0;
};

class ZumcodeConvertUtility : public rt::Object {
public:
    static constexpr const char* kZumcodeApi = "zumaro.zumcode.get";

    // The code trimmed of white space and line ends and upper-cased; nine characters get "-" after the
    // third.
    static rt::Ref<ZumcodeConvertUtility> utilityWithZumcode(const std::string& code);
    static rt::Ref<ZumcodeConvertUtility> create() { return std::make_shared<ZumcodeConvertUtility>(); }
    void initWithZumcode(const std::string& code);

    const std::string& zumcode() const { return m_zumcode; }
    void setDelegate(std::weak_ptr<ZumcodeConvertDelegate> delegate) { m_delegate = std::move(delegate); }

    // "T", two digits, "-", six digits.
    bool isValidZumcodeFormat() const;
    // Sends the look-up; false (and nothing sent) for an invalid code.
    bool convertToController();

    void zumcodeRequestSuccess(rt::Ref<RYXRequest> request);
    void zmRequestFailed(rt::Ref<RYXRequest> request);
    // What a shop code stands for is not settled: nothing is opened for it.
    void shopInfoRequestSuccess(rt::Ref<RYXRequest> request);
    // Tells the delegate on the main thread.
    void responseToDelegate(const ui::Ref<ui::ViewController>& controller);

    static void describeClass(rt::ClassDescription<ZumcodeConvertUtility>& d);

private:
    std::string m_zumcode;
    std::weak_ptr<ZumcodeConvertDelegate> m_delegate;
};

}  // namespace zm
