// Why the loader refused a file: what it found, beside what this build loads, so that every host
// reports it in one line made by FaultMessage.
#ifndef TALVO_LOADER_LOAD_FAULT_H
#define TALVO_LOADER_LOAD_FAULT_H

#include "binary_kind.h"

#include <string>

namespace talvo {

struct LoadFault {
    enum class Kind {
        None,        // loaded
        Unreadable,  // cannot be read: `detail` is the system's reason
        Directory,   // a directory
        NotRegular,  // a FIFO, a device or a socket
        NoBinary,    // neither an ELF nor a PE file
        Processor,   // a binary for a processor no build is for
        Program,     // a program, not a library
        OtherBuild,  // a library of another platform or bitness than `loads`
        Damaged,     // `detail`: what lies outside the file ("segment 2 needs bytes ...")
        Refused,     // the platform loader refused it: `detail` is what it said
        Exports,     // `detail`: the exports it lacks, "GetID, Calc"
        NullIdentity // `detail`: the export that returned a null pointer, GetID or GetName
    };
    Kind kind = Kind::None;
    std::string path;
    BinaryKind found; // what the file is, once its bytes are read
    BinaryKind loads; // what this build loads
    std::string detail;
};

// What a report of a library of another build tells its reader to do.
enum class Remedy {
    OtherVdfhost, // ": use the 32-bit Linux vdfhost"
    GoldenFile,   // compare's: write a golden file with one vdfhost and verify with the other
    OtherProcess, // the loop library's: ", not the 64-bit Linux shared library this process loads"
};

// The one line that reports a refusal, naming the file: "'P' is not a library", "'P' is a
// 32-bit Linux shared library: use the 32-bit Linux vdfhost", "cannot load 'P': ...". With
// Remedy::GoldenFile, `other` is the file the refused one was to be compared with.
std::string FaultMessage(const LoadFault& fault, Remedy remedy = Remedy::OtherVdfhost,
                         const std::string& other = "");

} // namespace talvo

#endif
