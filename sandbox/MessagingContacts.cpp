/*
 * Answers the contact commands of the messaging server and serves one XML document over HTTP. Each
 * command arrives at a handler that passes it to a single shared object, which finds the sender's
 * contact book, unpacks the request, changes the book where the command calls for it and packs the
 * answer. Books start as copies of the fixture and then live in memory, so an added or deleted
 * friend shows in the next friend list. The friend flag goes up with each accepted change, and
 * answers carry its value after the change.
 */
#include "sandbox/MessagingContacts.h"

#include "messaging/core/ImContactCommands.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/security/Digest.h"
#include "sandbox/MessagingServer.h"
#include "sandbox/ServiceConfig.h"

#include <httplib.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace zm::sandbox {

namespace {

constexpr std::uint32_t kContactRefused = 1;

// The lists of one login id. Commands raise friendFlag; quilloFlag and quillo stay as the fixture
// gave them.
struct ContactBook {
    std::uint32_t friendFlag = 0;
    std::vector<msg::SContactInfo> friends;
    std::uint32_t quilloFlag = 0;
    std::vector<msg::SContactInfo> quillo;
};

// The hash the client computes: the data description of MD5(phone + salt).
std::string phoneHash(const std::string& phone, const std::string& salt) {
    const auto digest = sec::md5(phone + salt);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text = "<";
    for (std::size_t i = 0; i < digest.size(); ++i) {
        // A space goes before bytes 4, 8 and 12, so the 16 bytes become four groups of eight hex
        // digits, 37 characters with the angle brackets.
        if (i > 0 && i % 4 == 0)
            text += ' ';
        // High half first: the byte 0xa7 becomes "a7".
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0x0f];
    }
    return text + ">";
}

msg::SContactInfo contactOf(const fnd::Value& entry, const std::string& salt) {
    msg::SContactInfo contact;
    contact.cntid = entry["cntid"].stringValue();
    contact.nickname = entry["nickname"].stringValue();
    // Without a phone text no hash is made, rather than the hash of the salt alone.
    if (const fnd::Value& phone = entry["phone"]; phone.isString())
        contact.md5phone = phoneHash(phone.string(), salt);
    contact.groupId = entry["groupid"].intValue();
    return contact;
}

// Holds the books of all accounts behind one mutex. Only handle() locks it; the private methods
// count on that and must not lock again, as the mutex is not recursive.
class ContactCommands {
public:
    // The salt is read once, here, so a later change of the setting does not reach the hashes.
    explicit ContactCommands(fnd::Value fixture)
        : m_fixture(std::move(fixture)), m_salt(fnd::Settings::shared().stringValue("messaging.phoneHashSalt")) {}

    // Gives no answer for an unknown command or a body that does not unpack. The book is looked up
    // before the switch, so an account's first command creates it, whatever the command is.
    std::optional<std::string> handle(const ReceivedMessage& m) {
        std::lock_guard lock(m_mutex);
        ContactBook& book = bookOf(m.sessionLoginId);
        switch (m.cmdid) {
        case msg::kCmdGetContact: {
            msg::CImRspGetcontact answer;
            answer.contacts.mutate() = book.friends;
            answer.syncFlag = book.friendFlag;
            return packed(answer);
        }
        case msg::kCmdGetZmqxContact: {
            msg::CImRspGetZmqxContact answer;
            answer.contacts.mutate() = book.quillo;
            answer.syncFlag = book.quilloFlag;
            return packed(answer);
        }
        case msg::kCmdAddContactNew:
            return add(book, m.body);
        case msg::kCmdAddCntackNew:
            return acknowledge(book, m.body);
        case msg::kCmdDelContact:
            return remove(book, m.body);
        case msg::kCmdChgContact:
            return rename(book, m.body);
        case msg::kCmdSearchLatentContact:
            return search(m.body);
        default:
            return std::nullopt;
        }
    }

private:
    template <class Message>
    static std::string packed(Message& message) {
        std::string body;
        message.PackData(body);
        return body;
    }

    // Creates the book on first use from the fixture's account; afterwards the fixture is not
    // consulted for it. The returned reference stays valid when other accounts are added, since a
    // std::map does not move its elements.
    ContactBook& bookOf(const std::string& loginId) {
        auto it = m_books.find(loginId);
        if (it != m_books.end())
            return it->second;
        ContactBook book;
        const fnd::Value& account = m_fixture["accounts"][loginId];
        book.friendFlag = static_cast<std::uint32_t>(account["friendFlag"].intValue());
        for (const fnd::Value& entry : account["friends"].arrayValue())
            book.friends.push_back(contactOf(entry, m_salt));
        book.quilloFlag = static_cast<std::uint32_t>(account["quilloFlag"].intValue());
        for (const fnd::Value& entry : account["quillo"].arrayValue())
            book.quillo.push_back(contactOf(entry, m_salt));
        return m_books.emplace(loginId, std::move(book)).first->second;
    }

    bool refuses(const std::string& id) const {
        for (const fnd::Value& refused : m_fixture["refusedIds"].arrayValue())
            if (refused.stringValue() == id)
                return true;
        return false;
    }

    // A contact already in the list is neither doubled nor replaced, but the flag still rises:
    // adding the same id twice from flag 7 leaves one friend and flag 9.
    static void befriend(ContactBook& book, const msg::SContactInfo& contact) {
        auto it = std::find_if(book.friends.begin(), book.friends.end(),
                               [&](const msg::SContactInfo& c) { return c.cntid == contact.cntid; });
        if (it == book.friends.end())
            book.friends.push_back(contact);
        ++book.friendFlag;
    }

    std::optional<std::string> add(ContactBook& book, const std::string& body) {
        msg::CImReqAddcontactNew request;
        if (request.UnpackData(body) != 0)
            return std::nullopt;
        // An id without a script reads as code 0 and status 0, which is a success.
        const fnd::Value& scripted = m_fixture["addAnswers"][request.contact.cntid];
        msg::CImRspAddcontactNew answer;
        answer.retcode = static_cast<std::uint32_t>(scripted["code"].intValue());
        answer.addResult = static_cast<std::uint8_t>(scripted["status"].intValue());
        answer.contact = request.contact;
        // Code 0 with status 0 adds the friend; code 0 with status 1, or any other code, leaves
        // list and flag alone. The answer still names the contact and the current flag.
        if (answer.retcode == 0 && answer.addResult != 1)
            befriend(book, request.contact);
        answer.syncFlag = book.friendFlag;
        return packed(answer);
    }

    std::optional<std::string> acknowledge(ContactBook& book, const std::string& body) {
        msg::CImReqAddcntackNew request;
        if (request.UnpackData(body) != 0)
            return std::nullopt;
        msg::CImRspAddcntackNew answer;
        // An empty id is refused like a listed one.
        if (request.contactId.empty() || refuses(request.contactId)) {
            answer.retcode = kContactRefused;
        } else if (request.ackType == 0) {
            // The book entry gets nothing but the id, with no nickname or phone hash.
            msg::SContactInfo contact;
            contact.cntid = request.contactId;
            befriend(book, contact);
        }
        answer.syncFlag = book.friendFlag;
        return packed(answer);
    }

    // One refused id turns down the whole request: for "a" and "b" with "b" refused, both stay and
    // the flag does not move. The check therefore runs over all ids before anything is erased.
    std::optional<std::string> remove(ContactBook& book, const std::string& body) {
        msg::CImReqDelcontact request;
        if (request.UnpackData(body) != 0)
            return std::nullopt;
        msg::CImRspDelcontact answer;
        for (const std::string& id : *request.contactIds)
            if (refuses(id))
                answer.retcode = kContactRefused;
        if (answer.retcode == 0) {
            // Ids that are not in the list are passed over. The flag rises by one per request, not
            // per id.
            for (const std::string& id : *request.contactIds)
                std::erase_if(book.friends, [&](const msg::SContactInfo& c) { return c.cntid == id; });
            ++book.friendFlag;
            answer.contactIds = request.contactIds;
        }
        answer.syncFlag = book.friendFlag;
        return packed(answer);
    }

    std::optional<std::string> rename(ContactBook& book, const std::string& body) {
        msg::CImReqChgcontact request;
        // An empty list of changes gets no answer either, which keeps front() below valid.
        if (request.UnpackData(body) != 0 || request.changes->empty())
            return std::nullopt;
        msg::CImRspChgcontact answer;
        const msg::SChgContactInfo& change = request.changes->front();
        if (refuses(change.cntid)) {
            answer.retcode = kContactRefused;
        } else {
            ++book.friendFlag;
            answer.changes = request.changes;
        }
        answer.syncFlag = book.friendFlag;
        return packed(answer);
    }

    std::optional<std::string> search(const std::string& body) {
        msg::CImReqSearchLatentContact request;
        if (request.UnpackData(body) != 0)
            return std::nullopt;
        msg::CImRspSearchLatentContact answer;
        // Type 3 gives an empty list whatever the fixture holds. Other types are looked up by
        // their decimal text, so type 2 reads the entry "2" under "search".
        if (request.searchType != 3) {
            for (const fnd::Value& entry : m_fixture["search"][std::to_string(request.searchType)].arrayValue()) {
                msg::SLatentContact person;
                person.userId = entry["userId"].stringValue();
                person.nickname = entry["nickname"].stringValue();
                person.reason = entry["reason"].stringValue();
                person.distance = static_cast<std::int32_t>(entry["distance"].intValue());
                person.gender = static_cast<std::int32_t>(entry["gender"].intValue());
                person.avatar = entry["avatar"].stringValue();
                person.signature = entry["signature"].stringValue();
                answer.contacts.mutate().push_back(std::move(person));
            }
        }
        return packed(answer);
    }

    std::mutex m_mutex;
    const fnd::Value m_fixture;
    const std::string m_salt;
    std::map<std::string, ContactBook> m_books;
};

}  // namespace

void addMessagingContactCommands(MessagingServer& server, const ServiceConfig& config) {
    // Shared by the handlers below, so they all work on the same books, and the object lives as
    // long as one of them does. Without the fixture the commands are still answered, from empty
    // data.
    auto commands = std::make_shared<ContactCommands>(config.fixture("messaging", "contacts").value_or(fnd::Value()));
    // A command needs both an entry here and a case in handle() to be answered.
    for (std::uint32_t cmdid : {msg::kCmdGetContact, msg::kCmdGetZmqxContact, msg::kCmdAddContactNew,
                                msg::kCmdAddCntackNew, msg::kCmdDelContact, msg::kCmdChgContact,
                                msg::kCmdSearchLatentContact})
        server.setAnswerHandler(cmdid, [commands](const ReceivedMessage& m) { return commands->handle(m); });
}

void addSafeDomainRoute(httplib::Server& server, const ServiceConfig& config) {
    // Only the path is fixed here. The file is read per request, so an edited document is served
    // without a restart, and an unreadable one gives 404.
    const std::string path = fnd::Paths::join(fnd::Paths::join(config.fixturesFolder, "messaging"), "safedomain.xml");
    server.Get(kSafeDomainPath, [path](const httplib::Request&, httplib::Response& response) {
        auto bytes = fnd::readFile(path);
        if (!bytes) {
            response.status = 404;
            return;
        }
        response.set_content(*bytes, "text/xml");
    });
}

}  // namespace zm::sandbox
