/*
 * Checks what a Model settles when finish() is called: relationships declared from both ends find
 * each other and learn where their links are stored, and declarations that contradict each other
 * or name something absent make finish() fail. The last test covers the separate conversion of a
 * loose value to the type an attribute declares. No database is opened here.
 */
#include "platform/db/Model.h"

#include <gtest/gtest.h>

namespace db {
namespace {

TEST(ModelTest, FinishResolvesInversesAndStorage) {
    Model model(1);
    // B and C are named as destinations before they are added, so names can be resolved only in
    // finish(), once the whole model is known.
    model.addEntity("A").toMany("bs", "B", "a", DeleteRule::Cascade).toMany("cs", "C", "as");
    model.addEntity("B").toOne("a", "A", "bs");
    model.addEntity("C").toMany("as", "A", "cs");
    ASSERT_TRUE(model.finish().ok());
    const auto& a = *model.entityNamed("A");
    EXPECT_EQ(a.relationshipNamed("bs")->storage(), RelationshipStorage::InverseForeignKey);
    EXPECT_EQ(model.entityNamed("B")->relationshipNamed("a")->storage(), RelationshipStorage::ForeignKey);
    const auto* cs = a.relationshipNamed("cs");
    EXPECT_EQ(cs->storage(), RelationshipStorage::LinkTable);
    EXPECT_EQ(cs->linkTableName(), cs->inverse->linkTableName());
    // Both sides share one link table name, but exactly one of them owns the table.
    EXPECT_NE(cs->ownsLinkTable(), cs->inverse->ownsLinkTable());
}

TEST(ModelTest, FinishRejectsBrokenModels) {
    struct Case {
        const char* what;
        void (*build)(Model&);
    };
    // The rest of a declaration is sound, so the failure has one cause: in the index over {"x",
    // "y"}, x exists and only y is unknown.
    const Case cases[] = {
        {"missing destination", [](Model& m) { m.addEntity("A").toOne("b", "B"); }},
        {"inverse not pointing back",
         [](Model& m) {
             m.addEntity("A").toOne("b", "B", "x");
             m.addEntity("B").toOne("x", "A", "other");
         }},
        {"repeated property", [](Model& m) { m.addEntity("A").attribute("x", AttributeType::String).toOne("x", "A"); }},
        {"reserved name", [](Model& m) { m.addEntity("A").attribute("_pk", AttributeType::Integer64); }},
        {"quote in name", [](Model& m) { m.addEntity("A\""); }},
        {"repeated entity",
         [](Model& m) {
             m.addEntity("A");
             m.addEntity("A");
         }},
        {"index over nothing", [](Model& m) { m.addEntity("A").index({}); }},
        {"index over an unknown key",
         [](Model& m) { m.addEntity("A").attribute("x", AttributeType::String).index({"x", "y"}); }},
        {"index over a to-many key", [](Model& m) { m.addEntity("A").toMany("as", "A").index({"as"}); }},
        {"unique by a relationship", [](Model& m) { m.addEntity("A").toOne("a", "A").unique({"a"}); }},
        {"unique by an unknown key",
         [](Model& m) { m.addEntity("A").attribute("x", AttributeType::String).unique({"x", "y"}); }},
    };
    for (const auto& c : cases) {
        // A fresh model for each case, since several of them add an entity called A.
        Model model(1);
        c.build(model);
        EXPECT_FALSE(model.finish().ok()) << c.what;
    }
}

TEST(ModelTest, ValuesTakeTheAttributeType) {
    EXPECT_EQ(valueForAttributeType(fnd::Value("42"), AttributeType::Integer32), fnd::Value(42));
    EXPECT_EQ(valueForAttributeType(fnd::Value(true), AttributeType::Integer16), fnd::Value(1));
    EXPECT_EQ(valueForAttributeType(fnd::Value(1), AttributeType::Boolean), fnd::Value(true));
    EXPECT_EQ(valueForAttributeType(fnd::Value(7), AttributeType::String), fnd::Value("7"));
    EXPECT_EQ(valueForAttributeType(fnd::Value(2.5), AttributeType::Double), fnd::Value(2.5));
    // Conversion is not symmetric: the number 10 becomes a date, but a date asked for as an
    // integer gives null.
    EXPECT_TRUE(valueForAttributeType(fnd::Value(10), AttributeType::Date).isDate());
    EXPECT_TRUE(valueForAttributeType(fnd::Value::date(5), AttributeType::Integer64).isNull());
    EXPECT_TRUE(valueForAttributeType(fnd::Value(), AttributeType::String).isNull());
}

}  // namespace
}  // namespace db
