// Where a command writes its result: a file or standard output ("-"). A file is written to a
// temporary file beside it and renamed into place only when complete, so that a failed or
// interrupted run leaves the old file (or none) and no partial one; the temporary file is hidden
// (a leading dot; on Windows also marked hidden), and one a killed run left is removed by the
// next run for the same file. A read-only file is refused, not replaced. Every write, the flush
// and the close are checked; a failure is one UsageError, "cannot write 'PATH': reason".
#ifndef VDFHOST_OUTPUT_H
#define VDFHOST_OUTPUT_H

#include "library.h"
#include <cstdio>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace vdfhost {

class Output {
public:
    // `path` empty or "-": standard output. A path that is the same file as one of `inputs`
    // (the files the command reads), or a read-only file, is refused before anything is opened
    // for writing.
    explicit Output(const std::string& path, const std::vector<std::string>& inputs = {});
    ~Output(); // without Finish: the temporary file is removed, the target left as it was
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    std::ostream& stream() { return stream_; }
    // Flushes and closes, then renames the file into place; throws UsageError on any failure.
    void Finish();

private:
    class Buffer : public std::streambuf {
    public:
        explicit Buffer(std::FILE* f) : file_(f) {}
        int error() const { return error_; } // errno of the first failed write, 0 if none

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* s, std::streamsize n) override;

    private:
        std::FILE* file_;
        int error_ = 0;
    };

    [[noreturn]] void Fail(int error);
    void Discard();

    std::string path_;      // as the user gave it
    std::string target_;    // the file written: path_, or the file a symbolic link names
    std::string temporary_; // empty for standard output and devices, written in place
    std::FILE* file_ = nullptr;
    std::unique_ptr<Buffer> buffer_;
    std::ostream stream_{nullptr};
};

// Whether two paths name the same existing file: device and inode, or the Windows file
// identity; the canonical paths where the system gives no identity.
bool SameFile(const std::string& a, const std::string& b);

} // namespace vdfhost

#endif
