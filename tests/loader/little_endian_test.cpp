// LittleEndian reads a field only when all its bytes lie inside, in 64-bit arithmetic that no
// offset from a file can wrap, and a read outside clears ok() for good.
#include "little_endian.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

const unsigned char bytes[8] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};

struct FieldCase {
    uint64_t at;
    unsigned width;
    bool inside;
    uint64_t value; // wanted when inside; 0 otherwise
};

const FieldCase fieldCases[] = {
    {0, 1, true, 0x01},
    {0, 2, true, 0x0201},
    {4, 4, true, 0x08070605},
    {0, 8, true, 0x0807060504030201},
    {6, 2, true, 0x0807},          // the last two bytes
    {7, 2, false, 0},              // one byte beyond
    {8, 1, false, 0},              // just past the end
    {1, 8, false, 0},
    {UINT64_MAX, 2, false, 0},     // at + width wraps to 1
    {UINT64_MAX - 6, 8, false, 0}, // wraps to 1 as well
    {0, 0, false, 0},              // no such width
    {0, 9, false, 0},
};

TEST(LittleEndian, FieldsInsideAndOutside)
{
    for (const FieldCase& c : fieldCases) {
        const talvo::LittleEndian le(bytes, sizeof bytes);
        const uint64_t got = le.Field(c.at, c.width);
        EXPECT_EQ(got, c.value) << "at " << c.at << " width " << c.width;
        EXPECT_EQ(le.ok(), c.inside) << "at " << c.at << " width " << c.width;
    }
}

struct HoldsCase {
    uint64_t at, length;
    bool holds;
};

const HoldsCase holdsCases[] = {
    {0, 8, true}, {8, 0, true}, {9, 0, false}, {0, 9, false},
    {UINT64_MAX, 2, false}, {2, UINT64_MAX, false}, {UINT64_MAX, UINT64_MAX, false},
};

TEST(LittleEndian, Holds)
{
    const talvo::LittleEndian le(bytes, sizeof bytes);
    for (const HoldsCase& c : holdsCases)
        EXPECT_EQ(le.Holds(c.at, c.length), c.holds) << "at " << c.at << " length " << c.length;
}

TEST(LittleEndian, AFailedReadStaysFailed)
{
    const talvo::LittleEndian le(bytes, sizeof bytes);
    EXPECT_EQ(le.U16(7), 0u);
    EXPECT_EQ(le.U16(0), 0x0201u);
    EXPECT_FALSE(le.ok());
}

} // namespace
