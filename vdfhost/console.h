// Text to standard output and standard error as the user reads it. vdfhost's text is UTF-8; a
// file or a pipe gets its bytes. A Windows console reads bytes in its own code page, so there the
// text goes out as UTF-16 through WriteConsoleW and a path like "Projekte Müller" reads right.
#ifndef VDFHOST_CONSOLE_H
#define VDFHOST_CONSOLE_H

#include "library.h"
#include <cstddef>
#include <cstdio>

namespace vdfhost {

// Writes `n` bytes of UTF-8 to `stream` (stdout or stderr); false, with errno set, when the
// write fails. A character cut between two calls is held back until its last byte comes.
bool WriteText(std::FILE* stream, const char* text, size_t n);

// Points std::cout and std::cerr at WriteText where they are a console (Windows); elsewhere
// leaves them as they are.
void UseConsoleText();

} // namespace vdfhost

#endif
