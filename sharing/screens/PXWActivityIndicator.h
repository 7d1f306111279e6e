#pragma once
// The kit's activity panel over the whole key window: a spinner or the "✓" in the middle and a line of
// text at the bottom. One panel at a time; it passes every touch through and is forgotten once it has
// faded out completely. While the keyboard is up it is centred in the part of the window above the keys.

#include "platform/ui/View.h"
#include "sharing/PXWShareUi.h"

#include <optional>
#include <string>

namespace ui {
class ActivityIndicatorView;
class Label;
}  // namespace ui

namespace zm::sharing {

class PXWActivityIndicator : public ui::View {
  public:
    friend struct ui::Access;
    static constexpr double kSide = 160;
    static constexpr double kShowDuration = 0.3;
    static constexpr double kPersistDuration = 0.1;
    static constexpr double kHideDuration = 0.4;
    static constexpr double kHideDelay = 0.6;
    static constexpr const char* kCompletedMark = "✓";

    // The panel, made on first use.
    static ui::Ref<PXWActivityIndicator> currentIndicator();
    // The panel while one exists (tests).
    static ui::Ref<PXWActivityIndicator> existingIndicator();
    // Takes the panel away at once (tests).
    static void resetForTesting();
    std::string className() const override { return "PXWActivityIndicator"; }

    void displayActivity(const std::string& text);
    void displayCompleted(const std::string& text);
    void show();
    void hide();
    void hideAfterDelay();
    void persist();
    // The fade-out ended: a fully transparent panel leaves the window and is forgotten.
    void hidden();
    void setCenterMessage(const std::string& text);
    void setSubMessage(const std::string& text);
    void showSpinner();
    // Turns the panel to the key window's orientation.
    void setProperRotation(bool animated = true);

    const ui::Ref<ui::Label>& centerMessageLabel() const { return m_centerMessageLabel; }
    const ui::Ref<ui::Label>& subMessageLabel() const { return m_subMessageLabel; }
    const ui::Ref<ui::ActivityIndicatorView>& spinner() const { return m_spinner; }

  protected:
    explicit PXWActivityIndicator(gfx::Rect frame);

  private:
    ui::Weak<PXWActivityIndicator> me() { return std::static_pointer_cast<PXWActivityIndicator>(shared_from_this()); }
    ui::Ref<ui::Label> makeLabel(gfx::Rect frame, double fontSize);
    void persistOrShow();
    // The panel moves with the keyboard, so that it stays centred in the part of the window above the keys.
    void followKeyboard();
    void placeAboveKeyboard(std::optional<gfx::Rect> keyboard);
    void removeCenterMessage();
    void removeSpinner();

    ui::Ref<ui::Label> m_centerMessageLabel;
    ui::Ref<ui::Label> m_subMessageLabel;
    ui::Ref<ui::ActivityIndicatorView> m_spinner;
};

// What the kit is given: the panel above.
class PXWActivityIndicatorPanel final : public PXWActivityPanel {
  public:
    void displayActivity(const std::string& text) override;
    void displayCompleted(const std::string& text) override;
    void hide() override;
    void hideAfterDelay() override;
};

}  // namespace zm::sharing
