// vdfhost is written in the host library's terms: its names in vdfhost's code without their
// namespace, beside vdfhost's own UsageError.
#ifndef VDFHOST_LIBRARY_H
#define VDFHOST_LIBRARY_H

#include "usage_error.h"

namespace talvo {}

namespace vdfhost {
using namespace talvo;
} // namespace vdfhost

#endif
