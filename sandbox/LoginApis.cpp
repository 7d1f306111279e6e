/*
 * Answers the login, check-code and device calls of the gateway. answerLoginApi chooses by API
 * name and returns nullopt for names it doesn't handle. A password login needs the app token from
 * getAppToken first, then passes a fixed order of checks: request token, app token, check code,
 * password. App tokens, device ids and push keys are hashes of their inputs, recomputed when
 * needed instead of stored. CheckCodeLedger is the one piece of state: it holds issued ids, under
 * a mutex, until they are consumed.
 */
#include "sandbox/LoginApis.h"

#include "sandbox/ServiceConfig.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/TextEncoding.h"
#include "platform/security/Digest.h"

#include <httplib.h>
#include <openssl/bn.h>

#include <memory>

namespace zm::sandbox {
namespace {

constexpr const char* kLoginFixture = "com.zumaro.client.sys.login";
// The length of a SHA-1 digest in hex digits, which is what deviceIdFor produces; the two have to
// change together.
constexpr std::size_t kDeviceIdLength = 40;
constexpr std::size_t kPushKeyLength = 8;
// Four bits a digit, so the cipher number may have up to 4096 bits.
constexpr std::size_t kMaxCipherHexDigits = 1024;

fnd::Value answerWith(const char* ret, fnd::Value data = fnd::Value::dictionary()) {
    return fnd::Value::dictionary({{"ret", fnd::Value::array({ret})}, {"data", std::move(data)}});
}

// The second entry of "ret" carries the sub message, next to the general one in the first.
fnd::Value answerWithSub(const char* ret, const char* subRet, fnd::Value data = fnd::Value::dictionary()) {
    return fnd::Value::dictionary({{"ret", fnd::Value::array({ret, subRet})}, {"data", std::move(data)}});
}

fnd::Value loginApisSuccess(fnd::Value data = fnd::Value::dictionary()) {
    return answerWith("SUCCESS::调用成功", std::move(data));
}

std::string secretText(const ServiceConfig& config) {
    return std::string(config.appSecret.begin(), config.appSecret.end());
}

// The app token handed out for a user name: the sandbox keeps no state, it recomputes the token.
std::string appToken(const ServiceConfig& config, const std::string& userName) {
    return sec::md5Hex(secretText(config) + "app-token:" + userName);
}

std::string deviceIdFor(const std::string& identifier) { return sec::sha1Hex("sandbox-device:" + identifier); }

std::string pushKeyFor(const std::string& deviceId) { return sec::md5Hex(deviceId).substr(0, kPushKeyLength); }

struct BnFree {
    // BN_clear_free wipes the number's memory before releasing it, which matters because the
    // private exponent and the decrypted password are held this way. It accepts null.
    void operator()(BIGNUM* number) const { BN_clear_free(number); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

Bn decimal(const std::string& text) {
    BIGNUM* number = nullptr;
    // BN_dec2bn stops at the first character that isn't a digit and returns how many it read.
    // Comparing that with the text's length rejects partial numbers: "123x" reads 3 of 4. The
    // number gets its owner before the test, so a rejected one is freed too. Empty text ends as
    // null.
    const int parsed = text.empty() ? 0 : BN_dec2bn(&number, text.c_str());
    Bn owned(number);
    if (parsed != static_cast<int>(text.size()))
        return nullptr;
    return owned;
}

// Textbook RSA decryption: the cipher number to the private exponent, read as big-endian bytes.
std::optional<std::string> decryptPassword(const fnd::Value& rsa, const std::string& cipherHex) {
    if (cipherHex.empty() || cipherHex.size() > kMaxCipherHexDigits)
        return std::nullopt;
    BIGNUM* rawCipher = nullptr;
    // The same full-length test as in decimal, for hex digits: text with a foreign character is
    // refused instead of being decrypted in part.
    if (BN_hex2bn(&rawCipher, cipherHex.c_str()) != static_cast<int>(cipherHex.size())) {
        BN_free(rawCipher);
        return std::nullopt;
    }
    Bn cipher(rawCipher);
    Bn modulus = decimal(rsa["modulus"].stringValue());
    Bn exponent = decimal(rsa["privateExponent"].stringValue());
    Bn plain(BN_new());
    std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> context(BN_CTX_new(), BN_CTX_free);
    // The null tests have to come before BN_mod_exp, which uses these pointers.
    if (!modulus || !exponent || !plain || !context ||
        !BN_mod_exp(plain.get(), cipher.get(), exponent.get(), modulus.get(), context.get()))
        return std::nullopt;
    // BN_num_bytes counts no leading zero bytes, so the string is exactly the number's bytes:
    // 0x6162 gives "ab".
    std::string bytes(static_cast<std::size_t>(BN_num_bytes(plain.get())), '\0');
    BN_bn2bin(plain.get(), reinterpret_cast<unsigned char*>(bytes.data()));
    return bytes;
}

// Accepts the user name or the nick, and the first account in fixture order wins. The pointer
// leads into the fixture, which has to outlive it.
const fnd::Value* findAccount(const fnd::Value& fixture, const std::string& userName) {
    for (const fnd::Value& account : fixture["accounts"].arrayValue()) {
        if (account["username"].stringValue() == userName || account["nick"].stringValue() == userName)
            return &account;
    }
    return nullptr;
}

// Joins two sources by nick: the fixture account gives the user id and auto-login token, the
// config's account the session values. An account without a counterpart in the config is answered
// as disabled. The search doesn't stop at a match, so the last of several equal nicks counts.
fnd::Value loggedIn(const ServiceConfig& config, const fnd::Value& account) {
    const std::string nick = account["nick"].stringValue();
    const SandboxAccount* session = nullptr;
    for (const SandboxAccount& candidate : config.accounts) {
        if (candidate.nick == nick)
            session = &candidate;
    }
    if (!session)
        return answerWith("ERROR_ACCOUNT_DISABLED::账户不可用");
    return loginApisSuccess(fnd::Value::dictionary({{"ryxSession", session->session},
                                                    {"sid", session->sid},
                                                    {"nick", nick},
                                                    {"userId", account["userId"]},
                                                    {"token", account["autoLoginToken"]},
                                                    {"ecode", session->ecode}}));
}

bool ryxTokenMatches(const ServiceConfig& config, const fnd::Value& data, const std::string& timestamp) {
    const std::string text = config.appKey + sec::md5Hex(secretText(config)) + data["username"].stringValue() + timestamp;
    // The text is hashed as GB18030 bytes, so the client must encode it the same way. ASCII names
    // give the same bytes as UTF-8, but a common Chinese character takes two bytes instead of
    // three. Text that can't be encoded counts as a mismatch.
    fnd::Result<std::string> encoded = fnd::encodeText(text, fnd::TextEncoding::GB18030);
    return encoded.ok() && sec::equalsInConstantTime(data["ryxToken"].stringValue(), sec::md5Hex(*encoded));
}

// Holds references only, so it must not outlive the call of answerLoginApi that builds it.
struct LoginRequest {
    const fnd::Value& data;
    const std::string& timestamp;
    const std::string& baseUrl;
};

// A demand for the account's check code (when it has one) unless the request brings the code of a
// pending id; none when the login may go on.
std::optional<fnd::Value> checkCodeDemand(const ServiceConfig& config, CheckCodeLedger& checkCodes,
                                          const fnd::Value& account, const LoginRequest& request) {
    const std::string expected = account["checkCode"].stringValue();
    if (expected.empty())
        return std::nullopt;
    const std::string userName = request.data["username"].stringValue();
    const std::string id = request.data["checkCodeId"].stringValue();
    const std::string code = request.data["checkCode"].stringValue();
    // consume removes the id before the code is compared, so an id is good for one try, right or
    // wrong. A failed try gets a fresh id and picture address below. "pending" also picks the
    // message: a known id with a wrong code asks to retype, otherwise the user is asked for the
    // code.
    const bool pending = !id.empty() && checkCodes.consume(id, userName);
    if (pending && sec::equalsInConstantTime(code, expected))
        return std::nullopt;
    const std::string fresh = checkCodes.issue(config, userName);
    fnd::Value demand = fnd::Value::dictionary(
        {{"checkCodeId", fresh}, {"checkCodeUrl", request.baseUrl + kCheckCodePicturePath + fresh + ".png"}});
    return answerWithSub("ERROR_NEED_CHECK_CODE::需要验证码",
                         pending ? "ERROR_NEED_CHECK_CODE::验证码错误，请重新输入" : "ERROR_NEED_CHECK_CODE::请输入图片中的验证码",
                         std::move(demand));
}

// A refused login whose notice (the sub message the login screen shows) runs to that many characters:
// numbered lines of a safety notice, cut at the length.
fnd::Value longNoticeFailure(std::size_t characters) {
    std::u32string notice;
    // Lines are added until the length is reached, so resize can only cut, not pad. Counting in
    // UTF-32 makes the length one of characters and keeps the cut from splitting a UTF-8 sequence.
    // The "ERROR_LOGIN_NOTICE::" prefix comes on top of that length.
    for (int line = 1; notice.size() < characters; ++line) {
        const std::string text = "第" + std::to_string(line) + "条：为保障您的账户安全，本次登录已暂停，请核对账户信息后再试。\n";
        notice += fnd::toUtf32(text);
    }
    notice.resize(characters);
    const std::string subRet = "ERROR_LOGIN_NOTICE::" + fnd::fromUtf32(notice);
    return answerWithSub("ERROR_LOGIN_NOTICE::登录失败", subRet.c_str());
}

fnd::Value login(const ServiceConfig& config, CheckCodeLedger& checkCodes, const fnd::Value& fixture,
                 const LoginRequest& request, bool automatic) {
    const fnd::Value& data = request.data;
    const std::string& timestamp = request.timestamp;
    if (!ryxTokenMatches(config, data, timestamp))
        return answerWith("ERROR_RYXTOKEN_INVALID::ryxToken invalid");
    const std::string userName = data["username"].stringValue();
    const fnd::Value* account = findAccount(fixture, userName);
    // Automatic login compares the token that loggedIn handed out earlier in place of a password,
    // and so needs neither app token nor check code.
    if (automatic) {
        if (!account || !sec::equalsInConstantTime(data["token"].stringValue(), (*account)["autoLoginToken"].stringValue()))
            return answerWith("ERROR_AUTOLOGIN_TOKEN_INVALID::自动登录已失效，请重新登录");
        return loggedIn(config, *account);
    }
    if (!sec::equalsInConstantTime(data["token"].stringValue(), appToken(config, userName)))
        return answerWith("ERROR_TOKEN_INVALID::token invalid");
    // Compared by name before the account is used, so the notice user needs no account in the
    // fixture.
    if (userName == fixture["longNoticeUserName"].stringValue())
        return longNoticeFailure(static_cast<std::size_t>(fixture["longNoticeLength"].intValue()));
    if (account) {
        // Asked before the password is looked at: with a missing or wrong code the client doesn't
        // learn whether the password was right.
        if (std::optional<fnd::Value> demand = checkCodeDemand(config, checkCodes, *account, request))
            return *demand;
    }
    const std::optional<std::string> password = decryptPassword(fixture["rsa"], data["password"].stringValue());
    // An unknown user, a password that can't be decrypted and a wrong password share one answer.
    if (!account || !password || !sec::equalsInConstantTime(*password, (*account)["password"].stringValue()))
        return answerWithSub("ERROR_PASSWORD_WRONG::用户名或密码错误",
                             "ERROR_PASSWORD_WRONG::您输入的密码和账户名不匹配，请重新输入");
    return loggedIn(config, *account);
}

}  // namespace

std::string CheckCodeLedger::issue(const ServiceConfig& config, const std::string& userName) {
    std::lock_guard lock(m_mutex);
    // The counter goes into the hash so that two ids for the same user differ. The lock covers
    // both the counter and the map.
    const std::string id = sec::md5Hex(secretText(config) + "check-code:" + userName + ":" + std::to_string(++m_issued));
    m_pending[id] = userName;
    return id;
}

bool CheckCodeLedger::consume(const std::string& id, const std::string& userName) {
    std::lock_guard lock(m_mutex);
    auto found = m_pending.find(id);
    if (found == m_pending.end())
        return false;
    const bool matches = found->second == userName;
    // Erased even when the id belongs to another user name, so a second call with the same id
    // returns false.
    m_pending.erase(found);
    return matches;
}

void addCheckCodePictures(httplib::Server& server, const ServiceConfig& config) {
    // One picture serves every id; the id in the address isn't looked up in the ledger. The path
    // is captured by copy as the handler outlives this call.
    const std::string file = config.fixturesFolder + "/pictures/checkcode.png";
    // A login's codes go by id; the order form's check code is "order".
    server.Get(std::string(kCheckCodePicturePath) + R"(([0-9a-f]+|order)\.png)",
               [file](const httplib::Request&, httplib::Response& response) {
                   const auto picture = fnd::readFile(file);
                   if (!picture) {
                       response.status = 404;
                       return;
                   }
                   response.set_content(*picture, "image/png");
               });
}

std::optional<fnd::Value> answerLoginApi(const ServiceConfig& config, CheckCodeLedger& checkCodes,
                                         const std::string& api, const fnd::Value& data, const std::string& timestamp,
                                         const std::string& baseUrl) {
    if (api == "com.zumaro.client.sys.getAppToken" || api == "com.zumaro.client.sys.login" ||
        api == "com.zumaro.client.sys.autoLogin") {
        const fnd::Value fixture = config.fixture("gateway", kLoginFixture).value_or(fnd::Value::dictionary());
        if (api != "com.zumaro.client.sys.getAppToken")
            return login(config, checkCodes, fixture, LoginRequest{data, timestamp, baseUrl},
                         api == "com.zumaro.client.sys.autoLogin");
        // The public key goes out as modulus, newline, exponent. The token is made for
        // data["key"], so a later login has to send that same text as "username", or its
        // recomputed token won't match.
        const fnd::Value& rsa = fixture["rsa"];
        return loginApisSuccess(fnd::Value::dictionary(
            {{"pubKey", rsa["modulus"].stringValue() + "\n" + rsa["exponent"].stringValue()},
             {"token", appToken(config, data["key"].stringValue())}}));
    }
    if (api == "kgw.sys.createDeviceId")
        return loginApisSuccess(
            fnd::Value::dictionary({{"device_id", deviceIdFor(data["c2"].stringValue())}}));
    const std::string deviceId = data["deviceId"].stringValue();
    if (api == "kgw.push.device.register") {
        if (deviceId.size() != kDeviceIdLength)
            return answerWith("ERROR_INVALID_DEVICE_ID::device id invalid");
        return loginApisSuccess(fnd::Value::dictionary({{"push_key", pushKeyFor(deviceId)}}));
    }
    if (api == "kgw.push.device.update") {
        // No register of devices exists, so a length that createDeviceId couldn't have produced is
        // what counts as not found.
        if (deviceId.size() != kDeviceIdLength)
            return answerWith("ERROR_DEVICE_NOT_FOUND::device not found");
        // The client proves it has the push key from kgw.push.device.register by hashing it after
        // the app key and device id; the expected value is recomputed here.
        if (!sec::equalsInConstantTime(data["pushToken"].stringValue(), sec::md5Hex(config.appKey + deviceId + pushKeyFor(deviceId))))
            return answerWith("ERROR_INVALID_PUSH_KEY::push key invalid");
        return loginApisSuccess();
    }
    return std::nullopt;
}

}  // namespace zm::sandbox
