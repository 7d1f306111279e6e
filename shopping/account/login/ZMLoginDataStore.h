#pragma once
// What the account keeps on the device between runs: the account name of the last login, whether a safe
// code is set, verifiers of the safe code and of the account password, and the first-login flag. The
// login state itself (session ids, tokens) is ZMSession's.
//
// The account password is never stored: only its verifier (core/SecretVerifier.h). The safe code is kept
// only as a verifier too. Both verifiers are items of the keychain service "zmsdk_session_data", deleted
// item by item (the session's items live in the same service). Every user-defaults change is written out
// at once, except the empty name stored by the login field's clear button.
//
// Main thread only.

#include "platform/foundation/Result.h"

#include <string>
#include <string_view>

namespace zm {

class ZMLoginDataStore {
public:
    static constexpr const char* kUserNameKey = "kusername";
    static constexpr const char* kSafeCodeFlagKey = "ksafecodeFlag";
    static constexpr const char* kFirstLoginFlagKey = "user_first_login_flag_preference";
    // Wrong safe codes in a row, over every screen that asks for the code and over runs.
    static constexpr const char* kWrongSafeCodeCountKey = "ksafecodeWrongCount";
    static constexpr int kMaxWrongSafeCodes = 3;
    static constexpr const char* kKeychainService = "zmsdk_session_data";
    static constexpr const char* kSafeCodeAccount = "zmsdk_session_safecode";
    static constexpr const char* kPasswordVerifierAccount = "zmsdk_session_passwd_verifier";
    static constexpr const char* kErrorDomain = "zm.logindata";
    enum ErrorCode { kErrorNoKeychain = 1, kErrorBadSafeCode = 2, kErrorVerifier = 3, kErrorKeychainWrite = 4 };

    ZMLoginDataStore() = delete;

    // --- account name and first login ---
    static std::string userName();
    // After a successful login: written out at once.
    static void storeUserName(const std::string& name);
    // The login field's clear button: an empty name, left to the store's own saving.
    static void forgetUserNameLater();
    static bool hasLoggedInBefore();
    static void markFirstLogin();

    // --- safe code ---
    static bool isSafeCodeSet();
    // A new verifier of the four digits, then the flag; a failed write leaves the safe code as it was.
    static fnd::Status storeSafeCode(std::string_view code);
    // Whether the code matches the stored verifier; never while the flag is off, nor without a readable
    // verifier.
    static bool checkSafeCode(std::string_view code);
    // The answer of a screen that asks for the safe code.
    enum class SafeCodeCheck { Right, Wrong, RemovedAfterTooManyWrong };
    // checkSafeCode with the one count of wrong codes in a row: a right code resets it; the third wrong
    // code in a row removes the safe code (the caller then asks for the password).
    static SafeCodeCheck checkSafeCodeCounted(std::string_view code);
    static int wrongSafeCodeCount();
    // The flag off; the verifier stays unconsulted until the next enabling replaces it.
    static void turnSafeCodeOff();
    // The flag off, the verifier deleted and the wrong-code count back to 0.
    static void removeSafeCode();

    // --- password verifier ---
    // After each successful login, from the password that was sent.
    static fnd::Status storePasswordVerifier(std::string_view password);
    static bool checkPassword(std::string_view password);

    // --- clearing ---
    // Re-authorisation gave up: an empty account name, the safe code removed, the password verifier
    // deleted. The caller then clears the session.
    static void clearStoredLoginData();
    // The stored-data part of a logout: the safe code removed, the password verifier deleted and the
    // session cleared; the account name is kept for the next login.
    static void forgetOnLogout();

private:
    static void deletePasswordVerifier();
    static bool matchesItem(const char* account, std::string_view secret);
    static void setWrongSafeCodeCount(int count);
};

}  // namespace zm
