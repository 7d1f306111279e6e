#pragma once
// The two documents of a page screen: the page document (ZMPageModel) and, when the page names one with
// "_dataURL", its data document (ZMPageDataModel). Both load through the URL cache, fresh for their
// expiration age. A copy that does not read is removed from the cache, so the next attempt fetches a new one.

#include "shopping/home/ZMPageModels.h"

#include "platform/foundation/Value.h"
#include "platform/ui/URLRequestModel.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zm {

inline constexpr const char* kPageErrorDomain = "ZMPageError";
inline constexpr const char* kPageDataErrorDomain = "ZMPageDataError";
inline constexpr const char* kPageDataUpdatedErrorDomain = "ZMPageDataUpdatedError";
// Six hours.
inline constexpr double kDefaultPageExpirationAge = 21600;

class ZMPageModel : public ui::URLRequestModel {
public:
    friend struct ui::Access;
    static rt::Ref<ZMPageModel> create(std::string pageURL, double pageExpirationAge) {
        return ui::makeRef<ZMPageModel>(std::move(pageURL), pageExpirationAge);
    }

    const std::string& pageURL() const { return m_pageURL; }
    double pageExpirationAge() const { return m_pageExpirationAge; }
    // The last load was answered from the URL cache.
    bool loadedFromCache() const { return m_loadedFromCache; }
    // The built page; none while the data document is awaited or after a failure.
    const rt::Ref<ZMPage>& page() const { return m_page; }
    void setPage(rt::Ref<ZMPage> page) { m_page = std::move(page); }
    // The raw page document while its data is awaited.
    const fnd::Dictionary& pageContent() const { return m_pageContent; }
    void setPageContent(fnd::Dictionary content) { m_pageContent = std::move(content); }
    // Hands the content over, leaving none.
    fnd::Dictionary takePageContent() { return std::exchange(m_pageContent, fnd::Dictionary()); }
    // The document's "_dataURL"; empty for a page without data.
    const std::string& pageDataURL() const { return m_pageDataURL; }

    // Cancels a load in flight and loads with the policy.
    void load(ui::ModelCachePolicy cachePolicy, bool more) override;
    // Loaded longer ago than the expiration age.
    bool isOutdated() const override;

protected:
    ZMPageModel(std::string pageURL, double pageExpirationAge);
    std::optional<net::HttpRequest> requestForLoad(bool more) override;
    void requestDidFinishLoad(const net::HttpResponse& response) override;

private:
    std::string m_pageURL;
    double m_pageExpirationAge;
    bool m_loadedFromCache = false;
    rt::Ref<ZMPage> m_page;
    fnd::Dictionary m_pageContent;
    std::string m_pageDataURL;
};

class ZMPageDataModel : public ui::URLRequestModel {
public:
    friend struct ui::Access;
    static rt::Ref<ZMPageDataModel> create(std::string dataURL, double dataExpirationAge) {
        return ui::makeRef<ZMPageDataModel>(std::move(dataURL), dataExpirationAge);
    }

    const std::string& dataURL() const { return m_dataURL; }
    double dataExpirationAge() const { return m_dataExpirationAge; }
    // The decoded data document, of any JSON type.
    const fnd::Value& pageData() const { return m_pageData; }

    void load(ui::ModelCachePolicy cachePolicy, bool more) override;
    bool isOutdated() const override;

protected:
    ZMPageDataModel(std::string dataURL, double dataExpirationAge);
    std::optional<net::HttpRequest> requestForLoad(bool more) override;
    void requestDidFinishLoad(const net::HttpResponse& response) override;

private:
    std::string m_dataURL;
    double m_dataExpirationAge;
    fnd::Value m_pageData;
};

}  // namespace zm
