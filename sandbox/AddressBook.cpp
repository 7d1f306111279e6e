/*
 * Answers the delivery address calls of the sandbox and picks the address for an order. Each
 * account's book is loaded on first use, from the world state if it was kept there and otherwise
 * from the fixture, and is written back after a successful change. Entries store only a division
 * code; the names of province, city and area are added to a copy when an address is given out.
 * answer() and deliveryAddress() take the mutex, and the private helpers rely on their caller
 * holding it.
 */
#include "sandbox/AddressBook.h"

#include "platform/foundation/StringUtils.h"
#include "sandbox/WorldState.h"

#include <algorithm>

namespace zm::sandbox {
namespace {

constexpr std::size_t kMaxReceiverNameLength = 25;
constexpr std::size_t kMaxStreetLength = 120;
constexpr std::size_t kMaxPhoneOrPostLength = 20;
constexpr const char* kAddressesStore = "addresses";

fnd::Value addressRet(const std::string& entry, fnd::Value data = fnd::Value::dictionary()) {
    return fnd::Value::dictionary({{"ret", fnd::Value::array({entry})}, {"data", std::move(data)}});
}
fnd::Value addressSuccess(fnd::Value data = fnd::Value::dictionary()) { return addressRet("SUCCESS::调用成功", std::move(data)); }

// True for an empty text as well, so checkedForm() accepts a form without mobile or post code.
bool allAsciiDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// "330106" → "330100" → "330000"; a province has none.
std::string parentDivisionCode(const std::string& code) {
    // Digits come in pairs for province, city and area. A code that is not six characters long has
    // no parent either and so ends the chain.
    if (code.size() != 6 || code.ends_with("0000"))
        return {};
    return code.ends_with("00") ? code.substr(0, 2) + "0000" : code.substr(0, 4) + "00";
}

}  // namespace

AddressBook::AddressBook(const ServiceConfig& config)
    : m_fixture(config.fixture("deliver", "addresses").value_or(fnd::Value::dictionary())), m_world(config.world) {}

fnd::Value& AddressBook::book(const std::string& nick) {
    auto found = m_books.find(nick);
    if (found == m_books.end()) {
        const std::optional<fnd::Value> kept = m_world ? m_world->part(kAddressesStore, nick) : std::nullopt;
        const fnd::Value& seed = m_fixture["addresses"][nick];
        // A kept book wins even when it is empty; otherwise the fixture's addresses would come
        // back after the user had deleted them all. An account found in neither place starts with
        // an empty list.
        found = m_books.emplace(nick, kept ? *kept : seed.isArray() ? seed : fnd::Value::array()).first;
        // New addresses are numbered after every kept one.
        for (const fnd::Value& entry : found->second.arrayValue())
            m_lastId = std::max(m_lastId, entry["deliverId"].intValue());
    }
    return found->second;
}

void AddressBook::keep(const std::string& nick) {
    // Without a world the changes live only as long as this object.
    if (m_world)
        m_world->setPart(kAddressesStore, nick, book(nick));
}

const fnd::Value* AddressBook::division(const std::string& code) const {
    // An empty code finds nothing, even if a fixture entry lacks its own code. The pointer leads
    // into the fixture and is not a copy.
    for (const fnd::Value& entry : m_fixture["divisions"].arrayValue())
        if (!code.empty() && entry["divisionCode"].stringValue() == code)
            return &entry;
    return nullptr;
}

fnd::Value AddressBook::rendered(const fnd::Value& stored) const {
    // The division's chain from the province down; a city-level address has the area "null".
    std::vector<std::string> names;
    // Walks upwards and inserts at the front: "330106" looks up the area, then "330100" the city,
    // then "330000" the province, which leaves the names in the order province, city, area.
    for (std::string code = stored["divisionCode"].stringValue(); !code.empty(); code = parentDivisionCode(code))
        if (const fnd::Value* found = division(code))
            names.insert(names.begin(), (*found)["divisionName"].stringValue());
    names.resize(3, "null");
    // Works on a copy so that the names never get into the stored book.
    fnd::Value answer = stored;
    answer.set("province", names[0]);
    answer.set("city", names[1]);
    answer.set("area", names[2]);
    return answer;
}

// The message doubles as the sign of failure, so it has to be empty on entry. The first check that
// fails sets it and the later ones are skipped. Name and street are measured in UTF-16 units, the
// digit fields in bytes.
std::optional<fnd::Value> AddressBook::checkedForm(const fnd::Value& data, std::string& message) const {
    const std::string fullName = data["fullName"].stringValue(), mobile = data["mobile"].stringValue(),
                      post = data["post"].stringValue(), divisionCode = data["divisionCode"].stringValue(),
                      detail = data["addressDetail"].stringValue();
    if (fullName.empty() || fnd::utf16Length(fullName) > kMaxReceiverNameLength)
        message = "收货人姓名不能为空，且不超过25个字";
    else if (detail.empty() || fnd::utf16Length(detail) > kMaxStreetLength)
        message = "街道地址不能为空，且不超过120个字";
    else if (!division(divisionCode))
        message = "请选择所在地区";
    else if (!allAsciiDigits(mobile) || mobile.size() > kMaxPhoneOrPostLength || !allAsciiDigits(post) || post.size() > kMaxPhoneOrPostLength)
        message = "手机号码和邮政编码只能是数字";
    if (!message.empty())
        return std::nullopt;
    // Only these five fields are taken over, so a deliverId or status sent along with the form has
    // no effect.
    return fnd::Value::dictionary({{"fullName", fullName},
                                   {"post", post},
                                   {"mobile", mobile},
                                   {"divisionCode", divisionCode},
                                   {"addressDetail", detail}});
}

std::optional<fnd::Value> AddressBook::deliveryAddress(const std::string& deliverId, const SandboxAccount& account) {
    std::lock_guard lock(m_mutex);
    const fnd::Value& list = book(account.nick);
    if (list.count() == 0)
        return std::nullopt;
    // The entry with the wanted id wins, then one marked with status "1", then the first of the
    // list. An unknown id thus still yields an address; only an empty book yields none.
    const fnd::Value* chosen = &list.at(0);
    for (const fnd::Value& entry : list.arrayValue()) {
        if (!deliverId.empty() && entry["deliverId"].stringValue() == deliverId)
            return rendered(entry);
        if (entry["status"].stringValue() == "1" && chosen == &list.at(0))
            chosen = &entry;
    }
    return rendered(*chosen);
}

// No value means that the call does not belong here; a refused call is answered with an error
// entry in "ret" instead.
std::optional<fnd::Value> AddressBook::answer(const std::string& api, const fnd::Value& data,
                                              const SandboxAccount& account) {
    constexpr std::string_view kPrefix = "com.zumaro.kgw.deliver.";
    if (!api.starts_with(kPrefix))
        return std::nullopt;
    const std::string call = api.substr(kPrefix.size());
    std::lock_guard lock(m_mutex);

    if (call == "getProvince") {
        fnd::Value provinces = fnd::Value::array();
        // A division without a parent code counts as a province.
        for (const fnd::Value& entry : m_fixture["divisions"].arrayValue())
            if (parentDivisionCode(entry["divisionCode"].stringValue()).empty())
                provinces.append(entry);
        return addressSuccess(fnd::Value::dictionary({{"province", std::move(provinces)}}));
    }
    if (call == "getDivisionChild") {
        const std::string parent = data["divisionCode"].stringValue();
        fnd::Value children = fnd::Value::array();
        for (const fnd::Value& entry : m_fixture["divisions"].arrayValue())
            if (!parent.empty() && parentDivisionCode(entry["divisionCode"].stringValue()) == parent)
                children.append(entry);
        if (children.empty())
            return addressRet("NO_CHILDDIVISION::没有下级地区");
        return addressSuccess(fnd::Value::dictionary({{"childDivision", std::move(children)}}));
    }

    fnd::Value& addresses = book(account.nick);
    fnd::Array& list = addresses.mutableArray();
    // Every change of the book is kept once it has succeeded.
    struct KeptOnSuccess {
        AddressBook& book;
        const std::string& nick;
        bool succeeded = false;
        // Runs on every return below and writes only if the branch has set succeeded. It is
        // declared after the lock and so destroyed before it, which means the book is written
        // while the mutex is still held.
        ~KeptOnSuccess() {
            if (succeeded)
                book.keep(nick);
        }
    } kept{*this, account.nick};
    const std::string deliverId = data["deliverId"].stringValue();
    // Looked up once for the three calls that change an existing address. createAddress must not
    // use it after push_back(), which can invalidate the iterator.
    const auto address = std::find_if(list.begin(), list.end(), [&](const fnd::Value& entry) {
        return !deliverId.empty() && entry["deliverId"].stringValue() == deliverId;
    });

    if (call == "getAddressList") {
        if (list.empty())
            return addressRet("ADDRESS_EMPTY::没有收货地址");
        fnd::Value answered = fnd::Value::array();
        for (const fnd::Value& entry : list)
            answered.append(rendered(entry));
        return addressSuccess(fnd::Value::dictionary({{"addressList", std::move(answered)}}));
    }
    if (call == "createAddress") {
        if (list.size() >= kMaxAddresses)
            return addressRet("ADDRESS_FULL::收货地址最多20个");
        std::string message;
        auto form = checkedForm(data, message);
        if (!form)
            return addressRet("ERR_PARAM_INVALID::" + message);
        // The number is drawn only after the form has passed, so a refused form uses none up.
        form->set("deliverId", std::to_string(++m_lastId));
        // A new address is never the default, not even the first in the book; deliveryAddress()
        // covers that by falling back to the first entry.
        form->set("status", "0");
        list.push_back(std::move(*form));
        kept.succeeded = true;
        return addressSuccess();
    }
    // Has to come before the search result is judged, or an unknown call would be answered with a
    // missing address instead of no value.
    if (call != "deleteAddress" && call != "editAddressStatus" && call != "editAddress")
        return std::nullopt;
    if (address == list.end())
        return addressRet("ADDRESS_NOT_EXIST::收货地址不存在");
    if (call == "deleteAddress") {
        for (const fnd::Value& refused : m_fixture["refusedDeletes"].arrayValue())
            if (refused.stringValue() == deliverId)
                return addressRet("ADDRESS_IN_USE::该地址正被未完成的订单使用");
        list.erase(address);
        kept.succeeded = true;
        return addressSuccess();
    }
    if (call == "editAddressStatus") {
        // Rewrites the whole list so that exactly one entry has status "1" afterwards.
        for (fnd::Value& entry : list)
            entry.set("status", &entry == &*address ? "1" : "0");
        kept.succeeded = true;
        return addressSuccess();
    }
    std::string message;
    auto form = checkedForm(data, message);
    if (!form)
        return addressRet("ERR_PARAM_INVALID::" + message);
    // Overwrites the form's five fields one by one instead of replacing the entry, which keeps its
    // deliverId and status.
    for (const auto& [key, value] : form->dictionaryValue())
        address->set(key, value);
    kept.succeeded = true;
    return addressSuccess();
}

}  // namespace zm::sandbox
