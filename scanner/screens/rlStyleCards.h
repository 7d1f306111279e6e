#pragma once
// The result cards built from data: text, link, item, shop and the error card ("no exact result").

#include "scanner/lookups/ScanLookups.h"
#include "scanner/screens/rlBaseFloatViewController.h"

#include "platform/ui/Control.h"

#include <optional>
#include <string>

namespace zm {

// A new card of the kind (the price card is made by the scanner), styled CardStyle1 with rounded
// corners that do not clip.
ui::Ref<rlStyleViewController> makeScanCard(ScanCardKind kind);

// Text card: the scanned text, copyable.
class rlStyleViewController10 : public rlStyleViewController {
public:
    friend struct ui::Access;
    static ui::Ref<rlStyleViewController10> create() { return ui::makeRef<rlStyleViewController10>(); }
    void loadView() override;
    // A new dictionary sets the text from "content".
    void setDataDict(fnd::Value dataDict) override;
    void updateData() override;
    // Puts the text on the pasteboard and says "内容已复制"; nothing for no text.
    void onCopy(ui::Control& sender);
    const std::string& description() const { return m_description; }
    void setDescription(std::string text) { m_description = std::move(text); }

protected:
    rlStyleViewController10() = default;

private:
    std::string m_description;
};

// Link card: a page's title, the link and its picture.
class rlStyleViewController12 : public rlStyleViewController {
public:
    friend struct ui::Access;
    static ui::Ref<rlStyleViewController12> create() { return ui::makeRef<rlStyleViewController12>(); }
    void loadView() override;
    void setDataDict(fnd::Value dataDict) override;
    void updateData() override;
    void errorHost(const std::string& host) override { m_host = host; }
    void onClick(ui::Control*) {}
    void onDetail() override { onClick(nullptr); }
    const std::string& title() const { return m_title; }
    const std::string& host() const { return m_host; }
    const std::string& description() const { return m_description; }
    const std::string& icon() const { return m_icon; }

protected:
    rlStyleViewController12() = default;

private:
    std::string m_title;
    std::string m_host;
    std::string m_description;
    std::string m_icon;
};

// Item card: title, reference price and picture.
class rlStyleViewController13 : public rlStyleViewController {
public:
    friend struct ui::Access;
    static ui::Ref<rlStyleViewController13> create() { return ui::makeRef<rlStyleViewController13>(); }
    void loadView() override;
    void setDataDict(fnd::Value dataDict) override;
    void updateData() override;
    void onDetail() override {}
    void onLike() {}
    const std::string& price() const { return m_price; }
    const std::string& seller() const { return m_seller; }
    const std::string& url() const { return m_url; }
    const std::string& purchase() const { return m_purchase; }
    const std::string& nid() const { return m_nid; }

protected:
    rlStyleViewController13() = default;

private:
    std::string m_price;
    std::string m_seller;
    std::string m_url;
    std::string m_purchase;
    std::string m_nid;
};

// Shop card: the shop's title and picture.
class rlStyleViewController14 : public rlStyleViewController {
public:
    friend struct ui::Access;
    static ui::Ref<rlStyleViewController14> create() { return ui::makeRef<rlStyleViewController14>(); }
    void loadView() override;
    void setDataDict(fnd::Value dataDict) override;
    void updateData() override;
    const std::string& description() const { return m_description; }
    const std::optional<std::string>& iconUrl() const { return m_iconUrl; }

protected:
    rlStyleViewController14() = default;

private:
    std::string m_description;
    std::optional<std::string> m_iconUrl;
};

// Error card: a message only; shown and dismissed, never recorded.
class rlBarcodeErrorViewController : public rlStyleViewController {
public:
    friend struct ui::Access;
    static ui::Ref<rlBarcodeErrorViewController> create() { return ui::makeRef<rlBarcodeErrorViewController>(); }
    void loadView() override;
    // "description" of the dictionary becomes the message.
    void setDataDict(fnd::Value dataDict) override;
    void updateData() override;
    const std::string& description() const { return m_description; }
    void setDescription(std::string text) { m_description = std::move(text); }

protected:
    rlBarcodeErrorViewController() = default;

private:
    std::string m_description;
};

}  // namespace zm
