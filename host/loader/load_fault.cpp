#include "load_fault.h"

#include "path_parts.h"
#include "quoted.h"

namespace talvo {

namespace {

// A library of another build, or (for compare, which names any other library) of another
// processor, with what to do instead.
std::string OtherBuild(const LoadFault& f, Remedy remedy, const std::string& other)
{
    const std::string is = Quoted(f.path) + " is a " + KindText(f.found);
    switch (remedy) {
    case Remedy::GoldenFile:
        return is + ", not a " + KindText(f.loads) + ": compare takes two files of one bitness; "
               "for another bitness write a golden file with one vdfhost (vdfhost golden " +
               ShellWord(BaseName(other)) + " -o FILE) and verify the other against it with its own "
               "(vdfhost verify " + ShellWord(BaseName(f.path)) + " FILE)";
    case Remedy::OtherProcess:
        return is + ", not the " + KindText(f.loads) + " this process loads";
    default:
        return is + ": use the " + BitsText(f.found.machine) + " " +
               PlatformText(f.found.platform) + " vdfhost";
    }
}

} // namespace

std::string FaultMessage(const LoadFault& f, Remedy remedy, const std::string& other)
{
    const std::string file = Quoted(f.path);
    using K = LoadFault::Kind;
    const bool otherLibrary = f.kind == K::Processor && f.found.role == BinaryRole::Library;
    switch (f.kind) {
    case K::None: return "";
    case K::Unreadable: return "cannot read " + file + ": " + f.detail;
    case K::Directory: return file + " is a directory, not a plug-in file";
    case K::NotRegular: return file + " is not a regular file";
    case K::NoBinary: return file + " is not a library";
    case K::Processor:
        if (otherLibrary && remedy == Remedy::GoldenFile)
            return OtherBuild(f, remedy, other);
        return file + " is a " + KindText(f.found) + ", not a library";
    case K::Program: return file + " is a " + KindText(f.found) + ", not a plug-in";
    case K::OtherBuild: return OtherBuild(f, remedy, other);
    case K::Damaged: return file + " is truncated or damaged: " + f.detail;
    case K::Refused: return "cannot load " + file + ": " + f.detail;
    case K::Exports: return file + " does not export " + f.detail;
    case K::NullIdentity: return file + ": " + f.detail + " returned a null pointer";
    }
    return "";
}

} // namespace talvo
