#pragma once
// The contact commands of the sandbox's messaging server and the safe-domain document, from
// fixtures/messaging/contacts.json and fixtures/messaging/safedomain.xml:
//   friend list / Quillo list  the account's list and its sync flag (code 0); the friends' phone hashes
//                              are made from their "phone" with the salt "messaging.phoneHashSalt";
//   add contact                the scripted "code" and "status" of the contact id ("addAnswers"), else
//                              0 and 0; a success adds the friend and raises the flag;
//   answer a friend request    0; accepting adds the friend; the flag rises;
//   delete / change remark     0 and the change, unless the id is listed in "refusedIds" (code 1);
//   search people              the fixture's people of that search type (none for type 3).
// State is per login id, kept for the server's lifetime; answers are packed by the codec the client uses.

#include <string>

namespace httplib {
class Server;
}

namespace zm::sandbox {

struct ServiceConfig;
class MessagingServer;

inline constexpr const char* kSafeDomainPath = "/im/config/safedomain.xml";

void addMessagingContactCommands(MessagingServer& server, const ServiceConfig& config);
// Serves the safe-domain document at kSafeDomainPath.
void addSafeDomainRoute(httplib::Server& server, const ServiceConfig& config);

}  // namespace zm::sandbox
