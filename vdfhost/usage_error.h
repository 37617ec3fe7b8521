// vdfhost's own refusal of its command line or of what a command was asked to do: one line
// without the program's name. The host library's refusals (talvo::Refusal) name fields; main.cpp
// words them with vdfhost's options.
#ifndef VDFHOST_USAGE_ERROR_H
#define VDFHOST_USAGE_ERROR_H

#include <stdexcept>

namespace vdfhost {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace vdfhost

#endif
