#pragma once
// Three services that need neither network nor account: copy a link or picture to the general pasteboard,
// open a link in the browser, save a picture to the photo album. They send at once, without sign-in,
// form or offline queue.

#include "sharing/PXWSharer.h"

namespace zm::sharing {

class PXWLocalSharer : public PXWSharer {
  public:
    friend struct ui::Access;
    bool shareRequiresInternetConnection() const override { return false; }
    bool requiresAuthentication() const override { return false; }
    bool shouldAutoShare() const override { return true; }

  protected:
    PXWLocalSharer() = default;
};

class PXWCopy : public PXWLocalSharer {
  public:
    friend struct ui::Access;
    static rt::Ref<PXWCopy> create() { return ui::makeRef<PXWCopy>(); }
    std::string sharerTitle() const override { return "拷贝"; }
    bool canShareURL() const override { return true; }
    bool canShareImage() const override { return true; }
    bool send() override;

  protected:
    PXWCopy() = default;
};

class PXWSafari : public PXWLocalSharer {
  public:
    friend struct ui::Access;
    static rt::Ref<PXWSafari> create() { return ui::makeRef<PXWSafari>(); }
    std::string sharerTitle() const override { return "safari中打开"; }
    bool canShareURL() const override { return true; }
    bool send() override;

  protected:
    PXWSafari() = default;
};

class PXWPhotoAlbum : public PXWLocalSharer {
  public:
    friend struct ui::Access;
    static rt::Ref<PXWPhotoAlbum> create() { return ui::makeRef<PXWPhotoAlbum>(); }
    std::string sharerTitle() const override { return "保存到相册"; }
    bool canShareImage() const override { return true; }
    bool send() override;

  protected:
    PXWPhotoAlbum() = default;
};

}  // namespace zm::sharing
