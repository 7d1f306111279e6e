#pragma once
// The upload of a chat picture or voice clip: a light request base beside the web request base. It adds
// no parameters of its own, reads no result object, logs nothing and cannot be cancelled; it sends the
// file as the multipart part "dataFile". Like the web requests it holds itself until its last callback.

#include "messaging/services/WebRequest.h"

namespace zm::msg {

// User-defaults key of an upload address that replaces the built-in one.
inline constexpr const char* kUserDefaultKeyMessengerUploadServerAddress = "kUserDefaultKeyMessengerUploadServerAddress";

class QXASIHTTPBaseRequest;

class QXDataRequestDelegate {
public:
    virtual ~QXDataRequestDelegate() = default;
    virtual void requestDidStartLoad(QXASIHTTPBaseRequest&) {}
    virtual void requestDidFinishLoad(QXASIHTTPBaseRequest&) {}
    virtual void requestDidFailLoadWithError(QXASIHTTPBaseRequest&, const fnd::Error&) {}
};

class QXASIHTTPBaseRequest : public std::enable_shared_from_this<QXASIHTTPBaseRequest> {
public:
    virtual ~QXASIHTTPBaseRequest();
    QXASIHTTPBaseRequest(const QXASIHTTPBaseRequest&) = delete;
    QXASIHTTPBaseRequest& operator=(const QXASIHTTPBaseRequest&) = delete;

    // A request of class R, already sent; the cancel subject is not used.
    template <class R>
    static rt::Ref<R> requestWithDelegate(rt::Ref<QXDataRequestDelegate> delegate, fnd::Dictionary parameters,
                                         std::string urlParam = {}, std::string cancelSubject = {}) {
        (void)cancelSubject;
        auto request = std::make_shared<R>();
        request->m_delegate = std::move(delegate);
        request->m_strUrlParam = std::move(urlParam);
        request->doRequestWithParams(std::move(parameters));
        return request;
    }

    const fnd::Dictionary& requestParam() const { return m_requestParam; }
    const fnd::Dictionary& resultDic() const { return m_resultDic; }
    const std::string& resultString() const { return m_resultString; }
    const std::optional<net::HttpRequest>& request() const { return m_request; }

    virtual std::string getRequestUrl() const { return {}; }
    virtual int getRequestMethod() const { return kRequestMethodGet; }
    fnd::Dictionary getStaticParams() const { return {}; }
    fnd::TextEncoding getResponseEncoding() const { return fnd::TextEncoding::Utf8; }
    // As the web requests' value encoding, in GB18030.
    static std::string encodeURL(const fnd::Value& value) {
        return encodeRequestValue(value, fnd::TextEncoding::GB18030);
    }
    net::HttpRequest generateRequestWithUrl(const std::string& url, const fnd::Dictionary& parameters) const;
    void doRequestWithParams(fnd::Dictionary parameters);
    bool handleResultString(std::string_view text);
    virtual void processResult() {}
    // The answer's top-level "code" is 200.
    bool isSuccess() const;

protected:
    QXASIHTTPBaseRequest() = default;

private:
    void requestFinished(const net::HttpResponse& response);
    void requestFailed(const fnd::Error& error);

    rt::Ref<QXASIHTTPBaseRequest> m_self;
    rt::Ref<QXDataRequestDelegate> m_delegate;
    std::optional<net::HttpRequest> m_request;
    std::string m_resultString;
    fnd::Dictionary m_resultDic;
    std::string m_strUrlParam;
    fnd::Dictionary m_requestParam;
};

class PostImageDataRequest final : public QXASIHTTPBaseRequest {
public:
    // The stored upload address, else the built-in one ("messaging.uploadUrl").
    std::string getRequestUrl() const override;
    int getRequestMethod() const override { return kRequestMethodPost; }
};

}  // namespace zm::msg
