// The table's refusals, each with its whole message: a run over a small table (a temporary file,
// as the command hands the engine an open file) with the 4-arm roundabout loaded through the
// platform loader. table.cmake keeps a few of them as a modeller types them, for the exit status
// and the output file that must not be left.
#include "junction_table.h"
#include "numbers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>

namespace talvo {
namespace {

struct Case {
    const char* text;                     // the table
    std::vector<std::string> maps, sets;  // --map and --set
    const char* want;                     // the message
};

const talvo::Plugin& Roundabout()
{
    static const std::unique_ptr<talvo::Plugin> p = [] {
        std::string error;
        std::unique_ptr<talvo::Plugin> loaded = talvo::Plugin::Load(KV4_PLUGIN, error);
        if (!loaded)
            ADD_FAILURE() << error;
        return loaded;
    }();
    return *p;
}

// The run's refusal, or "" when it ran to the end (its output then in `output`).
std::string Refusal(const Case& c, bool keepGoing = false, std::string* output = nullptr)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), std::fclose);
    if (!file)
        return "no temporary file";
    std::fputs(c.text, file.get());
    std::rewind(file.get());
    TableSettings s;
    s.inputName = "t.csv";
    s.maps = c.maps;
    s.sets = c.sets;
    s.keepGoing = keepGoing;
    std::ostringstream out;
    try {
        EvaluateTable({&Roundabout()}, file.get(), s, out);
        if (output)
            *output = out.str();
    } catch (const std::exception& e) { // the table's UsageError or its reader's Refusal
        return e.what();
    }
    return "";
}

const Case refused[] = {
    // A row's cells: the file, line, column and value.
    {"node,volume,diameter\n1,1000,20\n2,12x,20\n", {}, {},
     "'t.csv' line 3, column 'volume': '12x' is not a number"},
    {"node,volume,diameter\n1,1000,20\n2,,20\n", {}, {}, "'t.csv' line 3, column 'volume': no value"},
    {"node,volume,diameter\n1,1000,2147483648\n", {}, {},
     "'t.csv' line 2, column 'diameter': '2147483648' is outside the 32-bit integers "
     "(-2147483648 to 2147483647)"},
    {"node,volume,diameter\n1,1000,20.5\n", {}, {},
     "'t.csv' line 2, column 'diameter': '20.5' is not a whole number"},
    // A row's shape, counted in the singular where it is one.
    {"node,volume,diameter\n1,1000,20\n2,1000\n", {}, {}, "'t.csv' line 3: 2 fields, the header has 3"},
    {"node,volume,diameter\n7\n", {}, {}, "'t.csv' line 2: 1 field, the header has 3"},
    {"node,name,volume,diameter\n1,\"open,1000,20\n2,x,1000,20\n", {}, {},
     "'t.csv' line 2: a quoted field is not closed before the end of the file"},
    // The header.
    {"", {}, {}, "'t.csv' is empty: the first row must name the columns"},
    {"node,volume,Volume,diameter\n1,1000,20,20\n", {}, {},
     "'t.csv' line 1: column 'Volume' appears twice (columns 2 and 3)"},
    {"node,volume,diameter,impedance\n1,1000,20,5\n", {}, {},
     "'t.csv' line 1: the input has a column 'impedance' already, and the output adds its own; "
     "rename it"},
    {"node,vol,D\n1,1000,20\n", {}, {},
     "'t.csv' has no column for volume of KV_4armig; columns not used: 'node', 'vol', 'D'; did "
     "you mean --map volume=vol?"},
    // A suggested --map types the same in cmd, PowerShell and sh: a name with a blank in quotes.
    {"Volume (veh/h),diameter\n1000,20\n", {}, {},
     "'t.csv' has no column for volume of KV_4armig; columns not used: 'Volume (veh/h)'; did "
     "you mean --map \"volume=Volume (veh/h)\"?"},
    {"node,volume\n1,1000\n", {}, {},
     "'t.csv' has no column for diameter (integerValue) of KV_4armig; columns not used: 'node'; "
     "name one with --map diameter=COLUMN or give one value with --set diameter=VALUE"},
    // --set takes a number as typed alone, whatever the file's notation.
    {"node,volume,diameter\n1,1000,20\n", {}, {"T=1.250"},
     "--set 'T=1.250': '1.250' reads two ways, 1250 with thousands '.' or 1.25 with a decimal "
     "point: write 1250 or 1.25"},
    {"node,volume,diameter\n1,1000,20\n", {}, {"T=x"}, "--set 'T=x': 'x' is not a number"},
    {"node,volume\n1,1000\n", {}, {"diameter=20.5"}, "--set 'diameter=20.5': '20.5' is not a whole number"},
    {"node,vol,D\n1,1000,20\n", {"volume=vol", "integerValue=Dx"}, {},
     "--map 'integerValue=Dx': 't.csv' line 1 has no column 'Dx'"},
};

TEST(TableRefusals, EachWithItsMessage)
{
    for (const Case& c : refused) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Refusal(c), c.want);
    }
}

// --keep-going marks a bad row and goes on; a mistake in the header or the options still stops
// the run.
TEST(TableRefusals, KeepGoingStopsOnlyForTheWholeTable)
{
    EXPECT_EQ(Refusal(refused[0], true), "");
    EXPECT_EQ(Refusal(refused[4], true), "");
    EXPECT_EQ(Refusal(refused[9], true), refused[9].want);
    EXPECT_EQ(Refusal(refused[13], true), refused[13].want);
}

// A decimal comma typed alone can only mean one thing: --set T=0,5 is T=0.5.
TEST(TableRefusals, SetTakesADecimalComma)
{
    std::string comma, point;
    EXPECT_EQ(Refusal({"node,volume,diameter\n1,1000,20\n", {}, {"T=0,5"}, ""}, false, &comma), "");
    EXPECT_EQ(Refusal({"node,volume,diameter\n1,1000,20\n", {}, {"T=0.5"}, ""}, false, &point), "");
    EXPECT_EQ(comma, point);
    EXPECT_NE(comma.find("\n1,1000,20,"), std::string::npos);
}

} // namespace
} // namespace talvo
