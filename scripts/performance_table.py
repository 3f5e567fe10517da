#!/usr/bin/env python3
"""Turns Google Benchmark JSON output into the performance page and its plots.

Benchmarks are named "Routine/variant/size". For each routine and size the page
gives the plug-in's throughput (variant "fennick", or every variant starting
with "fennick") with the spread of its repetitions, and its speed divided by
every other variant's, all measured in the same run: the scalar oracle at -O2
without vectorisation ("oracle_O2"), at -O3 ("oracle_O3"), and the peers a user
would call instead. Outside the 'memo' suite "memcpy" moving the same bytes is
the bandwidth bound, not a peer. Figures are medians when the run has
repetitions (--benchmark_repetitions with aggregates).

The page opens with a summary per suite (geometric-mean ratios), every row
where a peer or the -O3 oracle is faster, and SVG plots of the speed-up per
routine. It is written to OUT (default build/default/performance); --publish
also copies it to docs/performance.md and docs/performance/.

usage: performance_table.py BENCHMARKS.json [--out DIR] [--publish]
"""
import argparse
import html
import json
import math
import os
import re
import shutil
from collections import OrderedDict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Variants that are not peers a user would call instead: the oracles, our own
# narrower form, the 512-bit prototypes (ours, never installed) and the host
# block copies that a routine must make, made directly ("host_row_copies").
ORACLES = ("oracle_O2", "oracle_O3", "oracle_O3_avx2", "fennick_sse2", "avx512_prototype", "host_row_copies")
BOUND = "memcpy"
SUITE_ORDER = ["blnd", "conv", "core", "filt", "memo", "pntg", "rsmp", "sele", "path"]
SUITE_COLOURS = {"blnd": "#4e79a7", "conv": "#f28e2b", "core": "#bab0ac", "filt": "#e15759", "memo": "#76b7b2",
                 "pntg": "#59a14f", "rsmp": "#edc948", "sele": "#b07aa1", "path": "#ff9da7"}


def suites_of_routines():
    """Routine name -> suite code, from the public headers' slot lists."""
    suites = {}
    folder = os.path.join(ROOT, "include", "fennick")
    for code in SUITE_ORDER:
        path = os.path.join(folder, code + ".h")
        if not os.path.exists(path):
            continue
        with open(path) as f:
            for routine in re.findall(r"X\(FENNICK_\w+, Fennick\w+, (\w+)\)", f.read()):
                suites[routine] = code
    return suites


def load(json_path):
    with open(json_path) as f:
        data = json.load(f)
    rows = OrderedDict()  # (routine, size) -> variant -> {"rate", "spread"}
    for b in data["benchmarks"]:
        aggregate = b.get("aggregate_name") if b.get("run_type") == "aggregate" else None
        if aggregate not in (None, "median", "cv"):
            continue
        # rows timed per call on the steady clock carry a "manual_time" part
        parts = [p for p in b.get("run_name", b["name"]).split("/") if p != "manual_time"]
        if len(parts) < 3 or "bytes_per_second" not in b:
            continue
        routine, variant, size = parts[0], parts[1], "/".join(parts[2:])
        entry = rows.setdefault((routine, size), OrderedDict()).setdefault(variant, {})
        if aggregate == "cv":
            entry["spread"] = b["bytes_per_second"]
        else:
            entry["rate"] = b["bytes_per_second"]
            entry["repetitions"] = b.get("repetitions", 1)
    return data.get("context", {}), rows


def machine(context):
    """CPU model, family/model, flags and compiler, from the run's context
    (the benchmarks record them) or, failing that, from this machine."""
    info = {k: context[k] for k in ("cpu_model", "cpu_family", "cpu_flags", "compiler", "fennick_tier") if k in context}
    if "cpu_model" not in info and os.path.exists("/proc/cpuinfo"):
        with open("/proc/cpuinfo") as f:
            text = f.read()
        field = lambda name: (re.search(r"^%s\s*:\s*(.*)$" % name, text, re.M) or [None, "?"])[1]
        info["cpu_model"] = field("model name") + " (read when the page was made)"
        info["cpu_family"] = "family %s model %s stepping %s" % (field("cpu family"), field("model"), field("stepping"))
        flags = field("flags").split()
        info["cpu_flags"] = " ".join(f for f in flags if re.match(r"(sse|ssse|avx|fma|bmi|popcnt)", f))
    return info


def ratios(rows, suites):
    """One record per plug-in variant and size."""
    records = []
    for (routine, size), variants in rows.items():
        suite = suites.get(routine, "?")
        ours = [(v, e) for v, e in variants.items() if v.startswith("fennick") and "rate" in e]
        others = [(v, e) for v, e in variants.items() if not v.startswith("fennick") and "rate" in e]
        for name, entry in ours:
            label = routine if name == "fennick" else "%s (%s)" % (routine, name[len("fennick"):].lstrip("_"))
            # a 256-bit form is also divided by the 128-bit form of the same routine
            narrower = [(v, e) for v, e in ours if name == "fennick_avx2" and v == "fennick_sse2"]
            against = OrderedDict((v, entry["rate"] / e["rate"]) for v, e in narrower + others)
            peers = OrderedDict((v, r) for v, r in against.items()
                                if v not in ORACLES and not (v == BOUND and suite != "memo"))
            records.append({"routine": routine, "label": label, "size": size, "suite": suite, "rate": entry["rate"],
                            "spread": entry.get("spread"), "repetitions": entry.get("repetitions", 1),
                            "against": against, "peers": peers})
    return records


def geomean(values):
    values = [v for v in values if v > 0]
    return math.exp(sum(math.log(v) for v in values) / len(values)) if values else None


def svg_plot(records, reference, title):
    """Horizontal bars of log2 speed-up per routine (its first size), one colour per suite."""
    bars = []
    seen = set()
    for r in sorted(records, key=lambda r: (SUITE_ORDER.index(r["suite"]) if r["suite"] in SUITE_ORDER else 99)):
        if r["label"] in seen:
            continue
        if reference == "peer":
            value = min(r["peers"].values()) if r["peers"] else None
        else:
            value = r["against"].get(reference)
        if value is None:
            continue
        seen.add(r["label"])
        bars.append((html.escape(r["label"] + " " + r["size"]), r["suite"], value))
    if not bars:
        return None
    bar, left, width = 13, 260, 520
    top = 40
    height = top + bar * len(bars) + 40
    lo = min(-1.0, math.floor(min(math.log2(v) for _, _, v in bars)))
    hi = max(1.0, math.ceil(max(math.log2(v) for _, _, v in bars)))
    x = lambda v: left + (math.log2(v) - lo) / (hi - lo) * width
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" font-family="sans-serif" font-size="10">'
           % (left + width + 20, height),
           '<rect width="100%" height="100%" fill="white"/>',
           '<text x="%d" y="16" font-size="13">%s</text>' % (left, title)]
    for step in range(int(lo), int(hi) + 1):
        gx = x(2.0 ** step)
        out.append('<line x1="%.1f" y1="%d" x2="%.1f" y2="%d" stroke="%s"/>'
                   % (gx, top - 6, gx, height - 30, "#000" if step == 0 else "#ddd"))
        out.append('<text x="%.1f" y="%d" text-anchor="middle">%g&#215;</text>' % (gx, height - 16, 2.0 ** step))
    for i, (label, suite, value) in enumerate(bars):
        y = top + i * bar
        x0, x1 = sorted((x(1.0), x(value)))
        out.append('<text x="%d" y="%d" text-anchor="end">%s</text>' % (left - 4, y + bar - 3, label))
        out.append('<rect x="%.1f" y="%d" width="%.1f" height="%d" fill="%s"><title>%s: %.2f&#215;</title></rect>'
                   % (x0, y + 1, max(x1 - x0, 0.5), bar - 2, SUITE_COLOURS.get(suite, "#999"), label, value))
    out.append("</svg>")
    return "\n".join(out) + "\n"


def page(context, records, plots):
    info = machine(context)
    reps = sorted({r["repetitions"] for r in records})
    out = ["# Performance", "",
           "Generated by `scripts/run_benchmarks.sh` (`scripts/performance_table.py`) from one benchmark run "
           "sharded over several cores, one process per shard pinned to its own core, each row (ours, both oracles "
           "and the peers at one size) inside one process.", "",
           "- Date: %s" % context.get("date", "?"),
           "- CPU: %s; %s" % (info.get("cpu_model", "?"), info.get("cpu_family", "?")),
           "- Flags: %s" % info.get("cpu_flags", "?"),
           "- Plug-in tier in force: %s" % info.get("fennick_tier", "?"),
           "- Compiler: %s" % info.get("compiler", "?"),
           "- Repetitions: %s per figure; each figure is the median, the spread its coefficient of variation"
           % "/".join(str(r) for r in reps),
           "",
           "Ratios are the plug-in's speed divided by the other variant's (above 1 means ours is faster), measured in "
           "the same run: the scalar oracle at -O2 without vectorisation (`oracle_O2`, the host's own routine), at -O3 "
           "(`oracle_O3`, the compiler's own vectorisation) and the peers a user would call instead.", "",
           "## Summary", "",
           "| suite | rows | vs oracle_O2 | vs oracle_O3 | vs best peer (rows) |", "|---|---|---|---|---|"]
    for suite in SUITE_ORDER:
        rs = [r for r in records if r["suite"] == suite]
        if not rs:
            continue
        o2 = geomean([r["against"]["oracle_O2"] for r in rs if "oracle_O2" in r["against"]])
        o3 = geomean([r["against"]["oracle_O3"] for r in rs if "oracle_O3" in r["against"]])
        peered = [min(r["peers"].values()) for r in rs if r["peers"]]
        fmt = lambda v: "%.2f" % v if v else "-"
        out.append("| %s | %d | %s | %s | %s (%d) |" % (suite, len(rs), fmt(o2), fmt(o3), fmt(geomean(peered)),
                                                       len(peered)))
    out += ["", "Geometric means over every routine and size of the suite; the peer column takes, per row, the "
            "fastest peer.", "", "### Where a peer or the compiler's vectorisation is faster", ""]
    slower = [(r, v, ratio) for r in records for v, ratio in r["against"].items()
              if ratio < 1 and (v == "oracle_O3" or v in r["peers"])]
    if slower:
        out += ["| routine | size | faster | ratio |", "|---|---|---|---|"]
        out += ["| %s | %s | %s | %.2f |" % (r["label"], r["size"], v, ratio) for r, v, ratio in slower]
    else:
        out.append("None.")
    out += ["", "### Plots", ""]
    out += ["![%s](%s)" % (title, name) for name, title in plots]
    out += ["", "## Every routine", "", "| routine | size | ours GB/s (spread) | ratios |", "|---|---|---|---|"]
    for r in records:
        spread = " (%.1f%%)" % (100 * r["spread"]) if r["spread"] is not None else ""
        ratio_text = ", ".join("%s%s %.2f" % (v, " (bound)" if v == BOUND and v not in r["peers"] and v not in ORACLES
                                               else "", x) for v, x in r["against"].items())
        out.append("| %s | %s | %.2f%s | %s |" % (r["label"], r["size"], r["rate"] / 1e9, spread, ratio_text))
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("json")
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "default", "performance"))
    parser.add_argument("--publish", action="store_true", help="also copy the page and plots to docs/")
    args = parser.parse_args()
    context, rows = load(args.json)
    records = ratios(rows, suites_of_routines())
    os.makedirs(os.path.join(args.out, "performance"), exist_ok=True)
    plots = []
    for reference, title in (("oracle_O2", "Speed-up against the -O2 oracle (no vectorisation)"),
                             ("oracle_O3", "Speed-up against the -O3 oracle (the compiler's vectorisation)"),
                             ("peer", "Speed-up against the fastest peer")):
        svg = svg_plot(records, reference, title)
        if svg is None:
            continue
        name = "performance/speedup_%s.svg" % reference
        with open(os.path.join(args.out, name), "w") as f:
            f.write(svg)
        plots.append((name, title))
    with open(os.path.join(args.out, "performance.md"), "w") as f:
        f.write(page(context, records, plots))
    print("wrote %s" % os.path.join(args.out, "performance.md"))
    if args.publish:
        docs = os.path.join(ROOT, "docs")
        shutil.copy(os.path.join(args.out, "performance.md"), os.path.join(docs, "performance.md"))
        os.makedirs(os.path.join(docs, "performance"), exist_ok=True)
        for name, _ in plots:
            shutil.copy(os.path.join(args.out, name), os.path.join(docs, name))
        print("copied to %s" % os.path.join(docs, "performance.md"))


if __name__ == "__main__":
    main()
