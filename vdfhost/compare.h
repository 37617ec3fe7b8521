// vdfhost compare: two plug-in files of one bitness, called on the same dense input set
// (input_set.h), their results compared bit for bit.
#ifndef VDFHOST_COMPARE_H
#define VDFHOST_COMPARE_H

#include "library.h"
#include "differences.h"
#include "input_set.h"
#include "plugin.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace vdfhost {

// The default number of calls per file. A rebuild whose exponential is one ulp off on a
// fraction p = 2^-16 of its arguments goes unseen only if none of the calls that reach the
// exponential with distinct arguments, and whose result moves when the exponential moves by
// one ulp, hits one of them: (1 - p)^n < 1e-6 needs n > ln(1e6) / -ln(1 - p) = 905,404 such
// calls. Of the 4-arm roundabout's default set, 3,174,364 are such calls (the test suite counts
// them with a build whose exponential is one ulp off everywhere, tests/drift/), so it misses with
// a probability near e^-48.
constexpr uint64_t kDefaultCalls = 10000000;

// Calls both plug-ins on every row of `set`, spread over `threads` threads.
Tally CompareOnSet(const talvo::Plugin& a, const talvo::Plugin& b, const InputSet& set,
                   unsigned threads);

// The whole command: loads A and B (of one bitness and one identity, else UsageError), compares
// them on `calls` rows and writes the report. Returns the number of differing results.
uint64_t Compare(const std::string& pathA, const std::string& pathB, uint64_t calls,
                 std::ostream& out);

} // namespace vdfhost

#endif
