// vdfhost is written in the host library's terms: its names in vdfhost's code without their
// namespace.
#ifndef VDFHOST_LIBRARY_H
#define VDFHOST_LIBRARY_H

namespace talvo {}

namespace vdfhost {
using namespace talvo;
} // namespace vdfhost

#endif
