// The library's refusals and notes about a table in vdfhost's words: each request field the
// table and fit commands take named by its option ("{map}" and the field map are "--map").
#ifndef VDFHOST_OPTION_WORDS_H
#define VDFHOST_OPTION_WORDS_H

#include "library.h"
#include "refusal.h"

#include <string>

namespace vdfhost {

// "--map" for map; a name no option of table or fit has stays as it stands, braces and all.
inline std::string TableOptionName(const std::string& field)
{
    for (const char* option : {"map", "set", "encoding", "expect", "decimal", "thousands",
                               "delimiter", "observed", "weight", "fit", "bounds"})
        if (field == option)
            return "--" + field;
    return "{" + field + "}";
}

inline std::string OptionWords(const talvo::Refusal& r) { return talvo::Word(r, TableOptionName); }
// A note of the run (which may name an option as "{set}") in vdfhost's words.
inline std::string OptionWords(const std::string& note) { return talvo::Worded(note, TableOptionName); }

} // namespace vdfhost

#endif
