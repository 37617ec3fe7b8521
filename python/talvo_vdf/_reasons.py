"""Why a result is not ok, from the plug-in list's domain facts: the texts of vdfhost table's
reason column (host/reasons.cpp), for Plugin.reason."""
import decimal
import math

from . import plugin_list

_SHOWN = [name for name, _, _ in plugin_list.READ_INPUTS]
_INT32_MIN, _INT32_MAX = -2**31, 2**31 - 1


def _shortest(v):
    """A double as vdfhost writes it (C++ to_chars): the shortest digits that read back, in fixed
    or scientific notation, whichever is shorter (fixed on a tie), a whole number from 1e16 on
    with an exponent: 5200, 0.25, 1e+11, 5.686216913944135e+18, inf, nan."""
    if math.isnan(v):
        return "nan"
    if math.isinf(v) or v == 0:
        return ("-" if math.copysign(1, v) < 0 else "") + ("inf" if v else "0")
    d = decimal.Decimal(repr(abs(v))).normalize()
    _, digits, e = d.as_tuple()
    s = "".join(map(str, digits))
    p = len(s) + e  # the position of the decimal point after the first digits
    if e >= 0:
        fixed = s + "0" * e
    elif p > 0:
        fixed = s[:p] + "." + s[p:]
    else:
        fixed = "0." + "0" * -p + s
    sci = s[0] + ("." + s[1:] if len(s) > 1 else "") + f"e{'+' if p > 0 else '-'}{abs(p - 1):02d}"
    # Large whole numbers in full read badly: vdfhost writes them with an exponent.
    shorter = fixed if len(fixed) <= len(sci) and not (abs(v) >= 1e16 and "." not in fixed) else sci
    return ("-" if v < 0 else "") + shorter


def _value(name, inputs):
    v = inputs[name]
    return str(v) if name == "integerValue" else _shortest(v)


def _out_of_range(plugin, inputs):
    why = []
    for a in plugin.arguments:
        v = inputs[a.argument]
        if a.above is not None and v <= a.above:
            why.append(f"{a.argument} <= {_shortest(a.above)}")
        if a.integer and (a.min, a.max) != (_INT32_MIN, _INT32_MAX) and not a.min <= v <= a.max:
            why.append(f"{a.alias} {v} outside {a.min} to {a.max}")
    for s in plugin.switch_points:
        lo, hi = s.integer_values
        if s.beyond and lo <= inputs["integerValue"] <= hi and inputs["volume"] >= s.value:
            why.append(f"{s.beyond} at volume {_shortest(inputs['volume'])}")
    return "; ".join(why) or f"outside the domain: {plugin.domain}"


def _each(plugin, inputs, test):
    """The read inputs, in the order tools show them, for which test(name, alias, value) says
    something."""
    names = {a.argument: a.alias for a in plugin.arguments}
    texts = [test(n, names[n], inputs[n]) for n in _SHOWN if n in names]
    return "; ".join(t for t in texts if t)


def _nan(plugin, inputs):
    why = _each(plugin, inputs, lambda n, alias, v: f"{alias} is {_shortest(v)}"
                if not math.isfinite(v) else "")
    # 0 / 0 under the root: a zero period, or Q 0 with no volume
    why = why or _each(plugin, inputs, lambda n, alias, v: f"{alias} 0"
                       if n in ("periodLength", "integerValue") and v == 0 else "")
    return why or "a negative value under the root (a negative J, Q, T or volume)"


def _infinite(plugin, inputs):
    def test(n, alias, v):
        if math.isinf(v):
            return f"{alias} is {_shortest(v)}"
        return f"{alias} 0" if n == "integerValue" and v == 0 else ""
    return _each(plugin, inputs, test) or "an overflow"


def _below(plugin, inputs):
    why = _each(plugin, inputs, lambda n, alias, v: f"{alias} {_value(n, inputs)} is negative"
                if n != "baseTime" and v < 0 else "")
    return why or f"below baseTime {_shortest(inputs['baseTime'])}"


def reason(plugin, inputs, result, label):
    """The reason for a result with this status label; inputs: {Calc's name: value}."""
    if label == "out_of_range":
        return _out_of_range(plugin, inputs)
    if label == "nan":
        return _nan(plugin, inputs)
    if label == "infinite":
        return _infinite(plugin, inputs)
    if label == "below_base_time":
        return _below(plugin, inputs)
    if label == "above_out_of_range":
        return (f"{_shortest(result)} above OutOfRangeImpedance at volume "
                f"{_shortest(inputs['volume'])}")
    return ""
