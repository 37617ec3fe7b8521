/*
** splitmix64 (Steele, Lea and Flood): a fixed sequence of 64-bit numbers from a 64-bit state,
** the same on every target, for inputs that every run and every build must draw alike.
*/
#ifndef TALVO_SPLITMIX64_H
#define TALVO_SPLITMIX64_H

#include <cstdint>

namespace talvo {

// Advances `state` by the golden-ratio increment and returns the mix of the new state.
inline uint64_t SplitMix64(uint64_t& state)
{
    uint64_t z = (state += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

} // namespace talvo

#endif
