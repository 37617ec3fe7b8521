"""Plugin.fit: the model parameters that reproduce observed impedances, computed by the native
loop library's talvo_loop_fit (the host library's fit, the one vdfhost fit runs), so estimates,
errors and intervals have vdfhost's bits."""
import ctypes
import json

from . import _native

class FitResult:
    """What a fit found. estimates, stderr and ci95 are dicts by Calc's argument names (stderr
    and ci95 None where not defined: an integer argument, one held at its bound); rmse, r2, rows
    (given), used (fitted), residuals (observed - fitted, a float64 array of the rows' shape),
    findings (a list of sentences)."""

    def __init__(self, answer, shape, np):
        self.plugin = answer["plugin"]
        parameters = answer["parameters"]
        self.estimates = {n: p["estimate"] for n, p in parameters.items()}
        self.stderr = {n: p["stderr"] for n, p in parameters.items()}
        self.ci95 = {n: tuple(p["ci95"]) if p["ci95"] else None for n, p in parameters.items()}
        self.rmse, self.r2 = answer["rmse"], answer["r2"]
        self.rows, self.used = answer["rows"], answer["used"]
        self.findings = list(answer["findings"])
        self.residuals = np.array([np.nan if r is None else r for r in answer["residuals"]],
                                  dtype=np.float64).reshape(shape)

    def __repr__(self):
        shown = ", ".join(f"{n}={v!r}" for n, v in self.estimates.items())
        return f"<talvo_vdf.FitResult {self.plugin}: {shown}, rmse={self.rmse!r}, used {self.used} of {self.rows}>"


def _declare(lib):
    if getattr(lib.talvo_loop_fit, "_declared", False):
        return
    f = lib.talvo_loop_fit
    f.restype = ctypes.c_ssize_t
    f.argtypes = [ctypes.c_void_p, ctypes.POINTER(_native.Column), ctypes.c_int32, ctypes.c_ssize_t,
                  ctypes.c_void_p, ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p,
                  ctypes.c_char_p, ctypes.c_size_t]
    f._declared = True


def _names(plugin, names, what):
    if isinstance(names, str):
        names = names.split(",")
    for n in names:
        if n.strip() not in plugin._by_keyword:
            raise TypeError(plugin._unknown(n.strip(), what))
    return ",".join(n.strip() for n in names)


def _bounds(plugin, bounds):
    if bounds is None:
        return ""
    if isinstance(bounds, str):
        return bounds
    items = []
    for name, (lo, hi) in bounds.items():
        _names(plugin, [name], "fit")
        items.append(f"{name}={float(lo)!r}:{float(hi)!r}")
    return ",".join(items)


def fit(plugin, np, columns_of, observed, fit, weight, bounds, arguments):
    """plugin.fit's work; columns_of(arguments) gives the broadcast arrays as calc_many does."""
    fitted = _names(plugin, fit, "fit")
    given = dict(arguments)
    for name in fitted.split(","):
        a = plugin._by_keyword[name]
        if a.describes == "junction" and a.argument not in {plugin._by_keyword[k].argument for k in given}:
            given[a.alias] = a.default  # its start; the fit replaces it
    y = np.asarray(observed, dtype=np.float64)
    w = None if weight is None else np.asarray(weight, dtype=np.float64)
    keep, shape = columns_of(given, {"observed": y, **({"weight": w} if w is not None else {})})
    count = 1
    for s in shape:
        count *= s
    y = np.ascontiguousarray(np.broadcast_to(y, shape), dtype=np.float64).reshape(-1)
    w = None if w is None else np.ascontiguousarray(np.broadcast_to(w, shape), dtype=np.float64).reshape(-1)
    lib = plugin._lib
    _declare(lib)
    cols = (_native.Column * len(keep))(*[_native.Column(a.ctypes.data, stride) for a, stride in keep])
    size = 4096 + 32 * count
    while True:
        out = ctypes.create_string_buffer(size)
        n = lib.talvo_loop_fit(plugin._handle, cols, len(keep), count, y.ctypes.data,
                               None if w is None else w.ctypes.data, fitted.encode(),
                               _bounds(plugin, bounds).encode(), out, size)
        if n == -3:
            parts = out.raw
            ends = [i for i, b in enumerate(parts) if b == 0][:7]
            raise ValueError(f"fit: {_native.word_refusal(lib, parts[:ends[-1] + 1])}")
        if n == -2:
            raise ValueError(f"fit: {out.value.decode()}")
        if n < 0:
            raise RuntimeError("the native loop refused its columns")
        if n < size:
            return FitResult(json.loads(out.value.decode()), shape, np)
        size = n + 1
