// What the conformance program was given: the plug-in files, each loaded once through the
// platform loader, and the folder of case tables. Command line:
//
//     conformance [gtest flags] --data=<folder> <project>=<plug-in file>...
//
// <project> is the plug-in's project name (Kreisverkehr_4armig, ..., RvL_4armig): it selects the
// expected identity and the table rows.
#ifndef TALVO_CONFORMANCE_H
#define TALVO_CONFORMANCE_H

#include "plugin.h"
#include "table.h"

#include <memory>
#include <string>
#include <vector>

namespace conformance {

struct PluginUnderTest {
    std::string project;
    std::string path;
    std::unique_ptr<talvo::Plugin> plugin;
    const talvo::Exports& exports() const { return plugin->exports(); }
};

const std::vector<PluginUnderTest>& Plugins();

// The tables of one plug-in, read on first use (from the main thread) and kept.
const std::vector<Row>& DocumentedRows(const std::string& project); // cases.txt
const std::vector<Row>& ExactRows(const std::string& project);      // exact.txt
const std::vector<Row>& SharedRows(const std::string& project);     // shared/<project>.txt

// Unread-position fills: zeros, NaN, infinities, signed zero, extremes of both types.
const std::vector<talvo::UnreadFill>& Fills();
std::string Describe(const talvo::UnreadFill& fill);

// Reports the first few mismatches of a run over many rows one by one, then their number.
class MismatchLog {
public:
    explicit MismatchLog(std::string what) : what_(std::move(what)) {}
    ~MismatchLog();
    void Check(const Row& row, double got, const std::string& context = "");
    size_t checked() const { return checked_; }

private:
    std::string what_;
    size_t checked_ = 0, failed_ = 0;
};

} // namespace conformance

#endif
