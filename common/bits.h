/*
** A double and its 64-bit pattern, both ways. memcpy is the defined way to reinterpret the
** bytes in C++17; compilers turn it into one register move.
*/
#ifndef TALVO_BITS_H
#define TALVO_BITS_H

#include <cstdint>
#include <cstring>

namespace talvo {

inline uint64_t BitsOf(double d)
{
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

inline double DoubleOf(uint64_t b)
{
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

} // namespace talvo

#endif
