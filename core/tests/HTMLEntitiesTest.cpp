#include "core/HTMLEntities.h"

#include <gtest/gtest.h>

namespace {

TEST(HTMLEntitiesTest, DecodesKnownEntitiesAndKeepsTheRest) {
    struct Case {
        const char* text;
        const char* decoded;
    };
    const Case cases[] = {
        {"plain text", "plain text"},
        {"&lt;b&gt;&#65;&#x42;&copy;&#zz;", "<b>AB&copy;&#zz;"},
        {"&amp;&apos;&quot;&nbsp;&cap;&middot;", "&'\" \u2229\u00B7"},
        {"&AMP; &Lt;", "&AMP; &Lt;"},                // names match case-sensitively
        {"&#65&#66;C", "ABC"},                         // the ";" is optional
        {"&#x4e2d;&#20013;", "中中"},                  // hexadecimal and decimal
        {"&#x1F600;", "\uF600"},                       // only the low 16 bits count
        {"&#xD800;", "\uFFFD"},                        // a lone surrogate cannot stand alone
        {"&#xzz more", "&#xzz more"},                  // not a number: up to the blank
        {"&#;x", "&#;x"},
        {"a & b &", "a & b &"},
        {"&&lt;", "&<"},
        {"&#", "&#"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zm::stringByDecodingHTMLEntities(c.text), c.decoded) << c.text;
}

}  // namespace
