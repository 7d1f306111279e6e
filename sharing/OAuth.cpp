/*
 * Signs HTTP requests with OAuth 1.0, sends them either blocking or with callbacks, and reads and
 * stores the tokens that come back. A request is first given its method, then its parameters and
 * extras; prepare() then sorts all pairs, signs them and writes the result into the URL for
 * Tencent or into an Authorization header otherwise. Both fetchers call prepare() themselves just
 * before sending and report the outcome as a ticket. Anything changed on a request after prepare()
 * is not covered by its signature.
 */
#include "sharing/OAuth.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringFormat.h"
#include "platform/security/Digest.h"
#include "platform/security/Encoding.h"
#include "platform/security/Errors.h"
#include "platform/security/Keychain.h"
#include "platform/security/Random.h"

#include <algorithm>
#include <cmath>

namespace zm::sharing {

namespace {

constexpr const char* kFormContentType = "application/x-www-form-urlencoded";
constexpr std::size_t kTencentNonceLength = 32;

// Both parameters() and setParameters() ask this, so they agree on where the pairs live: in the
// query for these two methods, in the body for the others.
bool carriesParametersInQuery(const std::string& method) {
    return method == "GET" || method == "DELETE";
}

// Starts with the comma, so pairs can be appended straight after a complete header field. The
// value must already be encoded; nothing is escaped here.
std::string quotedPair(std::string_view name, std::string_view encodedValue) {
    return ", " + std::string(name) + "=\"" + std::string(encodedValue) + "\"";
}

}  // namespace

std::string URLEncodedString(std::string_view text) {
    return fnd::percentEscape(text);
}

std::string URLDecodedString(std::string_view text) {
    // Text that cannot be unescaped comes back unchanged, so callers have no failure to handle.
    return fnd::percentUnescape(text).value_or(std::string(text));
}

std::string URLStringWithoutQuery(std::string_view url) {
    // With no '?' find gives npos, and substr then returns the whole URL.
    return std::string(url.substr(0, url.find('?')));
}

std::vector<OARequestParameter> parametersFromEncodedText(std::string_view text) {
    std::vector<OARequestParameter> found;
    std::size_t start = 0;
    // In "a=1&&b" the pieces are "a=1", an empty one that is skipped, and "b", which becomes a
    // name with an empty value. At the last piece end equals the size, so start moves one past it
    // and the loop stops.
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view piece = text.substr(start, end - start);
        if (!piece.empty()) {
            const std::size_t equals = piece.find('=');
            const std::string_view name = piece.substr(0, equals);
            // Only the first '=' divides; later ones stay in the value, so "a=b=c" gives the name
            // "a" and the value "b=c".
            const std::string_view value = equals == std::string_view::npos ? std::string_view() : piece.substr(equals + 1);
            found.push_back({URLDecodedString(name), URLDecodedString(value)});
        }
        start = end + 1;
    }
    return found;
}

OAToken OAToken::fromHTTPResponseBody(std::string_view body) {
    // Names other than these three are ignored, a missing one leaves its field at the default, and
    // for a repeated one the last value wins.
    OAToken token;
    for (const auto& parameter : parametersFromEncodedText(body)) {
        if (parameter.name == "oauth_token")
            token.key = parameter.value;
        else if (parameter.name == "oauth_token_secret")
            token.secret = parameter.value;
        else if (parameter.name == "oauth_session_handle")
            token.sessionHandle = parameter.value;
    }
    return token;
}

namespace {

// Loading and storing both build the service name here; a change to the format would make tokens
// already stored impossible to find.
std::string tokenKeychainService(const std::string& appName, const std::string& provider) {
    return appName + "::OAuth::" + provider;
}

}  // namespace

std::optional<OAToken> OAToken::initWithKeychainUsingAppNameServiceProviderName(const std::string& appName,
                                                                               const std::string& provider) {
    auto keychain = sec::Keychain::defaultKeychain();
    if (!keychain)
        return std::nullopt;
    const std::string service = tokenKeychainService(appName, provider);
    auto key = keychain->password(service, "key");
    auto secret = keychain->password(service, "secret");
    if (!key || !secret)
        return std::nullopt;
    // Key and secret are both required, while a missing session handle just becomes an empty
    // string.
    return OAToken{*key, *secret, keychain->password(service, "sessionHandle").value_or("")};
}

fnd::Status OAToken::storeInDefaultKeychainWithAppNameServiceProviderName(const std::string& appName,
                                                                        const std::string& provider) const {
    auto keychain = sec::Keychain::defaultKeychain();
    if (!keychain)
        return fnd::makeError(sec::kKeychainErrorDomain, 1, "no keychain is configured");
    const std::string service = tokenKeychainService(appName, provider);
    for (const auto& [account, value] : {std::pair<const char*, const std::string*>{"key", &key},
                                         {"secret", &secret},
                                         {"sessionHandle", &sessionHandle}}) {
        // The first failed write ends the loop and is returned; the items after it are not
        // attempted.
        if (auto stored = keychain->set(sec::KeychainItem(service, account, *value)); !stored.ok())
            return stored;
    }
    return fnd::Status::success();
}

std::string OAHMAC_SHA1SignatureProvider::signClearTextWithSecret(std::string_view text, std::string_view secret) const {
    return sec::base64Encode(sec::hmac(sec::HashAlgorithm::Sha1, secret, text));
}

std::string generateTimestamp() {
    // Whole seconds, rounded down, as decimal text.
    return std::to_string(static_cast<std::int64_t>(std::floor(fnd::now())));
}

std::string generateNonce() {
    auto bytes = sec::randomBytes(16);
    sec::Bytes b = bytes.ok() ? std::move(*bytes) : sec::Bytes(16, 0);
    // Sets the version digit of a UUID to 4 and keeps the low half of the byte: 0xAB becomes 0x4B.
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0f) | 0x40);
    // Sets the top two bits to 10, the UUID variant: 0xFF becomes 0xBF.
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3f) | 0x80);
    std::string text;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < b.size(); ++i) {
        // Dashes before these bytes give groups of 8, 4, 4, 4 and 12 digits, 36 characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += kDigits[b[i] >> 4];
        text += kDigits[b[i] & 0x0f];
    }
    return text;
}

OAMutableURLRequest::OAMutableURLRequest(std::string url, OAConsumer consumer, std::optional<OAToken> token,
                                         std::string realm, std::shared_ptr<const OASignatureProviding> provider,
                                         OARequestSetup setup)
    : m_http(std::move(url)),
      m_consumer(std::move(consumer)),
      m_token(token.value_or(OAToken{})),
      m_realm(std::move(realm)),
      m_provider(provider ? std::move(provider) : std::make_shared<OAHMAC_SHA1SignatureProvider>()),
      m_serviceFlag(std::move(setup.serviceFlag)),
      m_firstLoading(setup.firstLoading) {
    m_http.setTimeout(kOAuthRequestTimeout);
    m_timestamp = setup.timestamp ? *setup.timestamp : generateTimestamp();
    // A nonce given in the setup is kept as it is. Only a generated one is shortened for Tencent,
    // from 36 characters to 32, which drops the last four digits.
    m_nonce = setup.nonce ? *setup.nonce : generateNonce();
    if (!setup.nonce && m_serviceFlag == kServiceFlagTencent)
        m_nonce.resize(kTencentNonceLength);
}

void OAMutableURLRequest::setHTTPBody(std::string bytes, std::string contentType) {
    m_http.setBody(std::move(bytes), std::move(contentType));
}

std::string OAMutableURLRequest::contentType() const {
    // An explicit header wins over the type stored with the body; without either the result is
    // empty.
    if (auto field = m_http.headers().value("Content-Type"))
        return *field;
    return m_http.body() ? m_http.bodyContentType() : std::string();
}

std::optional<std::vector<OARequestParameter>> OAMutableURLRequest::parameters() const {
    std::string text;
    if (carriesParametersInQuery(method())) {
        const std::size_t mark = url().find('?');
        if (mark != std::string::npos)
            text = url().substr(mark + 1);
    } else if (m_http.body()) {
        text = *m_http.body();
    }
    // No query, an empty query and an empty body all count as having no parameters.
    if (text.empty())
        return std::nullopt;
    return parametersFromEncodedText(text);
}

void OAMutableURLRequest::setParameters(const std::vector<OARequestParameter>& parameters) {
    std::string text;
    for (const auto& parameter : parameters) {
        if (!text.empty())
            text += '&';
        text += parameter.URLEncodedNameValuePair();
    }
    // The method decides the destination at this moment, so it has to be set before the
    // parameters. For GET and DELETE the old query is replaced, not extended.
    if (carriesParametersInQuery(method())) {
        m_http.setUrl(URLStringWithoutQuery(url()) + "?" + text);
    } else {
        m_http.setHeader("Content-Type", kFormContentType);
        m_http.setBody(std::move(text), kFormContentType);
    }
}

void OAMutableURLRequest::setOAuthParameterNameWithValue(std::string name, std::string value) {
    // A second value for the same name replaces the first.
    m_extraOAuthParameters[std::move(name)] = std::move(value);
}

// Yields the sorted "name=value" list that is signed, and for Tencent also sent. The order in
// which pairs are added does not matter, since they are sorted as whole encoded strings at the
// end.
std::string OAMutableURLRequest::normalizeRequestParameters() const {
    std::vector<std::string> pairs;
    auto add = [&pairs](std::string_view name, std::string_view value) {
        pairs.push_back(OARequestParameter{std::string(name), std::string(value)}.URLEncodedNameValuePair());
    };
    add("oauth_consumer_key", m_consumer.key);
    add("oauth_signature_method", m_provider->name());
    add("oauth_timestamp", m_timestamp);
    add("oauth_nonce", m_nonce);
    add("oauth_version", "1.0");
    // prepare() repeats this condition for the Sina header. The two must stay in step, so that a
    // verifier that is signed is also sent.
    const bool carriesVerifier = m_serviceFlag == kServiceFlagSina || m_serviceFlag == kServiceFlagTencent;
    if (carriesVerifier && !m_firstLoading && !m_verifier.empty())
        add("oauth_verifier", m_verifier);
    if (m_serviceFlag == kServiceFlagTencent && m_firstLoading)
        add("oauth_callback", fnd::Settings::shared().stringValue("sharing.tencentCallbackUrl"));
    if (!m_token.key.empty())
        add("oauth_token", m_token.key);
    for (const auto& [name, value] : m_extraOAuthParameters)
        add(name, value);
    // A multipart body is not made of name=value pairs, so it stays out of the signature.
    if (contentType().rfind("multipart/form-data", 0) != 0) {
        if (auto own = parameters()) {
            for (const auto& parameter : *own)
                pairs.push_back(parameter.URLEncodedNameValuePair());
        }
    }
    std::sort(pairs.begin(), pairs.end());
    std::string joined;
    for (const auto& pair : pairs) {
        if (!joined.empty())
            joined += '&';
        joined += pair;
    }
    return joined;
}

std::string OAMutableURLRequest::signatureBaseString() const {
    // The list is escaped as a whole, on top of the escaping inside each pair: its '=' turns into
    // %3D and its '&' into %26. The URL goes in without its query, whose pairs are already in the
    // list.
    return method() + "&" + URLEncodedString(URLStringWithoutQuery(url())) + "&" +
           URLEncodedString(normalizeRequestParameters());
}

void OAMutableURLRequest::prepare() {
    if (m_didPrepare)
        return;
    // Guards against a second pass, which for a Tencent GET would read the oauth_ pairs just
    // written to the URL as parameters of the request.
    m_didPrepare = true;
    // The '&' stays even without a token: a consumer secret "cs" and an empty token secret give
    // "cs&".
    const std::string key = URLEncodedString(m_consumer.secret) + "&" + URLEncodedString(m_token.secret);
    m_signature = m_provider->signClearTextWithSecret(signatureBaseString(), key);

    if (m_serviceFlag == kServiceFlagTencent) {
        // The new URL is put together in full before it replaces the old one, so the list is still
        // read from the query that was signed. The signature goes last, outside the sorted pairs.
        m_http.setUrl(URLStringWithoutQuery(url()) + "?" + normalizeRequestParameters() + "&oauth_signature=" +
                      URLEncodedString(m_signature));
        // Cleared only now: signing and the URL above both depend on the flag and must see the
        // same value.
        m_firstLoading = false;
        return;
    }
    // Sits in the middle of the header, so it brings its own trailing comma and vanishes
    // completely when there is no token.
    const std::string tokenPart =
        m_token.key.empty() ? std::string() : "oauth_token=\"" + URLEncodedString(m_token.key) + "\", ";
    std::string tail;
    if (m_serviceFlag == kServiceFlagSina) {
        if (!m_firstLoading && !m_verifier.empty())
            tail += quotedPair("oauth_verifier", URLEncodedString(m_verifier));
        m_firstLoading = false;
    }
    for (const auto& [name, value] : m_extraOAuthParameters)
        tail += quotedPair(URLEncodedString(name), URLEncodedString(value));
    // The arguments fill the placeholders in order. The third and the last are ready-made
    // fragments, possibly empty, which is why no comma stands next to them in the format.
    const std::string header = fnd::stringWithFormat(
        "OAuth realm=\"%@\", oauth_consumer_key=\"%@\", %@oauth_signature_method=\"%@\", oauth_signature=\"%@\", "
        "oauth_timestamp=\"%@\", oauth_nonce=\"%@\", oauth_version=\"1.0\"%@",
        URLEncodedString(m_realm), URLEncodedString(m_consumer.key), tokenPart, URLEncodedString(m_provider->name()),
        URLEncodedString(m_signature), m_timestamp, m_nonce, tail);
    m_http.setHeader("Authorization", header);
}

std::optional<std::string> OAServiceTicket::body() const {
    if (!data)
        return std::nullopt;
    return std::string(data->begin(), data->end());
}

std::shared_ptr<net::HttpQueue> oauthQueue() {
    return net::HttpQueue::named(kOAuthQueueName, 4, kOAuthRequestTimeout);
}

namespace {

// Without a response, as after a failed send, only the request is filled in. A status below 400
// counts as success, so 302 does and 404 does not.
OAServiceTicket ticketFor(std::shared_ptr<const OAMutableURLRequest> request, std::optional<net::HttpResponse> response) {
    OAServiceTicket ticket;
    ticket.request = std::move(request);
    if (response) {
        ticket.didSucceed = response->statusCode < 400;
        // Copied before the next line moves the response away.
        ticket.data = response->body;
        ticket.response = std::move(response);
    }
    return ticket;
}

}  // namespace

void OADataFetcher::fetchDataWithRequest(OAMutableURLRequest request, const OATicketFinished& finished,
                                         const OATicketFailed& failed) {
    // Has to come before the move into a shared const request, since prepare() changes the
    // request.
    request.prepare();
    auto shared = std::make_shared<const OAMutableURLRequest>(std::move(request));
    auto answer = oauthQueue()->sendSynchronous(shared->httpRequest());
    if (!answer.ok()) {
        if (failed)
            failed(ticketFor(shared, std::nullopt), answer.error());
        return;
    }
    // The status is not checked here: an answer of 404 handed over by the queue still goes to
    // finished, with didSucceed false in the ticket. The ticket has data because a response was
    // passed in.
    const auto ticket = ticketFor(shared, std::move(*answer));
    if (finished)
        finished(ticket, *ticket.data);
}

std::shared_ptr<OAAsynchronousDataFetcher>
OAAsynchronousDataFetcher::asynchronousFetcherWithRequest(OAMutableURLRequest request, OATicketFinished finished,
                                                          OATicketFailed failed, std::weak_ptr<const void> owner) {
    std::shared_ptr<OAAsynchronousDataFetcher> fetcher(new OAAsynchronousDataFetcher());
    fetcher->m_request = std::make_shared<OAMutableURLRequest>(std::move(request));
    fetcher->m_finished = std::move(finished);
    fetcher->m_failed = std::move(failed);
    // An empty pointer and one whose object is already gone both count as expired and leave the
    // fetcher without an owner.
    if (!owner.expired())
        fetcher->m_owner = std::move(owner);
    return fetcher;
}

void OAAsynchronousDataFetcher::start() {
    m_request->prepare();
    // Requires the fetcher to be held by a shared_ptr, as the factory function returns it.
    auto self = shared_from_this();  // kept by the handlers until the outcome is delivered
    net::HttpHandlers handlers;
    handlers.finished = [self](const net::HttpResponse& response) {
        const auto ticket = ticketFor(self->m_request, response);
        if (self->m_finished)
            self->m_finished(ticket, *ticket.data);
    };
    handlers.failed = [self](const fnd::Error& error) {
        if (self->m_failed)
            self->m_failed(ticketFor(self->m_request, std::nullopt), error);
    };
    net::HttpCaller caller;
    caller.owner = m_owner;
    // Kept so that cancel() can name this request to the queue.
    m_token = oauthQueue()->send(m_request->httpRequest(), std::move(handlers), caller);
}

void OAAsynchronousDataFetcher::cancel() {
    // Zero stands for no request, so calling this before start() or twice in a row does nothing.
    if (m_token != 0)
        oauthQueue()->cancel(m_token);
    m_token = 0;
}

}  // namespace zm::sharing
