/*
 * Follows a predicate from its format text to the rows it selects. The first two tests only parse:
 * a Predicate is returned either way and carries its own validity and error. The next one turns a
 * predicate into SQL through buildSelect and checks that argument values stay out of the text. The
 * last saves a small set of sessions, members and messages and runs predicates against it through
 * a context.
 */
#include "platform/db/Predicate.h"

#include "platform/db/Query.h"
#include "platform/db/tests/TestModel.h"

#include <gtest/gtest.h>

namespace db::testing {
namespace {

TEST(PredicateTest, FormatsOfTheMessagingCodeParse) {
    // Each placeholder has its argument, in order of appearance: in the session.sessionId format,
    // %@ takes "s" and the first status takes 3, while 0 and YES are written in the text.
    const std::pair<const char*, std::vector<fnd::Value>> cases[] = {
        {"(sessionId == %@)", {"s"}},
        {"(messageId == %@) AND (senderId == %@)", {1, "a"}},
        {"(user_id == %@) && (isFriend == YES)", {"u"}},
        {"(plugin_id.pid == %@) and (item_id == %@)", {1, "i"}},
        {"(messages.@count > 0) and (any members.zm_nick CONTAINS[cd] %@)", {"n"}},
        {"(session.sessionId == %@) AND (status != %d) AND (status != 0) AND (isOutgoing == YES)", {"s", 3}},
        {"unreadCount > %d", {0}},
        {"%K == %@", {"name", "x"}},
        {"(is_new != 0)", {}},
        {"NOT (a = nil) OR b <> 'x' || !(c >= -1.5)", {}},
        {"TRUEPREDICATE", {}},
        {"name BEGINSWITH[c] \"a\\\"b\"", {}},
    };
    for (const auto& [format, arguments] : cases) {
        auto predicate = Predicate::withFormat(format, arguments);
        EXPECT_TRUE(predicate->isValid()) << format << ": " << predicate->error().describe();
    }
}

TEST(PredicateTest, BadFormatsCarryTheirError) {
    // Arguments must match the placeholders exactly: a == %@ fails both with none and with two. %K
    // needs a key name, so the number 1 is refused there.
    const std::pair<const char*, std::vector<fnd::Value>> cases[] = {
        {"", {}},
        {"a ==", {}},
        {"a == %@", {}},
        {"a == %@", {"x", "extra"}},
        {"(a == 1", {}},
        {"a LIKE 'x'", {}},
        {"ALL a == 1", {}},
        {"a == 'open", {}},
        {"a CONTAINS[z] 'x'", {}},
        {"%K == 1", {1}},
        {"a.@count.b == 1", {}},
        {"a == %x", {1}},
        {"a == 1 b == 2", {}},
    };
    for (const auto& [format, arguments] : cases) {
        auto predicate = Predicate::withFormat(format, arguments);
        EXPECT_FALSE(predicate->isValid()) << format;
        EXPECT_EQ(predicate->error().domain, "db.predicate") << format;
    }
    // The parentheses balance and the comparison inside is plain, so only the depth of 200 can
    // make this invalid.
    std::string deep(200, '(');
    EXPECT_FALSE(Predicate::withFormat(deep + "a == 1" + std::string(200, ')'))->isValid());
}

TEST(PredicateTest, ValuesBecomeParametersNeverText) {
    auto model = chatModel();
    FetchRequest r;
    r.entityName = "Session";
    r.predicate = Predicate::withFormat("sessionId == %@ OR sessionId == %@", {"x' OR 1=1 --", "\"; DROP TABLE"});
    auto query = buildSelect(*model, r, SelectKind::Rows, nullptr);
    ASSERT_TRUE(query.ok()) << query.error().describe();
    // The predicate itself contains an OR, so the search is for the piece that could only come
    // from the argument.
    EXPECT_EQ(query->sql.find("OR 1=1"), std::string::npos);
    EXPECT_EQ(query->sql.find("DROP"), std::string::npos);
    // Exactly two parameters, in the order the arguments were given; the whole first string
    // arrives unchanged, quote included.
    ASSERT_EQ(query->parameters.size(), 2u);
    EXPECT_EQ(query->parameters[0], fnd::Value("x' OR 1=1 --"));
    // %K names a key, which must exist in the model.
    r.predicate = Predicate::withFormat("%K == 1", {"sessionId\" = 1 OR \"x"});
    EXPECT_FALSE(buildSelect(*model, r, SelectKind::Rows, nullptr).ok());
}

class PredicateFetchTest : public StoreTest {};

TEST_F(PredicateFetchTest, TextAndToManyFormsMatchWhatTheySay) {
    auto context = newContext(openStore());
    // Builds one session with a Person for each name and the given number of messages, leaving the
    // save to the caller.
    auto make = [&](const char* id, std::vector<const char*> names, int messages) {
        auto session = insert(*context, "Session");
        session->setValue("sessionId", id);
        for (const char* name : names) {
            auto person = insert(*context, "Person");
            person->setValue("name", name);
            session->addObject("members", person);
        }
        // The session is set from the message's side, so the messages.@count cases also rely on
        // the inverse to-many.
        for (int i = 0; i < messages; ++i)
            insert(*context, "Message")->setObject("session", session);
        return session;
    };
    make("a", {"Café Li"}, 2);
    make("b", {"Wang", "CAFE"}, 0);
    make("c", {}, 1);
    ASSERT_TRUE(context->save().ok());

    struct Case {
        const char* format;
        std::vector<fnd::Value> arguments;
        std::vector<std::string> ids;
    };
    // Three names tell the options apart. With [cd], "cafe" finds both "Café Li" and "CAFE"; with
    // [c] alone, "café" finds only the first, because the accent still counts; without options
    // "Caf" misses "CAFE" by its case. Session c has no members and one message, so it answers
    // members.@count == 0 and, with a, messages.@count >= 1.
    const Case cases[] = {
        {"ANY members.name CONTAINS[cd] %@", {"cafe"}, {"a", "b"}},
        {"ANY members.name CONTAINS %@", {"Caf"}, {"a"}},
        {"ANY members.name CONTAINS[c] %@", {"café"}, {"a"}},
        {"ANY members.name BEGINSWITH[c] %@", {"wa"}, {"b"}},
        {"(messages.@count > 0) and (any members.name CONTAINS[cd] %@)", {"CAFE"}, {"a"}},
        {"members.@count == 0", {}, {"c"}},
        {"messages.@count >= %d", {1}, {"a", "c"}},
        {"NOT (sessionId == 'a')", {}, {"b", "c"}},
        {"%K IN 'x'", {"sessionId"}, {}},
    };
    for (const auto& c : cases) {
        FetchRequest r = request("Session", c.format, c.arguments);
        // The expected ids are compared as an ordered list, so the fetch has to sort them.
        r.sortDescriptors = {{"sessionId", true}};
        auto objects = context->executeFetchRequest(r);
        // A predicate that did not parse must make the fetch fail, not act as if there were no
        // condition; the expected ids are then left uncompared.
        if (!r.predicate->isValid()) {
            EXPECT_FALSE(objects.ok()) << c.format;
            continue;
        }
        ASSERT_TRUE(objects.ok()) << c.format << ": " << objects.error().describe();
        std::vector<std::string> ids;
        for (const auto& o : *objects)
            ids.push_back(o->value("sessionId").stringValue());
        EXPECT_EQ(ids, c.ids) << c.format;
    }
}

}  // namespace
}  // namespace db::testing
