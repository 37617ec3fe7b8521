"""Plugin.fit: the model parameters that reproduce observed impedances, computed by the host
library's fit (the one vdfhost fit runs) through its C interface (host_api.h's
talvo_host_fit_rows), so estimates, errors and intervals have vdfhost's bits. The request goes
as one JSON object of typed fields; the residuals come back in an array, not as text."""
import ctypes
import json
import math

from . import _native

class FitResult:
    """What a fit found. estimates, stderr and ci95 are dicts by Calc's argument names (stderr
    and ci95 None where not defined: an integer argument, one held at its bound); rmse, r2, rows
    (given), used (fitted), residuals (observed - fitted, a float64 array of the rows' shape),
    findings (a list of sentences); status ("converged", "at_bound", "not_determined",
    "failed"), dof (rows used minus parameters), evaluations (of all rows), loss and f_scale
    (as asked), intervals ("wald", "profile", or "bootstrap" for the percentile ones), clusters
    (with cluster=, how many; else None), bounds (by name, the
    (lo, hi) the fit kept to, None for none) and correlation (a matrix in the order of
    estimates, NaN where not defined)."""

    def __init__(self, answer, residuals, np):
        self.plugin = answer["plugin"]
        parameters = answer["parameters"]
        self.estimates = {n: p["estimate"] for n, p in parameters.items()}
        self.stderr = {n: p["stderr"] for n, p in parameters.items()}
        self.ci95 = {n: tuple(p["ci95"]) if p["ci95"] else None for n, p in parameters.items()}
        self.rmse, self.r2 = answer["rmse"], answer["r2"]
        self.rows, self.used = answer["rows"], answer["used"]
        self.findings = list(answer["findings"])
        self.status, self.dof, self.evaluations = answer["status"], answer["dof"], answer["evaluations"]
        self.loss, self.f_scale, self.intervals = answer["loss"], answer["f_scale"], answer["intervals"]
        self.bounds = {n: tuple(b) for n, b in answer["bounds"].items()}
        self.correlation = np.array([[np.nan if c is None else c for c in row] for row in answer["correlation"]],
                                    dtype=np.float64).reshape(len(parameters), len(parameters))
        self.residuals = residuals
        self.clusters = answer["clusters"]

    def __repr__(self):
        shown = ", ".join(f"{n}={v!r}" for n, v in self.estimates.items())
        return (f"<talvo_vdf.FitResult {self.plugin}: {shown}, rmse={self.rmse!r}, used {self.used} "
                f"of {self.rows}, {self.status}>")


def _declare(lib):
    f = lib.talvo_host_fit_rows
    if getattr(f, "_declared", False):
        return
    address, size = ctypes.c_void_p, ctypes.c_ssize_t
    f.restype = size
    f.argtypes = [ctypes.c_char_p, address, address, ctypes.c_char_p, ctypes.POINTER(_native.Column), size,
                  address, address, address, address, size, ctypes.POINTER(ctypes.c_int32)]
    f._declared = True


def _names(plugin, names, what):
    if isinstance(names, str):
        names = names.split(",")
    for n in names:
        if n.strip() not in plugin._by_keyword:
            raise TypeError(plugin._unknown(n.strip(), what))
    return [n.strip() for n in names]


def _bound(v):
    """A bound as the request takes it: a number, or None (JSON null) for none."""
    v = None if v is None else float(v)
    return None if v is None or math.isinf(v) else v


def _bounds(plugin, bounds):
    if bounds is None:
        return {}
    if not isinstance(bounds, dict):
        raise TypeError(f"fit() bounds= takes a dict of NAME: (FROM, TO), not {type(bounds).__name__}")
    out = {}
    for name, pair in bounds.items():
        _names(plugin, [name], "fit")
        lo, hi = pair
        out[name] = [_bound(lo), _bound(hi)]
    return out


def _worded(lib, refusal):
    """The library's refusal in plugin.fit's keywords: "bounds='t0': baseTime is not fitted (fit=)"."""
    return _native.word_refusal(lib, refusal["parts"].encode())


def _method(method):
    """The loss, its scale and the intervals as the request takes them; a scale that JSON cannot
    hold goes as its text, for the library to refuse in its words."""
    scale = method["f_scale"]
    if isinstance(scale, (int, float)) and not isinstance(scale, bool):
        scale = float(scale) if math.isfinite(scale) else repr(scale)
    return {**method, "f_scale": scale}


def _count(v, keyword):
    if isinstance(v, bool) or not isinstance(v, int) or v < 0:
        raise TypeError(f"fit() {keyword}= takes a whole number 0 or more, not {v!r}")
    return v


def _labels(np, cluster, shape):
    """One label per row, as the request takes them: the index of each row's cluster."""
    labels = np.asarray(cluster)
    if labels.shape != tuple(shape):
        try:
            labels = np.broadcast_to(labels, shape)
        except ValueError:
            raise ValueError(f"fit: cluster= has the shape {labels.shape}, the rows {tuple(shape)}") from None
    _, index = np.unique(labels.reshape(-1), return_inverse=True)
    return index.tolist()


def fit(plugin, np, columns_of, observed, fit, weight, bounds, method, arguments, inference=(None, 0, 0)):
    """plugin.fit's work; columns_of(arguments) gives the broadcast arrays as calc_many does."""
    fitted = _names(plugin, fit, "fit")
    cluster, bootstrap, seed = inference
    asked = {"fit": fitted, "bounds": _bounds(plugin, bounds), **_method(method),
             "bootstrap": _count(bootstrap, "bootstrap"), "seed": _count(seed, "seed")}
    given = dict(arguments)
    for name in fitted:
        a = plugin._by_keyword[name]
        if a.describes == "junction" and a.argument not in {plugin._by_keyword[k].argument for k in given}:
            given[a.alias] = a.default  # its start; the fit replaces it
    y = np.asarray(observed, dtype=np.float64)
    w = None if weight is None else np.asarray(weight, dtype=np.float64)
    keep, shape = columns_of(given, {"observed": y, **({"weight": w} if w is not None else {})})
    count = 1
    for s in shape:
        count *= s
    if cluster is not None:
        asked["cluster"] = _labels(np, cluster, shape)
    request = json.dumps(asked).encode()
    y = np.ascontiguousarray(np.broadcast_to(y, shape), dtype=np.float64).reshape(-1)
    w = None if w is None else np.ascontiguousarray(np.broadcast_to(w, shape), dtype=np.float64).reshape(-1)
    residuals = np.empty(count, dtype=np.float64)
    lib = plugin._lib
    _declare(lib)
    calc = ctypes.cast(lib.talvo_loop_calc_one, ctypes.c_void_p)
    cols = (_native.Column * len(keep))(*[_native.Column(a.ctypes.data, stride) for a, stride in keep])
    refused = ctypes.c_int32(0)
    size = 8192 + 64 * len(fitted) ** 2
    while True:
        out = ctypes.create_string_buffer(size)
        n = lib.talvo_host_fit_rows(plugin.id.encode(), calc, plugin._handle, request, cols, count,
                                    y.ctypes.data, None if w is None else w.ctypes.data,
                                    residuals.ctypes.data, out, size, ctypes.byref(refused))
        if n < 0:
            raise RuntimeError("the native loop refused its columns")
        if n < size:
            break
        size = n + 1
    answer = json.loads(out.value.decode())
    if refused.value:
        raise ValueError(f"fit: {_worded(lib, answer)}")
    return FitResult(answer, residuals.reshape(shape), np)
