#pragma once
// Each account's delivery addresses while the sandbox runs, seeded from fixtures/deliver/addresses.json when
// the account first asks, and the divisions of that fixture. Gateway APIs (the gateway checks the session):
//   "com.zumaro.kgw.deliver.getAddressList"      "addressList" in the book's order; "ADDRESS_EMPTY" when empty;
//   "com.zumaro.kgw.deliver.deleteAddress"       "deliverId"; the fixture's "refusedDeletes" answer "ADDRESS_IN_USE";
//   "com.zumaro.kgw.deliver.editAddressStatus"   "deliverId" becomes the only default ("status" "1");
//   "com.zumaro.kgw.deliver.createAddress"       "fullName", "mobile", "post", "divisionCode", "addressDetail";
//   "com.zumaro.kgw.deliver.editAddress"         the same five and the "deliverId" changed;
//   "com.zumaro.kgw.deliver.getProvince"         "province": the divisions whose code ends in 0000;
//   "com.zumaro.kgw.deliver.getDivisionChild"    "childDivision" of "divisionCode"; "NO_CHILDDIVISION".
// An address answers "deliverId", "fullName", "mobile", "post", "divisionCode", "province", "city", "area"
// ("null" for a city-level division), "addressDetail" and "status". Unknown ids answer "ADDRESS_NOT_EXIST";
// a form without name, street or known division, or with over-long fields, answers "ERR_PARAM_INVALID"
// with a message for the user; a book holds at most 20 addresses ("ADDRESS_FULL").
//
// One book per sandbox server; requests arrive on the server's threads, so every call takes the lock. Each
// account's book is kept in the world (WorldState.h, "addresses") after every change.

#include "platform/foundation/Value.h"
#include "sandbox/ServiceConfig.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace zm::sandbox {

class AddressBook {
public:
    static constexpr std::size_t kMaxAddresses = 20;

    explicit AddressBook(const ServiceConfig& config);

    // The whole gateway answer ("ret" and "data") of one of the APIs above for the account; none for any
    // other API.
    std::optional<fnd::Value> answer(const std::string& api, const fnd::Value& data, const SandboxAccount& account);
    // The address an order is sent to, as answered: the one of the id, else the default, else the first;
    // none for an empty book.
    std::optional<fnd::Value> deliveryAddress(const std::string& deliverId, const SandboxAccount& account);

private:
    fnd::Value& book(const std::string& nick);
    void keep(const std::string& nick);
    // The address as answered: the stored fields with the division's names.
    fnd::Value rendered(const fnd::Value& stored) const;
    std::optional<fnd::Value> checkedForm(const fnd::Value& data, std::string& message) const;
    const fnd::Value* division(const std::string& code) const;

    fnd::Value m_fixture;
    std::shared_ptr<WorldState> m_world;
    std::mutex m_mutex;
    std::map<std::string, fnd::Value> m_books;
    std::int64_t m_lastId = 40000;
};

}  // namespace zm::sandbox
