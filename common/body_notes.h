/*
** How a plug-in body hands on the values it computes on the way to its result: each body takes
** a `notes` object and calls notes("saturation", x) as each such value is formed. The plug-ins
** pass NoNotes, whose call does nothing and compiles away: their Calc is the body alone. The
** host library passes one that records the values (its explanation of a result), so that what
** it shows is what the body computed, never computed a second time beside it.
**
** The names are the ones a modeller reads the values by, in lowerCamelCase like Calc's own
** argument names; each body's comment lists its own.
*/
#ifndef TALVO_BODY_NOTES_H
#define TALVO_BODY_NOTES_H

namespace talvo {

struct NoNotes {
    template <class Number>
    constexpr void operator()(const char*, const Number&) const
    {
    }
};

} // namespace talvo

#endif
