// Feeds arbitrary format strings to the predicate parser and the query builder of a small model.
#include "platform/db/Predicate.h"
#include "platform/db/Query.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Built on the first call and kept for the whole process, so later inputs pay nothing for it.
// Every relationship is declared from both sides with matching inverse names.
const db::Model& fuzzModel() {
    static const db::Model* model = [] {
        auto* m = new db::Model(1);
        m->addEntity("Session")
            .attribute("sessionId", db::AttributeType::String)
            .attribute("unreadCount", db::AttributeType::Integer32)
            .toMany("messages", "Message", "session", db::DeleteRule::Cascade)
            .toMany("members", "Person", "sessions");
        m->addEntity("Message")
            .attribute("index", db::AttributeType::Integer32)
            .attribute("content", db::AttributeType::String)
            .toOne("session", "Session", "messages");
        m->addEntity("Person").attribute("name", db::AttributeType::String).toMany("sessions", "Session", "members");
        (void)m->finish();
        return m;
    }();
    return *model;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The view covers exactly the input bytes and has no terminating zero, so the parser must stop
    // at the length and may meet zero bytes inside it.
    const std::string_view format(reinterpret_cast<const char*>(data), size);
    // Three arguments are passed whatever the input asks for, so formats with fewer or more
    // placeholders than that are tried too.
    auto predicate = db::Predicate::withFormat(format, {fnd::Value("text"), fnd::Value(7), fnd::Value("index")});
    for (const char* entity : {"Session", "Message"}) {
        db::FetchRequest request;
        request.entityName = entity;
        request.predicate = predicate;
        // The first 16 bytes double as a sort key, which sends arbitrary names to the key lookup.
        // A shorter input gives a shorter key, and an empty one an empty key.
        request.sortDescriptors = {{std::string(format.substr(0, 16)), true}};
        (void)db::buildSelect(fuzzModel(), request, db::SelectKind::Rows, nullptr);
    }
    return 0;
}
