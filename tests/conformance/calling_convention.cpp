// Calc called the way a host built with another compiler may call it, through pointer types of
// this file's own rather than the shared declaration: a raw 116-byte argument area (32-bit),
// garbage in the upper half of integerValue's 64-bit slot (64-bit), and a stack aligned to only
// 4 bytes (32-bit Windows). Each call must give the exact results of exact.txt.
#include "conformance.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace conformance {
namespace {

std::string HexWord(uint32_t w)
{
    char s[16];
    std::snprintf(s, sizeof s, "0x%08x", static_cast<unsigned>(w));
    return s;
}

#if defined(__i386__) || defined(_M_IX86)

// The 32-bit argument area: 29 four-byte words, the read values at fixed byte offsets.
struct ArgumentArea {
    uint32_t word[29];
};
static_assert(sizeof(ArgumentArea) == 116, "the 32-bit argument area is 116 bytes");
static_assert(alignof(ArgumentArea) == 4, "the area is passed as 4-byte words");

constexpr size_t capacityAt = 24, baseTimeAt = 40, volumeAt = 56, integerValueAt = 84,
                 periodLengthAt = 92, delayParameterAt = 100, volumeDivisorAt = 108;
static_assert(capacityAt + 8 <= baseTimeAt && baseTimeAt + 8 <= volumeAt &&
                  volumeAt + 8 <= integerValueAt && integerValueAt + 4 <= periodLengthAt &&
                  periodLengthAt + 8 <= delayParameterAt &&
                  delayParameterAt + 8 <= volumeDivisorAt && volumeDivisorAt + 8 == 116,
              "the read values do not overlap and the last ends the area");

using RawCalcFn = double (TALVO_CALL*)(ArgumentArea);

template <typename T>
void Put(ArgumentArea& area, size_t offset, T value)
{
    std::memcpy(reinterpret_cast<unsigned char*>(area.word) + offset, &value, sizeof value);
}

// Words of `garbage` everywhere (varied word by word), the seven read values in their places.
ArgumentArea Area(const talvo::CalcInputs& in, uint32_t garbage)
{
    ArgumentArea area;
    for (uint32_t i = 0; i < 29; ++i)
        area.word[i] = garbage ^ (i * 0x01010101u);
    Put(area, capacityAt, in.capacity);
    Put(area, baseTimeAt, in.baseTime);
    Put(area, volumeAt, in.volume);
    Put(area, integerValueAt, in.integerValue);
    Put(area, periodLengthAt, in.periodLength);
    Put(area, delayParameterAt, in.delayParameter);
    Put(area, volumeDivisorAt, in.volumeDivisor);
    return area;
}

constexpr uint32_t garbageWords[] = {0x00000000u, 0xffffffffu, 0x7ff80000u, 0xdeadbeefu};

TEST(CallingConvention, RawArgumentArea32)
{
    for (const PluginUnderTest& p : Plugins()) {
        const auto calc = reinterpret_cast<RawCalcFn>(p.exports().Calc);
        MismatchLog log(p.project + " through a raw 116-byte argument area");
        for (uint32_t garbage : garbageWords)
            for (const Row& row : ExactRows(p.project))
                log.Check(row, calc(Area(row.in, garbage)), "garbage words " + HexWord(garbage));
    }
}

#  if defined(_WIN32) && defined(__GNUC__)
// Copies the area to a stack whose pointer is `offset` mod 16 at the call (0 to 15, a multiple
// of 4), records that pointer, and calls fn; the double comes back in st(0) as fn left it.
extern "C" double TalvoCallAtStackOffset(const void* fn, const ArgumentArea* area,
                                         uint32_t offset, uint32_t* stackAtCall);
asm(R"(
    .text
    .globl _TalvoCallAtStackOffset
_TalvoCallAtStackOffset:
    pushl %ebp
    movl %esp, %ebp
    pushl %esi
    pushl %edi
    andl $-16, %esp
    subl $144, %esp
    addl 16(%ebp), %esp
    movl %esp, %edi
    movl 12(%ebp), %esi
    movl $29, %ecx
    cld
    rep movsl
    movl 20(%ebp), %eax
    movl %esp, (%eax)
    call *8(%ebp)
    leal -8(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebp
    ret
)");

TEST(CallingConvention, MisalignedStack32)
{
    for (const PluginUnderTest& p : Plugins()) {
        MismatchLog log(p.project + " from a stack aligned to 4 bytes only");
        for (uint32_t offset : {4u, 8u, 12u}) {
            for (const Row& row : ExactRows(p.project)) {
                const ArgumentArea area = Area(row.in, 0xdeadbeefu);
                uint32_t stack = 0;
                const double got = TalvoCallAtStackOffset(
                    reinterpret_cast<const void*>(p.exports().Calc), &area, offset, &stack);
                ASSERT_EQ(stack % 16, offset) << "the trampoline missed its alignment";
                log.Check(row, got, "ESP = " + std::to_string(offset) + " mod 16");
            }
        }
    }
}
#  endif

#elif defined(__x86_64__) || defined(_M_X64)

// Calc with position 14 declared 64 bits wide: each position has a 64-bit slot, and only the low
// half of integerValue's may be read.
using WideSlotCalcFn = double (*)(int32_t, int32_t, int32_t, int32_t, double, double, double,
                                  double, double, double, int32_t, int32_t, int32_t, double,
                                  int64_t, int32_t, double, double, double);

TEST(CallingConvention, UpperHalfOfIntegerSlotIgnored64)
{
    for (const PluginUnderTest& p : Plugins()) {
        const auto calc = reinterpret_cast<WideSlotCalcFn>(p.exports().Calc);
        MismatchLog log(p.project + " with garbage above integerValue");
        for (uint32_t upper : {0x00000000u, 0xffffffffu, 0x00000001u, 0x80000000u, 0xdeadbeefu}) {
            for (const Row& row : ExactRows(p.project)) {
                const talvo::CalcInputs& in = row.in;
                const int64_t slot = static_cast<int64_t>(
                    (static_cast<uint64_t>(upper) << 32) | static_cast<uint32_t>(in.integerValue));
                const double r = 0.0;
                const double got = calc(0, 0, 0, 0, r, in.capacity, r, in.baseTime, r, in.volume,
                                        0, 0, 0, r, slot, 0, in.periodLength, in.delayParameter,
                                        in.volumeDivisor);
                log.Check(row, got, "upper half " + HexWord(upper));
            }
        }
    }
}

#endif

} // namespace
} // namespace conformance
