/*
 * Builds a paged emoticon keyboard and carries a touch from a single face up to the keyboard's
 * owner. registerInterfaceFiles() stores the factories for the pages and the bar, and build()
 * loads both, so registration has to come before create(). A touch goes from a FaceItemButton to
 * its FaceItemView page and on to FaceKeyboardView, which moves the preview and, on release, hands
 * the face's title to m_kDelegate. Bar taps reach the same delegate through onReturnAction(). The
 * links upward are weak because the views above hold the ones below, and a report whose delegate
 * is gone is dropped.
 */
#include "messaging/chat/FaceKeyboardView.h"

#include "messaging/chat/EmoticonFactory.h"

#include "platform/ui/Animation.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

namespace zm::msg {
namespace {

constexpr int kPages = 3;
constexpr int kColumns = 7;
constexpr int kRows = 3;
constexpr double kFaceSide = 44;

}  // namespace

// --- a face ---

FaceItemButton::FaceItemButton(gfx::Rect frame) : ui::Button(frame) {}

ui::Ref<FaceItemButton> FaceItemButton::create(gfx::Rect frame) {
    auto button = ui::makeRef<FaceItemButton>(frame);
    button->setUp(ui::ButtonType::Custom);
    return button;
}

gfx::Point FaceItemButton::inWindow(const std::vector<ui::Touch>& touches) const {
    // The first touch alone decides the point, so a second finger does not move the preview. With
    // no touches the button's centre stands in, converted with a null view so that it is in window
    // coordinates like a real touch.
    return touches.empty() ? convertPointToView(bounds().center(), nullptr) : touches.front().locationInWindow;
}

void FaceItemButton::touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event& event) {
    // The base class goes first, here and in the two overrides below, so the button's own touch
    // handling has run before the delegate hears of the touch.
    ui::Button::touchesBegan(touches, event);
    if (auto delegate = m_delegate.lock())
        delegate->onPresses(*this, inWindow(touches));
}

void FaceItemButton::touchesMoved(const std::vector<ui::Touch>& touches, const ui::Event& event) {
    ui::Button::touchesMoved(touches, event);
    if (auto delegate = m_delegate.lock())
        delegate->onDrag(*this, inWindow(touches));
}

void FaceItemButton::touchesEnded(const std::vector<ui::Touch>& touches, const ui::Event& event) {
    ui::Button::touchesEnded(touches, event);
    if (auto delegate = m_delegate.lock())
        delegate->onRelease(*this, inWindow(touches));
}

// The selfOn methods send the same reports as the touch overrides but leave ui::Button's touch
// handling alone; the empty touch list makes inWindow() answer with the centre.
void FaceItemButton::selfOnPress() {
    if (auto delegate = m_delegate.lock())
        delegate->onPresses(*this, inWindow({}));
}

void FaceItemButton::selfOnDrag() {
    if (auto delegate = m_delegate.lock())
        delegate->onDrag(*this, inWindow({}));
}

void FaceItemButton::selfOnRelease() {
    if (auto delegate = m_delegate.lock())
        delegate->onRelease(*this, inWindow({}));
}

void FaceItemButton::selfOnReleaseOutSide() {
    if (auto delegate = m_delegate.lock())
        delegate->onReleaseOutSide(*this, inWindow({}));
}

// --- a page ---

FaceItemView::FaceItemView(gfx::Rect frame) : ui::View(frame) {}

ui::Ref<FaceItemView> FaceItemView::create(gfx::Rect frame) {
    auto page = ui::makeRef<FaceItemView>(frame);
    page->m_bgImageView = ui::ImageView::create(page->bounds());
    // The background is added before the faces so that it lies beneath them; the clear colour of
    // the faces' view lets it show through.
    page->addSubview(page->m_bgImageView);
    page->m_faceItemsView = ui::View::create(page->bounds());
    page->m_faceItemsView->setBackgroundColor(gfx::Color::clear());
    page->addSubview(page->m_faceItemsView);
    return page;
}

void FaceItemView::awakeFromFile() {
    m_bgImageView->setImage(gfx::Image::imageNamed("faceKeyboard_bg"));
    // The faces get a weak pointer because the page already holds them through m_faceItemsView; a
    // strong one would keep both alive for good.
    const auto self = ui::Weak<FaceItemButtonDelegate>(std::static_pointer_cast<FaceItemView>(shared_from_this()));
    // This walks the faces present at the time of the call, so it has to run after they are added.
    // A face added later has no delegate and reports to nobody until it is given one.
    for (const auto& view : m_faceItemsView->subviews())
        if (auto face = std::dynamic_pointer_cast<FaceItemButton>(view))
            face->setDelegate(self);
}

void FaceItemView::onPresses(FaceItemButton& button, gfx::Point inWindow) {
    if (auto delegate = m_delegate.lock())
        delegate->onPresses(button, inWindow);
}

void FaceItemView::onDrag(FaceItemButton& button, gfx::Point inWindow) {
    if (auto delegate = m_delegate.lock())
        delegate->onDrag(button, inWindow);
}

void FaceItemView::onRelease(FaceItemButton& button, gfx::Point inWindow) {
    if (auto delegate = m_delegate.lock())
        delegate->onRelease(button, inWindow);
}

void FaceItemView::onReleaseOutSide(FaceItemButton& button, gfx::Point inWindow) {
    if (auto delegate = m_delegate.lock())
        delegate->onReleaseOutSide(button, inWindow);
}

// --- the bar ---

FaceKeyboardButtonBgView::FaceKeyboardButtonBgView() : ui::View({0, 0, 320, kHeight}) {}

ui::Ref<FaceKeyboardButtonBgView> FaceKeyboardButtonBgView::create() {
    auto bar = ui::makeRef<FaceKeyboardButtonBgView>();
    bar->m_backgroundView = ui::ImageView::create(bar->bounds());
    bar->m_backgroundView->setImage(gfx::Image::imageNamed("faceKeyboard_buttonbar"));
    bar->addSubview(bar->m_backgroundView);
    // The bar holds its buttons and they hold their actions, so an action with a strong pointer to
    // the bar would close an ownership cycle.
    const auto weak = ui::Weak<FaceKeyboardButtonBgView>(bar);
    const auto button = [&](gfx::Rect frame, const char* picture, const char* title,
                            void (FaceKeyboardButtonBgView::*action)()) {
        auto made = ui::Button::buttonWithType(ui::ButtonType::Custom);
        made->setFrame(frame);
        made->setBackgroundImage(gfx::Image::imageNamed(picture));
        made->setTitle(title);
        made->setTitleColor(gfx::Color::whiteColor());
        made->titleLabel()->setFont(gfx::Font::boldSystemFont(14));
        // The weak pointer and the method pointer are copied, since the action outlives this call;
        // the helper itself captures by reference and is used only inside create().
        made->addAction([weak, action](ui::Control&) {
            if (auto self = weak.lock())
                ((*self).*action)();
        }, ui::ControlEventTouchUpInside);
        bar->addSubview(made);
        return made;
    };
    // Both buttons sit 4 from the top and, being 29 high in a bar of 37, 4 from the bottom. Send
    // ends at 254 + 60 = 314, which leaves 6 on the right to match the 6 left of cancel.
    bar->m_cancleButton = button({6, 4, 60, 29}, "faceKeyboard_cancel", "取消", &FaceKeyboardButtonBgView::cancleButtonAction);
    bar->m_sendButton = button({254, 4, 60, 29}, "faceKeyboard_send", "发送", &FaceKeyboardButtonBgView::sendButtonAction);
    return bar;
}

// Both actions make the same delegate call and differ just in the button passed, so the receiver
// tells send from cancel by comparing it with sendButton() and cancleButton().
void FaceKeyboardButtonBgView::sendButtonAction() {
    if (auto delegate = m_delegate.lock())
        delegate->onReturnAction(*m_sendButton);
}

void FaceKeyboardButtonBgView::cancleButtonAction() {
    if (auto delegate = m_delegate.lock())
        delegate->onReturnAction(*m_cancleButton);
}

// --- the keyboard ---

void FaceKeyboardView::registerInterfaceFiles() {
    ui::InterfaceFile::registerFactory(kPagesFile, [](rt::Object*) {
        ui::InterfaceObjects objects;
        const auto emoticons = EmoticonFactory::shareEmoticonsInfoWithType(EmoticonFactory::Static);
        // What the faces leave free is shared evenly between the gaps, outer edges included: (320
        // - 7 * 44) / 8 = 1.5 across and (163 - 3 * 44) / 4 = 7.75 down.
        const double gapX = (kKeyboardWidth - kColumns * kFaceSide) / (kColumns + 1);
        const double gapY = (kKeyboardHeight - kRows * kFaceSide) / (kRows + 1);
        // Counts on across the pages, so page 1 starts with emoticon 21 and page 2 with 42.
        std::size_t next = 0;
        for (int page = 0; page < kPages; ++page) {
            auto view = FaceItemView::create({0, 0, kKeyboardWidth, kKeyboardHeight});
            // A page ends when its 21 slots are full or the emoticons run out. Emoticons past the
            // 63rd get no face, while a short or missing list still yields three pages, some of
            // them partly or wholly empty.
            for (int slot = 0; slot < kColumns * kRows && emoticons && next < emoticons->size(); ++slot, ++next) {
                const Emoticon& emoticon = (*emoticons)[next];
                // Slots fill row by row. Slot 8 is column 1 of row 1, so its corner is at x = 1.5
                // + 45.5 = 47 and y = 7.75 + 51.75 = 59.5.
                auto face = FaceItemButton::create({gapX + (slot % kColumns) * (kFaceSide + gapX),
                                                    gapY + (slot / kColumns) * (kFaceSide + gapY), kFaceSide, kFaceSide});
                face->setImage(EmoticonFactory::getEmoticonImage(emoticon.fileName, EmoticonFactory::Static));
                face->setTitle(emoticon.emoticon);
                // The picture alone shows; the title is what the face types.
                face->setTitleColor(gfx::Color::clear());
                view->faceItemsView()->addSubview(face);
            }
            // Called only once the page has its faces, because it sets the delegate on those it
            // finds.
            view->awakeFromFile();
            objects.views.push_back(view);
        }
        return objects;
    });
    ui::InterfaceFile::registerFactory(kBarFile, [](rt::Object*) {
        ui::InterfaceObjects objects;
        objects.views.push_back(FaceKeyboardButtonBgView::create());
        return objects;
    });
}

FaceKeyboardView::FaceKeyboardView() : ui::View({0, 0, kKeyboardWidth, kKeyboardHeight}) {}

ui::Ref<FaceKeyboardView> FaceKeyboardView::create() {
    auto keyboard = ui::makeRef<FaceKeyboardView>();
    // Kept out of the constructor because build() calls shared_from_this(), which needs an object
    // already owned by a shared pointer.
    keyboard->build();
    return keyboard;
}

void FaceKeyboardView::build() {
    const auto self = std::static_pointer_cast<FaceKeyboardView>(shared_from_this());
    if (auto bar = ui::InterfaceFile::load(kBarFile, this)) {
        if (auto view = bar->first<FaceKeyboardButtonBgView>()) {
            m_buttonBar = view;
            m_buttonBar->setDelegate(ui::Weak<FaceKeyboardDelegate>(self));
            m_buttonBarHeight = m_buttonBar->bounds().height();
            // The frame grows before the bar is placed, as the next line reads the new bounds.
            // With a bar of 37 the height is 200 and the bar's centre is at 181.5, so it covers
            // 163 to 200, just under the pages. If no bar loads, the height stays 163.
            setFrame({0, 0, kKeyboardWidth, kKeyboardHeight + m_buttonBarHeight});
            m_buttonBar->setCenter({bounds().width() / 2, bounds().height() - m_buttonBarHeight / 2});
            addSubview(m_buttonBar);
        }
    }
    m_scrollView = ui::ScrollView::create({0, 0, kKeyboardWidth, kKeyboardHeight});
    m_scrollView->setAutoresizingMask(ui::AutoresizingFlexibleHeight);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setScrollsToTop(false);
    m_scrollView->setBounces(false);
    addSubview(m_scrollView);
    if (auto pages = ui::InterfaceFile::load(kPagesFile, this)) {
        for (const auto& view : pages->views) {
            if (auto page = std::dynamic_pointer_cast<FaceItemView>(view))
                page->setDelegate(ui::Weak<FaceItemButtonDelegate>(self));
            // Pages are stacked downwards, with m_pageCount as the index of the one being placed:
            // the centres are at 81.5, 244.5 and 407.5. It must be raised after this line, and the
            // content height below relies on its final value, 3 * 163 = 489.
            view->setCenter({kKeyboardWidth / 2, kKeyboardHeight / 2 + kKeyboardHeight * m_pageCount});
            m_scrollView->addSubview(view);
            ++m_pageCount;
        }
    }
    m_scrollView->setContentSize({kKeyboardWidth, kKeyboardHeight * m_pageCount});
    m_previewView = ui::ImageView::create();
    m_previewView->setImage(gfx::Image::imageNamed("facekeyboard_icon"));
    if (const auto& picture = m_previewView->image())
        m_previewView->setFrame({0, 0, picture->size().width, picture->size().height});
    m_previewView->setHidden(true);
    // The preview lies over the faces, so it must not take touches meant for them.
    m_previewView->setUserInteractionEnabled(false);
    addSubview(m_previewView);
}

// Works on the input remembered in m_input, so showKeyBoard() sets that first. Nothing happens if
// the input is gone or is neither a TextField nor a TextView; null takes this keyboard away again.
void FaceKeyboardView::setInputView(const ui::Ref<ui::View>& view) {
    auto input = m_input.lock();
    if (auto field = std::dynamic_pointer_cast<ui::TextField>(input))
        field->setInputView(view);
    else if (auto area = std::dynamic_pointer_cast<ui::TextView>(input))
        area->setInputView(view);
}

void FaceKeyboardView::showKeyBoard(const ui::Ref<ui::View>& input) {
    m_input = input;
    // Set before the input gains focus, so that this keyboard is already its input view when it
    // becomes first responder. A null input, or one that refuses focus, ends the method before the
    // preview is moved.
    setInputView(shared_from_this());
    if (!input || (!input->isFirstResponder() && !input->becomeFirstResponder()))
        return;
    ui::Keyboard::reloadInputViews();
    // The preview floats over the whole keyboard window.
    if (auto window = ui::Keyboard::window())
        window->addSubview(m_previewView);
}

void FaceKeyboardView::reKeyBoard() {
    setInputView(nullptr);
    // Takes the preview back from the keyboard window, where showKeyBoard() put it, and hides it
    // in case a face is still pressed. The input keeps its focus here, unlike in hideKeyBoard().
    addSubview(m_previewView);
    m_previewView->setHidden(true);
    ui::Keyboard::reloadInputViews();
}

void FaceKeyboardView::hideKeyBoard() {
    // Cleared before the input resigns, so that it does not come back with the faces the next time
    // it gains focus.
    setInputView(nullptr);
    addSubview(m_previewView);
    m_previewView->setHidden(true);
    if (auto input = m_input.lock())
        (void)input->resignFirstResponder();
}

void FaceKeyboardView::placePreview(gfx::Point inWindow, double lift) {
    // The preview's superview may be the keyboard window or this view, so the window point is
    // converted to whichever holds it now. The lift keeps the preview clear of the finger: with
    // 44, a finger at y = 100 puts its centre at 56.
    const ui::View* host = m_previewView->superview().get();
    const gfx::Point at = host ? host->convertPointFromView(inWindow, nullptr) : inWindow;
    m_previewView->setCenter({at.x, at.y - lift});
}

void FaceKeyboardView::onPresses(FaceItemButton& button, gfx::Point inWindow) {
    // onRelease() fades the preview to 0 without hiding it, so a new press has to restore the
    // alpha as well as show it.
    m_previewView->setAlpha(1);
    m_previewView->setHidden(false);
    placePreview(inWindow, button.bounds().height());
    if (m_previewImageView)
        m_previewImageView->removeFromSuperview();
    m_previewImageView = ui::ImageView::create();
    m_previewImageView->setImage(button.currentImage());
    m_previewImageView->setFrame({0, 0, kFaceSide / 2, kFaceSide / 2});
    m_previewView->addSubview(m_previewImageView);
    m_previewStartBounds = m_previewView->bounds();
    // Recorded while the picture has its normal size of 22 by 22, before it shrinks to 10 by 10.
    // The animation grows it to 33, and scaleKeyboardIcon() then settles it at 26.4, both worked
    // out from this size.
    m_innerStartBounds = m_previewImageView->bounds();
    m_previewImageView->setBounds({0, 0, 10, 10});
    m_previewImageView->setCenter({m_previewStartBounds.width() / 2 - 2, m_previewStartBounds.height() / 2 - 2});
    // The completion runs later and the keyboard may be gone by then, hence the weak pointer.
    const auto weak = ui::Weak<FaceKeyboardView>(std::static_pointer_cast<FaceKeyboardView>(shared_from_this()));
    const gfx::Rect start = m_innerStartBounds;
    ui::Animation::animateWithDuration(0.2, [inner = m_previewImageView, start] {
        inner->setBounds({0, 0, start.width() * 1.5, start.height() * 1.5});
    }, [weak](bool) {
        if (auto keyboard = weak.lock())
            keyboard->scaleKeyboardIcon();
    });
}

void FaceKeyboardView::scaleKeyboardIcon() {
    if (m_previewImageView)
        m_previewImageView->setBounds({0, 0, m_innerStartBounds.width() * 1.2, m_innerStartBounds.height() * 1.2});
}

void FaceKeyboardView::onDrag(FaceItemButton& button, gfx::Point inWindow) {
    placePreview(inWindow, button.bounds().height());
}

void FaceKeyboardView::onRelease(FaceItemButton& button, gfx::Point inWindow) {
    placePreview(inWindow, button.bounds().height());
    const double lift = button.bounds().height();
    ui::Animation::animateWithDuration(0.2, [this, inWindow, lift] {
        m_previewView->setAlpha(0);
        // The preview rises by another face height while it fades: from 44 above the finger to 88.
        placePreview(inWindow, 2 * lift);
    });
    if (auto delegate = m_kDelegate.lock())
        delegate->onReturnKeyboardInput(button.titleForState(ui::ControlStateNormal));
}

// Hides the preview at once and passes no text on, so the press is abandoned.
void FaceKeyboardView::onReleaseOutSide(FaceItemButton&, gfx::Point) { m_previewView->setHidden(true); }

void FaceKeyboardView::onReturnKeyboardInput(const std::string& text) {
    if (auto delegate = m_kDelegate.lock())
        delegate->onReturnKeyboardInput(text);
}

void FaceKeyboardView::onReturnAction(ui::Button& button) {
    if (auto delegate = m_kDelegate.lock())
        delegate->onReturnAction(button);
}

}  // namespace zm::msg
