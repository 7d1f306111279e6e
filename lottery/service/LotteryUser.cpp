/*
 * Holds the lottery user of the running app in one shared object and turns two user answers of the
 * service into values. Setters of stored fields change memory first and then the store: name,
 * tokens and session go to the keychain, both user ids and the login time to the user defaults.
 * The first sharedInstance call loads them through updateData. A non-empty token means logged in,
 * and tokenExpired ends a login by clearing it. The two answer readers leave the shared user
 * untouched.
 */
#include "lottery/service/LotteryUser.h"

#include "lottery/service/AnswerReading.h"
#include "lottery/service/LotteryParser.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/Keychain.h"

namespace zm::lottery {

using namespace reading;

namespace {

std::string keychainService() { return fnd::Settings::shared().stringValue("lottery.userKeychainService"); }

fnd::UserDefaults& lotteryUserDefaults() {
    return fnd::UserDefaults::standardUserDefaults();
}

// Without a keychain or a readable item the text is empty, which counts as not set; for the token
// that means logged out.
std::string kept(const char* account) {
    auto keychain = sec::Keychain::defaultKeychain();
    if (!keychain)
        return {};
    return keychain->password(keychainService(), account).value_or(std::string());
}

}  // namespace

ZMLoginUser& ZMLoginUser::sharedInstance() {
    static std::mutex creation;
    static ZMLoginUser* shared = nullptr;
    // The lock spans creation and the first load, so a second thread waits until the kept fields
    // are in. updateData runs under it and must never call sharedInstance, because one thread
    // cannot take this mutex twice.
    std::lock_guard lock(creation);
    if (!shared) {
        shared = new ZMLoginUser();  // lives until the process ends
        shared->updateData();
    }
    return *shared;
}

// A keychain failure leaves the memory value in place; the item is then missing at the next launch.
void ZMLoginUser::keep(const char* account, const std::string& value) {
    if (auto keychain = sec::Keychain::defaultKeychain())
        (void)keychain->set(sec::KeychainItem(keychainService(), account, value));
}

// The result is dropped: an item that could not be removed is loaded again by the next updateData.
void ZMLoginUser::forget(const char* account) {
    if (auto keychain = sec::Keychain::defaultKeychain())
        (void)keychain->remove(keychainService(), account);
}

void ZMLoginUser::setUserName(std::string value) {
    m_userName = std::move(value);
    // The member is passed because value has already been moved from; the other text setters do
    // the same.
    keep(kUserNameItem, m_userName);
}

void ZMLoginUser::setUserId(int value) {
    m_userId = value;
    lotteryUserDefaults().setIntegerForKey(value, kUserIdKey);
}

void ZMLoginUser::setToken(std::string value) {
    m_token = std::move(value);
    keep(kTokenItem, m_token);
}

void ZMLoginUser::setAutoToken(std::string value) {
    m_autoToken = std::move(value);
    keep(kAutoTokenItem, m_autoToken);
}

void ZMLoginUser::setRyxSession(std::string value) {
    m_ryxSession = std::move(value);
    keep(kRyxSessionItem, m_ryxSession);
}

void ZMLoginUser::setLoginTime(std::string secondsSince1970) {
    m_loginTime = std::move(secondsSince1970);
    lotteryUserDefaults().setObjectForKey(m_loginTime, kLoginTimeKey);
}

void ZMLoginUser::setCaipiaoUserId(int value) {
    m_caipiaoUserId = value;
    lotteryUserDefaults().setIntegerForKey(value, kCaipiaoUserIdKey);
}

void ZMLoginUser::clearUserName() {
    m_userName.clear();
    forget(kUserNameItem);
}

void ZMLoginUser::clearUserId() {
    m_userId = 0;
    lotteryUserDefaults().removeObjectForKey(kUserIdKey);
}

void ZMLoginUser::clearToken() {
    m_token.clear();
    forget(kTokenItem);
}

void ZMLoginUser::clearAutoToken() {
    m_autoToken.clear();
    forget(kAutoTokenItem);
}

void ZMLoginUser::clearRyxSession() {
    m_ryxSession.clear();
    forget(kRyxSessionItem);
}

void ZMLoginUser::clearLoginTime() {
    m_loginTime.clear();
    lotteryUserDefaults().removeObjectForKey(kLoginTimeKey);
}

void ZMLoginUser::clearCaipiaoUserId() {
    m_caipiaoUserId = 0;
    lotteryUserDefaults().removeObjectForKey(kCaipiaoUserIdKey);
}

void ZMLoginUser::setDataFromUserInfo(const UserDetail& detail) {
    m_realName = detail.realName;
    m_identifyCard = detail.identifyCard;
    m_phoneNumber = detail.phoneNumber;
    m_protectId = detail.protectId;
}

void ZMLoginUser::clearUserInfo() {
    m_realName.clear();
    m_identifyCard.clear();
    m_phoneNumber.clear();
    m_protectId = 0;
}

void ZMLoginUser::clearAll() {
    clearUserName();
    clearUserPassword();
    clearUserId();
    clearToken();
    clearAutoToken();
    clearRyxSession();
    clearLoginTime();
    clearCaipiaoUserId();
    clearUserInfo();
}

// The password is neither loaded nor cleared here, so one set earlier survives a reload.
void ZMLoginUser::updateData() {
    m_userName = kept(kUserNameItem);
    m_token = kept(kTokenItem);
    m_autoToken = kept(kAutoTokenItem);
    m_ryxSession = kept(kRyxSessionItem);
    m_userId = static_cast<int>(lotteryUserDefaults().integerForKey(kUserIdKey));
    m_loginTime = lotteryUserDefaults().stringForKey(kLoginTimeKey).value_or(std::string());
    m_caipiaoUserId = static_cast<int>(lotteryUserDefaults().integerForKey(kCaipiaoUserIdKey));
    clearUserInfo();
}

// Counts the filled texts and ignores the protection question. Name and mobile without an ID card
// give 2, hence 0.
int ZMLoginUser::userInfoStatus() const {
    const int filled = !m_realName.empty() + !m_identifyCard.empty() + !m_phoneNumber.empty();
    if (filled == 0)
        return -1;
    return filled == 3 ? 1 : 0;
}

bool ZMLoginUser::tokenExpired() {
    if (!isLogin())
        return false;
    // Exactly 7200 seconds is still valid. A login at "1700000000" with the clock at 1700007300
    // gives 7300 and has expired; a login time ahead of the clock gives a negative interval and
    // has not.
    if (intervalSinceNow(m_loginTime) <= kTokenLifetime)
        return false;
    // Both go from the keychain too, and isLogin turns false, so a second call answers no: an
    // expiry is reported once. Name, login time and auto token stay.
    clearToken();
    clearRyxSession();
    return true;
}

double ZMLoginUser::intervalSinceNow(const std::string& secondsSince1970) {
    return fnd::now() - fnd::Value(secondsSince1970).realValue();
}

// Success can carry a null Ref, namely when "userinfo" is not a dictionary; an error comes only
// from RootPareser. Callers need to test for both.
LotteryResult<Ref<UserDetail>> LotteryParser::queryUserPareser(std::string_view answer) {
    auto results = RootPareser(answer);
    if (!results)
        return results.error();
    const fnd::Value& info = (*results)["userinfo"];
    if (!info.isDictionary())
        return Ref<UserDetail>();
    auto detail = std::make_shared<UserDetail>();
    detail->identifyCard = textOf(info, "idCardNumber");
    detail->nickName = textOf(info, "nickName");
    detail->phoneNumber = textOf(info, "mobile");
    detail->userID = intOf(info, "userId");
    detail->realName = textOf(info, "fullName");
    detail->protectId = intOf(info, "protectId");
    return detail;
}

LotteryResult<fnd::Value> LotteryParser::verifyUserPareser(std::string_view answer) {
    auto results = RootPareser(answer);
    if (!results)
        return results.error();
    // Handed on as read, with no check of its type.
    return (*results)["userVerify"];
}

}  // namespace zm::lottery
