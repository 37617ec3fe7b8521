// A refusal is worded by each front end with its own names, and nothing a user typed is taken
// for a field's name; the did-you-mean policy of commands, options and names.
#include "refusal.h"
#include "suggest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using talvo::Refusal;

std::string Option(const std::string& field) { return "--" + field; }
std::string Keyword(const std::string& field) { return field + "="; }

struct Worded {
    Refusal refusal;
    const char* asOption; // vdfhost's words
    const char* asKeyword; // Python's words
};

TEST(Refusal, EachFrontEndNamesTheFields)
{
    const Worded cases[] = {
        {Refusal::Field("bounds", "t0=0:1", "{arg} is not fitted ({fit})", "baseTime"),
         "--bounds 't0=0:1': baseTime is not fitted (--fit)",
         "bounds='t0=0:1': baseTime is not fitted (fit=)"},
        // The value inside the reason: the field then a colon, the value where the reason has it.
        {Refusal::Field("volume", "2:1", "{value} is empty: FROM must not be above TO"),
         "--volume: '2:1' is empty: FROM must not be above TO",
         "volume=: '2:1' is empty: FROM must not be above TO"},
        {Refusal::Field("points", "", "a range FROM:TO needs at least 2 points"),
         "--points: a range FROM:TO needs at least 2 points",
         "points=: a range FROM:TO needs at least 2 points"},
        // A file's refusal naming a field, its cell and file name taken as they stand.
        {Refusal::Naming(talvo::Literal("'{decimal}.csv' line 2: '1{,}5'") +
                         " reads two ways; say which with {decimal}"),
         "'{decimal}.csv' line 2: '1{,}5' reads two ways; say which with --decimal",
         "'{decimal}.csv' line 2: '1{,}5' reads two ways; say which with decimal="},
        {Refusal("'{volume}.csv' line 3: a quoted field is not closed"),
         "'{volume}.csv' line 3: a quoted field is not closed",
         "'{volume}.csv' line 3: a quoted field is not closed"},
        {Refusal::InFile("obs.csv", 3, 2, "12,5,0", "is not a number"),
         "'obs.csv' line 3, column 2: '12,5,0': is not a number",
         "'obs.csv' line 3, column 2: '12,5,0': is not a number"},
    };
    for (const Worded& c : cases) {
        EXPECT_EQ(Word(c.refusal, Option), c.asOption);
        EXPECT_EQ(Word(c.refusal, Keyword), c.asKeyword);
    }
    // what(): the fields under their own names.
    EXPECT_STREQ(cases[1].refusal.what(), "volume: '2:1' is empty: FROM must not be above TO");
    EXPECT_STREQ(cases[4].refusal.what(), "'{volume}.csv' line 3: a quoted field is not closed");
    // Through the C interface's parts, as Python and the page receive it: the same words.
    for (const Worded& c : cases) {
        Refusal back("");
        ASSERT_TRUE(talvo::FromParts(talvo::PartsOf(c.refusal), back));
        EXPECT_EQ(Word(back, Option), c.asOption);
        EXPECT_STREQ(back.what(), c.refusal.what());
    }
    Refusal untouched("kept");
    for (const std::string bad : {std::string(""), std::string("a\0b\0", 4),
                                  std::string("f\0v\0a\0file\0x\0" "0\0why\0", 19),
                                  talvo::PartsOf(cases[0].refusal) + "more"})
        EXPECT_FALSE(talvo::FromParts(bad, untouched)) << bad;
    EXPECT_STREQ(untouched.what(), "kept");
}

} // namespace
