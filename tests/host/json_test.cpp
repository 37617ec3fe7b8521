// The library's one JSON writer (host/text/json.h): every answer's texts and numbers.
#include "json.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(Json, Strings)
{
    const struct {
        std::string text, json;
    } cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        // Every control character as \u00XX, none dropped: RFC 8259 allows no raw one.
        {"line\nnext\ttab\r", "\"line\\u000anext\\u0009tab\\u000d\""},
        {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
        {std::string("nul\0end", 7), "\"nul\\u0000end\""},
        // Above the controls every byte stands: DEL, UTF-8 (Stra\xc3\x9f" + "e).
        {"\x7f", "\"\x7f\""},
        {"Stra\xc3\x9f" "e", "\"Stra\xc3\x9f" "e\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(talvo::JsonString(c.text), c.json);
}

TEST(Json, Numbers)
{
    EXPECT_EQ(talvo::JsonNumber(0x1.999999999999ap-4), "0.1");
    EXPECT_EQ(talvo::JsonNumber(0x1.74876e8p+36), "1e+11");
    EXPECT_EQ(talvo::JsonNumber(-0x0p+0), "-0");
    EXPECT_EQ(talvo::JsonNumber(std::numeric_limits<double>::quiet_NaN()), "null");
    EXPECT_EQ(talvo::JsonNumber(-std::numeric_limits<double>::infinity()), "null");
}

} // namespace
