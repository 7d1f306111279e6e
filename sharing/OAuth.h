#pragma once
// OAuth 1.0 request signing (HMAC-SHA1) as the social services expect it, with this kit's own choices:
// a service flag ("sina", "tencent", "other") switching per-service behaviour, the verifier of the running
// sign-in carried by the access-token request, the signature in the query for "tencent" (whose nonce is
// 32 characters), a fixed 10-second time-out, and parameters sorted as whole name=value texts.
//
// OAMutableURLRequest signs itself once (prepare) before it is sent; the two fetchers send a request and
// hand back a service ticket: the asynchronous one on the main loop, the synchronous one on the calling
// thread (for worker threads: it blocks until the answer is in).

#include "platform/foundation/Result.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zm::sharing {

inline constexpr double kOAuthRequestTimeout = 10.0;
inline constexpr const char* kOAuthQueueName = "PXW";
inline constexpr const char* kServiceFlagSina = "sina";
inline constexpr const char* kServiceFlagTencent = "tencent";
inline constexpr const char* kServiceFlagOther = "other";

// The UTF-8 bytes with everything outside letters, digits and "-._~" written as %XX (URLEncodedString).
std::string URLEncodedString(std::string_view text);
// Percent escapes removed; the text as given when it holds a bad escape (URLDecodedString).
std::string URLDecodedString(std::string_view text);
// The URL text up to its first "?".
std::string URLStringWithoutQuery(std::string_view url);

struct OAConsumer {
    std::string key;
    std::string secret;
};

struct OAToken {
    std::string key;
    std::string secret;
    std::string sessionHandle;

    // A token answer: "oauth_token", "oauth_token_secret" and "oauth_session_handle" of a form-encoded
    // body, unescaped; other names are ignored.
    static OAToken fromHTTPResponseBody(std::string_view body);

    // The token kept in the default keychain under the application name and the provider's name
    // (service "<app>::OAuth::<provider>", accounts "key", "secret" and "sessionHandle").
    static std::optional<OAToken> initWithKeychainUsingAppNameServiceProviderName(const std::string& appName,
                                                                                const std::string& provider);
    fnd::Status storeInDefaultKeychainWithAppNameServiceProviderName(const std::string& appName,
                                                                    const std::string& provider) const;
};

struct OARequestParameter {
    std::string name;
    std::string value;

    std::string URLEncodedName() const { return URLEncodedString(name); }
    std::string URLEncodedValue() const { return URLEncodedString(value); }
    std::string URLEncodedNameValuePair() const { return URLEncodedName() + "=" + URLEncodedValue(); }
    // Name and value as they are ("name=value"): never logged for secret parameters.
    std::string description() const { return name + "=" + value; }
};

// Splits "a=1&b=2" at "&" and the first "=", removing percent escapes.
std::vector<OARequestParameter> parametersFromEncodedText(std::string_view text);

class OASignatureProviding {
  public:
    virtual ~OASignatureProviding() = default;
    virtual std::string name() const = 0;
    virtual std::string signClearTextWithSecret(std::string_view text, std::string_view secret) const = 0;
};

// HMAC-SHA1 of the text under the secret, in padded Base64 (28 characters).
class OAHMAC_SHA1SignatureProvider final : public OASignatureProviding {
  public:
    std::string name() const override { return "HMAC-SHA1"; }
    std::string signClearTextWithSecret(std::string_view text, std::string_view secret) const override;
};

class OAPlaintextSignatureProvider final : public OASignatureProviding {
  public:
    std::string name() const override { return "PLAINTEXT"; }
    std::string signClearTextWithSecret(std::string_view, std::string_view secret) const override {
        return std::string(secret);
    }
};

// How a request is set up beyond consumer and token: a given nonce and timestamp (generated when none),
// the service flag, and whether it is a first loading (no verifier sent; the request-token step and the
// API calls).
struct OARequestSetup {
    std::optional<std::string> nonce;
    std::optional<std::string> timestamp;
    std::string serviceFlag;
    bool firstLoading = false;
};

class OAMutableURLRequest {
  public:
    // A missing token is an empty one, a missing provider HMAC-SHA1; the time-out is 10 seconds.
    OAMutableURLRequest(std::string url, OAConsumer consumer, std::optional<OAToken> token = std::nullopt,
                        std::string realm = {}, std::shared_ptr<const OASignatureProviding> provider = nullptr,
                        OARequestSetup setup = {});

    const std::string& url() const { return m_http.url(); }
    std::string method() const { return m_http.method(); }
    void setMethod(std::string method) { m_http.setMethod(std::move(method)); }
    void setValueForHTTPHeaderField(std::string value, std::string name) { m_http.setHeader(std::move(name), std::move(value)); }
    std::optional<std::string> valueForHTTPHeaderField(std::string_view name) const { return m_http.headers().value(name); }
    // A raw body with its content type (the "Content-Type" field, when one is set, wins).
    void setHTTPBody(std::string bytes, std::string contentType = {});
    const std::optional<std::string>& HTTPBody() const { return m_http.body(); }

    // For GET and DELETE the URL's query, otherwise the body; none when that text is missing or empty.
    std::optional<std::vector<OARequestParameter>> parameters() const;
    // The encoded pairs become the query (GET, DELETE) or the form body with its content type.
    void setParameters(const std::vector<OARequestParameter>& parameters);
    void setOAuthParameterNameWithValue(std::string name, std::string value);

    // The verifier of the running sign-in, sent by the access-token request of "sina" and "tencent".
    void setVerifier(std::string verifier) { m_verifier = std::move(verifier); }
    const std::string& verifier() const { return m_verifier; }

    // Signs once and writes the signature into the request (the Authorization field, or for "tencent"
    // the URL); later calls change nothing.
    void prepare();
    std::string normalizeRequestParameters() const;
    std::string signatureBaseString() const;

    const std::string& signature() const { return m_signature; }
    const std::string& nonce() const { return m_nonce; }
    const std::string& timestamp() const { return m_timestamp; }
    const std::string& serviceFlag() const { return m_serviceFlag; }
    bool firstLoading() const { return m_firstLoading; }
    bool didPrepare() const { return m_didPrepare; }
    const OAConsumer& consumer() const { return m_consumer; }
    const OAToken& token() const { return m_token; }

    // The request as the HTTP client sends it.
    const net::HttpRequest& httpRequest() const { return m_http; }

  private:
    std::string contentType() const;

    net::HttpRequest m_http;
    OAConsumer m_consumer;
    OAToken m_token;
    std::string m_realm;
    std::string m_signature;
    std::shared_ptr<const OASignatureProviding> m_provider;
    std::string m_nonce;
    std::string m_timestamp;
    std::map<std::string, std::string> m_extraOAuthParameters;
    std::string m_verifier;
    bool m_didPrepare = false;
    std::string m_serviceFlag;
    bool m_firstLoading = false;
};

// Whole seconds since 1970 on the loop's clock, in decimal (_generateTimestamp).
std::string generateTimestamp();
// A new random UUID in its 36-character upper-case text form (_generateNonce).
std::string generateNonce();

struct OAServiceTicket {
    std::shared_ptr<const OAMutableURLRequest> request;
    std::optional<net::HttpResponse> response;
    std::optional<std::vector<std::uint8_t>> data;
    bool didSucceed = false;

    // The data as UTF-8 text; none without data.
    std::optional<std::string> body() const;
    // The service refused the access token (401): only binding the account again helps.
    bool tokenRefused() const { return response && response->statusCode == 401; }
};

using OATicketFinished = std::function<void(const OAServiceTicket&, const std::vector<std::uint8_t>& data)>;
// The error is none when no connection could be made at all.
using OATicketFailed = std::function<void(const OAServiceTicket&, const std::optional<fnd::Error>& error)>;

// Prepares and sends on the calling thread (never the main thread of a running program: it blocks);
// finished with a ticket (didSucceed = status below 400) and the data, or failed with the error.
class OADataFetcher {
  public:
    static void fetchDataWithRequest(OAMutableURLRequest request, const OATicketFinished& finished,
                                     const OATicketFailed& failed);
};

// Prepares and sends on the kit's queue; the outcome comes on the main loop, while the owner (when one is
// given) lives. Cancelling reports nothing.
class OAAsynchronousDataFetcher : public std::enable_shared_from_this<OAAsynchronousDataFetcher> {
  public:
    static std::shared_ptr<OAAsynchronousDataFetcher>
    asynchronousFetcherWithRequest(OAMutableURLRequest request, OATicketFinished finished, OATicketFailed failed,
                                   std::weak_ptr<const void> owner = {});
    void start();
    void cancel();

  private:
    OAAsynchronousDataFetcher() = default;
    std::shared_ptr<OAMutableURLRequest> m_request;
    OATicketFinished m_finished;
    OATicketFailed m_failed;
    std::optional<std::weak_ptr<const void>> m_owner;
    net::HttpToken m_token = 0;
};

// The kit's HTTP queue (4 at once, 10-second time-out).
std::shared_ptr<net::HttpQueue> oauthQueue();

}  // namespace zm::sharing
