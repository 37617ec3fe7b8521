// The binding of a junction table's columns to each plug-in's arguments, without a file: which
// column or value feeds each argument, the defaults of the model-wide parameters, and the
// refusals, each with its whole message.
#include "plugin_facts.h"
#include "numbers.h"
#include "refusal.h"
#include "table_binding.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace talvo {
namespace {

std::string Read(std::string_view text, const talvo::ReadInput& input, talvo::CalcInputs& in)
{
    const std::string s(text);
    const bool ok = input.isInteger ? ParseInt32(s, in.*input.integer) : ParseDouble(s, in.*input.real);
    return ok ? "" : Quoted(s) + " is not a number";
}

// The library's refusals and notes as vdfhost words them: each field by its option.
std::string Worded(const talvo::Refusal& r)
{
    return Word(r, [](const std::string& field) { return "--" + field; });
}

struct Case {
    const char* id;
    std::vector<std::string> header, maps, sets;
    const char* want; // Sources(), or the message of the refusal
};

Binding BindOne(const Case& c)
{
    const talvo::PluginFact* fact = FindFact(c.id);
    TableBinder binder(c.header, "t.csv", "'t.csv' line 1", c.maps, c.sets, Read);
    std::vector<Binding> b = {binder.Bind(c.id, fact ? fact->name : c.id)};
    binder.CheckAssignments(b);
    return b[0];
}

const Case bound[] = {
    // Calc's names and the aliases, in any case and with blanks; model-wide ones by default.
    {"KV_4armig", {"Node", " Volume ", "DIAMETER"}, {}, {},
     "KV_4armig reads volume from ' Volume ', integerValue from 'DIAMETER'; defaults "
     "volumeDivisor 1, periodLength 0.25, delayParameter 0.5, baseTime 10"},
    {"KV_3armig", {"volume", "Durchmesser", "T"}, {"diameter=Durchmesser"}, {"t0=0"},
     "KV_3armig reads volume from 'volume', integerValue from 'Durchmesser', periodLength from "
     "'T'; --set baseTime 0; defaults volumeDivisor 1, delayParameter 0.5"},
    {"KV_4armig", {"vol"}, {"volume=vol"}, {"diameter=28"},
     "KV_4armig reads volume from 'vol'; --set integerValue 28; defaults volumeDivisor 1, "
     "periodLength 0.25, delayParameter 0.5, baseTime 10"},
    {"Akcelik_ZWert3", {"volume", "capacity", "q", "J"}, {}, {},
     "Akcelik_ZWert3 reads volume from 'volume', capacity from 'capacity', integerValue from "
     "'q', delayParameter from 'J'; defaults volumeDivisor 1, periodLength 0.25, baseTime 10"},
    // The RvL curves read no diameter: none is asked for.
    {"RvL_3armig", {"volume", "name"}, {}, {}, "RvL_3armig reads volume from 'volume'; defaults volumeDivisor 1"},
};

TEST(TableBinding, FeedsEachArgument)
{
    for (const Case& c : bound) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Worded(talvo::Refusal::Naming(BindOne(c).Sources())), c.want);
    }
}

// The values the feeds and --set leave: the list's typed defaults and the --set values.
TEST(TableBinding, BaseValues)
{
    const Binding kv = BindOne(bound[2]);
    EXPECT_EQ(kv.base.integerValue, 28);
    EXPECT_EQ(kv.base.periodLength, 0x1p-2);
    EXPECT_EQ(kv.base.delayParameter, 0x1p-1);
    EXPECT_EQ(kv.base.baseTime, 0x1.4p+3);
    EXPECT_EQ(kv.base.volumeDivisor, 0x1p+0);
    ASSERT_EQ(kv.feeds.size(), 1u);
    EXPECT_EQ(kv.feeds[0].column, 0u);
    EXPECT_EQ(kv.feeds[0].input->real, &talvo::CalcInputs::volume);
    const Binding akc = BindOne(bound[3]);
    ASSERT_EQ(akc.feeds.size(), 4u);
    EXPECT_EQ(akc.feeds[2].column, 2u);
    EXPECT_EQ(akc.feeds[2].input->integer, &talvo::CalcInputs::integerValue);
    EXPECT_EQ(akc.base.capacity, 0x1.f4p+9); // the unread default stays 1000 until a row fills it
    EXPECT_TRUE(akc.readsBaseTime);
    EXPECT_FALSE(BindOne(bound[4]).readsBaseTime);
}

const Case refused[] = {
    // A junction's own attribute never takes a default: the columns not used and the nearest.
    {"KV_4armig", {"Durchmesser", "name", "volume"}, {}, {},
     "'t.csv' has no column for diameter (integerValue) of KV_4armig; columns not used: "
     "'Durchmesser', 'name'; did you mean --map diameter=Durchmesser?"},
    {"KV_3armig", {"volume", "D", "T"}, {}, {},
     "'t.csv' has no column for diameter (integerValue) of KV_3armig; columns not used: 'D'; "
     "did you mean --map diameter=D?"},
    {"KV_4armig", {"volume", "diamter"}, {}, {},
     "'t.csv' has no column for diameter (integerValue) of KV_4armig; columns not used: "
     "'diamter'; did you mean --map diameter=diamter?"},
    {"Akcelik_ZWert3", {"volume", "capacity", "x"}, {}, {},
     "'t.csv' has no column for Q (integerValue) of Akcelik_ZWert3; columns not used: 'x'; name "
     "one with --map Q=COLUMN or give one value with --set Q=VALUE"},
    {"Akcelik_ZWert3", {"volume", "Q"}, {}, {},
     "'t.csv' has no column for capacity of Akcelik_ZWert3; columns not used: none; name one "
     "with --map capacity=COLUMN or give one value with --set capacity=VALUE"},
    {"RvL_4armig", {"node", "vol", "plugin"}, {}, {},
     "'t.csv' has no column for volume of RvL_4armig; columns not used: 'node', 'vol'; did you "
     "mean --map volume=vol?"},
    // Every attribute without a column in one refusal, each with its candidates: the words
    // exports use for it, then the nearest by spelling; never bound without being asked.
    {"KV_4armig", {"Knoten", "Belastung", "Durchmesser"}, {}, {},
     "'t.csv' has no column for volume or diameter (integerValue) of KV_4armig; columns not used: "
     "'Knoten', 'Belastung', 'Durchmesser'; did you mean --map volume=Belastung --map "
     "diameter=Durchmesser?"},
    {"KV_4armig", {"Knoten", "VERKEHRSSTAERKE", "Menge", "diamter"}, {}, {},
     "'t.csv' has no column for volume or diameter (integerValue) of KV_4armig; columns not used: "
     "'Knoten', 'VERKEHRSSTAERKE', 'Menge', 'diamter'; did you mean --map volume=VERKEHRSSTAERKE "
     "(or 'Menge') --map diameter=diamter?"},
    {"Akcelik_ZWert3", {"Kapazität", "x"}, {}, {},
     "'t.csv' has no column for volume, capacity or Q (integerValue) of Akcelik_ZWert3; columns "
     "not used: 'Kapazität', 'x'; did you mean --map capacity=Kapazität? volume: name one with "
     "--map volume=COLUMN or give one value with --set volume=VALUE; Q (integerValue): name one "
     "with --map Q=COLUMN or give one value with --set Q=VALUE"},
    // A --map column spelt nearly as one the header has.
    {"KV_4armig", {"Knoten", "Belastung", "diameter"}, {"volume=Belastng"}, {},
     "--map 'volume=Belastng': 't.csv' line 1 has no column 'Belastng'; did you mean 'Belastung'?"},
    // Mistakes in the options and the header; a misspelt --map is named before the column it
    // leaves without a feed.
    {"KV_4armig", {"volume", "D"}, {"diamter=D"}, {},
     "--map 'diamter=D': 'diamter' is not an argument the plug-in reads (KV_4armig reads "
     "volume, integerValue (diameter), volumeDivisor (divisor), periodLength (T), delayParameter "
     "(J), baseTime (t0))"},
    {"KV_4armig", {"volume", "diameter"}, {"diameter=Dx"}, {},
     "--map 'diameter=Dx': 't.csv' line 1 has no column 'Dx'; did you mean 'diameter'?"},
    {"KV_4armig", {"volume", "diameter"}, {"diameter=diameter"}, {"integerValue=20"},
     "--set 'integerValue' and --map 'diameter' both give integerValue (diameter): keep one"},
    {"KV_4armig", {"volume", "diameter"}, {}, {"T=x"}, "--set 'T=x': 'x' is not a number"},
    {"KV_4armig", {"volume", "diameter"}, {}, {"T"}, "--set 'T': write ARGUMENT=VALUE"},
    {"KV_4armig", {"volume", "integerValue", "Diameter"}, {}, {},
     "columns 'integerValue' and 'Diameter' both name integerValue (diameter) of KV_4armig; "
     "choose one with --map integerValue=COLUMN"},
    {"KV_4armig", {"volume", "diameter", "Volume"}, {}, {},
     "'t.csv' line 1: column 'Volume' appears twice (columns 1 and 3)"},
};

TEST(TableBinding, Refusals)
{
    for (const Case& c : refused) {
        SCOPED_TRACE(c.want);
        try {
            BindOne(c);
            ADD_FAILURE() << "bound, wanted the refusal";
        } catch (const talvo::Refusal& e) {
            EXPECT_EQ(Worded(e), c.want);
        }
    }
}

// A plug-in the list does not hold reads all seven; its junction attributes are still required.
TEST(TableBinding, UnlistedPlugin)
{
    const Case c = {"Other", {"volume", "capacity", "integerValue", "T"}, {}, {}, ""};
    TableBinder binder(c.header, "t.csv", "'t.csv' line 1", c.maps, c.sets, Read);
    std::vector<Binding> b = {binder.Bind("Other", "Other")};
    EXPECT_EQ(b[0].Sources(), "Other reads capacity from 'capacity', volume from 'volume', integerValue "
                              "from 'integerValue'; defaults baseTime 10, periodLength 0.25, "
                              "delayParameter 0.5, volumeDivisor 1");
    const std::vector<std::string> notes = binder.Notes(b);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], "Other is not in the plug-in list: all seven arguments are taken as read");
}

} // namespace
} // namespace talvo
