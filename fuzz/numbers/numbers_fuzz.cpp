// The number, range and list parsers of vdfhost's options, on any text. Beyond not crashing:
// a double read back from the shortest decimal and from the hex float vdfhost prints is the same
// double, and an integer read back from its decimal the same integer.
#include "bits.h"
#include "numbers.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void SameDouble(double v, const std::string& text)
{
    double back;
    if (!vdfhost::ParseDouble(text, back) || talvo::BitsOf(back) != talvo::BitsOf(v))
        std::abort();
}

template <typename F>
void MayRefuse(F f)
{
    try {
        f();
    } catch (const vdfhost::UsageError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    double v;
    if (vdfhost::ParseDouble(text, v) && !std::isnan(v)) {
        SameDouble(v, vdfhost::Shortest(v));
        SameDouble(v, vdfhost::HexFloat(v));
    }
    int32_t i;
    if (vdfhost::ParseInt32(text, i)) {
        int32_t back;
        if (!vdfhost::ParseInt32(std::to_string(i), back) || back != i)
            std::abort();
    }
    MayRefuse([&] { vdfhost::DoubleOption("--volume", text); });
    MayRefuse([&] { vdfhost::IntOption("--integer", text); });
    MayRefuse([&] { vdfhost::RangeOption("--volume", text); });
    MayRefuse([&] { vdfhost::IntListOption("--integer", text, 1000); });
    return 0;
}
