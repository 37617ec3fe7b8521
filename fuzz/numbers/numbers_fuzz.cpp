// The number, range and list parsers of vdfhost's options, on any text. Beyond not crashing:
// a double read back from the shortest decimal and from the hex float vdfhost prints is the same
// double, and an integer read back from its decimal the same integer. A number typed alone, as
// options read it: its hex float reads back to it, and its shortest decimal reads back to it or
// is refused (as "1.234" is), never read as another number.
#include "bits.h"
#include "notation.h"
#include "numbers.h"
#include "refusal.h"
#include "typed_value.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void SameDouble(double v, const std::string& text)
{
    double back;
    if (!talvo::ParseDouble(text, back) || talvo::BitsOf(back) != talvo::BitsOf(v))
        std::abort();
}

template <typename F>
void MayRefuse(F f)
{
    try {
        f();
    } catch (const talvo::Refusal&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    double v;
    if (talvo::ParseDouble(text, v) && !std::isnan(v)) {
        SameDouble(v, talvo::Shortest(v));
        SameDouble(v, talvo::HexFloat(v));
    }
    if (talvo::ReadTypedNumber(text, false, v).empty() && !std::isnan(v)) {
        double back;
        if (!talvo::ReadTypedNumber(talvo::HexFloat(v), false, back).empty() ||
            talvo::BitsOf(back) != talvo::BitsOf(v))
            std::abort();
        if (talvo::ReadTypedNumber(talvo::Shortest(v), false, back).empty() &&
            talvo::BitsOf(back) != talvo::BitsOf(v))
            std::abort();
    }
    int32_t i;
    if (talvo::ParseInt32(text, i)) {
        int32_t back;
        if (!talvo::ParseInt32(std::to_string(i), back) || back != i)
            std::abort();
    }
    MayRefuse([&] { talvo::DoubleOption("volume", text); });
    MayRefuse([&] { talvo::IntOption("integer", text); });
    MayRefuse([&] { talvo::RangeOption("volume", text); });
    MayRefuse([&] { talvo::IntListOption("integer", text, 1000); });
    return 0;
}
