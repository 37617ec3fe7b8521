// What the readers of both golden formats share: the file's lines, numbered for messages, its
// identity lines, and the report verify writes.
#ifndef TALVO_GOLDEN_READER_H
#define TALVO_GOLDEN_READER_H

#include "differences.h"
#include "numbers.h"
#include "refusal.h"
#include "plugin.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

namespace talvo {

// The lines of a golden file, '\r' before '\n' dropped. Every message names the file and, for
// a malformed line, its number.
class GoldenLines {
public:
    // Throws Refusal "cannot read golden file 'FILE'".
    explicit GoldenLines(const std::string& file);
    // The next line; throws Refusal when the file ends before it.
    const std::string& Next();
    // The value of the next line "KEY value".
    std::string Field(const std::string& key);
    // The lines "id", "name" and "build": throws Refusal unless the file is `plugin`'s;
    // returns the build.
    std::string Identity(const talvo::Plugin& plugin);
    // After the line 'end': throws Refusal when anything follows it.
    void RequireEnd();
    Refusal Malformed(const std::string& what) const;

    const std::string& file() const { return file_; }
    uint64_t number() const { return number_; }

private:
    std::string file_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in_;
    std::string line_;
    uint64_t number_ = 0;
};

// "verify ID (PLUGIN FILE, KIND) against FILE (build BUILD): N rows, " and the tally
// (Tally::Report): the plug-in as loaded ("(KIND)" alone for a linked-in one, which has no
// file), the golden file with the build it names as its origin. Returns the number of rows
// that differ.
uint64_t ReportVerify(const talvo::Plugin& plugin, const GoldenLines& lines, const std::string& build,
                      uint64_t rows, const Tally& tally, const talvo::PluginFact* fact,
                      std::string (*rowName)(uint64_t), std::ostream& out);

} // namespace talvo

#endif
