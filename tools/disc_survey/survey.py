#!/usr/bin/env python3
"""The disc survey: real discs made from the projects in projects/, against their plans.

For every project: its sources are made with ffmpeg (moving, detailed, noisy
pictures, tones and noise for the tracks, SRT files, DVD-ROM files of random
bytes), the disc is planned with `vantrel-plan disc`, its hand-off script
(`--encoder ffmpeg`) is run as it is printed, the image is measured and read
back with lsdvd, and the disc planned again on its encodes. Every tool's exit
status is kept and its warnings counted. The markdown table and each
project's lines (plan against disc, part by part) go to stdout; each
project's folder under the work folder keeps its plans, script, logs and
result.json.

    tools/disc_survey/survey.py [WORK] [--planner PATH] [--jobs 1|2] [--only NAME...] [--keep] [--no-replan]

WORK defaults to /tmp/disc-survey. See docs/disc-survey.md.
"""

import argparse
import concurrent.futures
import datetime
import json
import math
import os
import re
import shutil
import stat
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
REPO = HERE.parent.parent
SECTOR = 2048
TOOLS = ("ffmpeg", "spumux", "dvdauthor", "genisoimage")
# What counts as a warning in each tool's standard error.
WARNINGS = {
    "ffmpeg": re.compile(r"underflow|too low|error|corrupt|failed|longer than", re.I),
    "spumux": re.compile(r"WARN|ERR", re.I),
    "dvdauthor": re.compile(r"WARN|ERR"),
    "genisoimage": re.compile(r"warning|error", re.I),
}


def ff(*args):
    """ffmpeg, quiet, never waiting on standard input."""
    return ["ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-filter_threads", "2", "-filter_complex_threads", "2", *args]


def run(cmd, cwd, **kw):
    return subprocess.run(cmd, cwd=cwd, capture_output=True, text=True, **kw)


def checked(cmd, cwd):
    r = run(cmd, cwd)
    if r.returncode != 0:
        raise RuntimeError(f"{' '.join(cmd)}: exit {r.returncode}: {r.stderr[-2000:]}")
    return r


# ---- sources -------------------------------------------------------------


def frame_of(title):
    rates = {"pal": ("720x576", "25"), "ntsc": ("720x480", "30000/1001"), "film": ("720x480", "24000/1001")}
    return rates[title.get("frameRate", "pal")]


def dar_of(title):
    return "16/9" if title.get("aspect", "16:9") == "16:9" else "4/3"


def picture(kind, size, rate, work):
    """The input and filter of a moving picture of `kind` (a source name's first word)."""
    w, h = size.split("x")
    lavfi = ["-f", "lavfi", "-i"]
    if kind == "noise":
        return [*lavfi, f"testsrc2=size={size}:rate={rate}"], "noise=alls=20:allf=t"
    if kind == "hardnoise":
        # Fine detail that changes every frame: what libavcodec's constant
        # bitrate holds worst at a low rate.
        return [*lavfi, f"testsrc2=size={size}:rate={rate}"], "noise=alls=75:allf=t+u"
    if kind == "mandelbrot":
        return [*lavfi, f"mandelbrot=size={size}:rate={rate}:maxiter=256"], "noise=alls=8:allf=t"
    if kind == "scroll":
        big = work / "scroll-picture.png"
        if not big.exists():
            fractal = "mandelbrot=size=1440x1152:start_scale=1.5:maxiter=512"
            checked(
                ff(*lavfi, fractal, *lavfi, "testsrc2=size=1440x1152", "-filter_complex",
                   "[0][1]blend=all_mode=average,noise=alls=12", "-frames:v", "1", str(big)),
                work,
            )
        return ["-loop", "1", "-framerate", rate, "-i", str(big)], f"scroll=h=0.0015:v=0.0006,crop={w}:{h}:0:0"
    raise ValueError(f"no picture of kind {kind!r}")


def kind_of(name):
    return Path(name).name.split("-")[0].split(".")[0]


# A source's video: near-lossless, fast to decode, in NUT (exact time stamps).
VIDEO_CODEC = ["-c:v", "libx264", "-preset", "ultrafast", "-crf", "16", "-pix_fmt", "yuv420p", "-g", "50", "-threads", "2"]


def make_title_source(title, work):
    """The title's picture at its TV system and aspect, and one stereo stream a track: tones and pink noise."""
    size, rate = frame_of(title)
    seconds = title["seconds"]
    video_in, video_filter = picture(kind_of(title["source"]), size, rate, work)
    args = list(video_in)
    tracks = title.get("audio", [])
    for k in range(len(tracks)):
        if k % 2 == 0:
            src = f"sine=frequency={330 + 110 * k}:sample_rate=48000:duration={seconds}"
        else:
            src = f"anoisesrc=d={seconds}:c=pink:r=48000:a=0.1"
        args += ["-f", "lavfi", "-i", src]
    args += ["-map", "0:v", *(a for k in range(len(tracks)) for a in ("-map", f"{k + 1}:a"))]
    args += ["-vf", f"{video_filter},setdar={dar_of(title)}", "-t", str(seconds), *VIDEO_CODEC]
    for k, track in enumerate(tracks):
        if track.get("copy"):
            # A track the DVD carries as it is, for the hand-off to copy.
            channels = str(track.get("channels", 2))
            args += [f"-c:a:{k}", "ac3", f"-b:a:{k}", f"{track.get('rate', 192)}k", f"-ac:a:{k}", channels]
        else:
            args += [f"-c:a:{k}", "pcm_s16le", f"-ac:a:{k}", "2"]
    checked(ff(*args, title["source"]), work)


def make_menu_source(menu, first, work):
    """A still menu's picture (PNG) or a motion menu's video, named `still-KIND...` or `motion-KIND...`."""
    size, rate = frame_of(first)
    source = menu["source"]
    video_in, video_filter = picture(kind_of(source.split("-", 1)[1]), size, rate, work)
    if menu.get("kind", "still") == "still":
        checked(ff(*video_in, "-vf", video_filter, "-frames:v", "1", source), work)
    else:
        seconds = str(menu.get("seconds", 1) + 1)
        checked(ff(*video_in, "-vf", video_filter, "-t", seconds, *VIDEO_CODEC, source), work)


def srt_time(t):
    ms = round(t * 1000)
    return f"{ms // 3600000:02d}:{ms // 60000 % 60:02d}:{ms // 1000 % 60:02d},{ms % 1000:03d}"


def make_srt(stream, seconds, work):
    """`count` subtitles spread evenly over the title, two lines each."""
    count = stream.get("count", 0)
    step = seconds / max(count, 1)
    lines = []
    for i in range(count):
        start = i * step + 0.2
        end = start + min(2.5, step * 0.7)
        lines += [
            str(i + 1),
            f"{srt_time(start)} --> {srt_time(end)}",
            f"Subtitle {i + 1} of {count} ({stream.get('language', '')})",
            "the second line, a little longer than the first",
            "",
        ]
    (work / stream["srt"]).write_text("\n".join(lines), encoding="utf-8")


def make_dvdrom(project, work):
    """The files to go beside VIDEO_TS, of random bytes, where the hand-off finds them."""
    for f in project.get("dvdrom", []):
        left = f["bytes"]
        path = work / f["name"]
        path.parent.mkdir(parents=True, exist_ok=True)
        with open(path, "wb") as out:
            while left > 0:
                n = min(left, 1 << 22)
                out.write(os.urandom(n))
                left -= n


def make_subpicture(file, size, n, work):
    """A subtitle as a picture: a white bar edged in black on transparency, three colours."""
    w, h = (int(x) for x in size.split("x"))
    bar = 200 + 37 * n % 300
    box = f"x={(w - bar) // 2}:y={h - 90}:w={bar}:h=40"
    checked(
        ff("-f", "lavfi", "-i", f"color=c=black@0.0:s={size},format=rgba",
           "-vf", f"drawbox={box}:color=white@1.0:t=fill,drawbox={box}:color=black@1.0:t=4",
           "-frames:v", "1", file),
        work,
    )


def make_sources(project, work):
    first = project["titlesets"][0]["titles"][0]
    for ts in project["titlesets"]:
        for title in ts["titles"]:
            make_title_source(title, work)
            for s in title.get("subtitles", []):
                if "srt" in s:
                    make_srt(s, title["seconds"], work)
                for n, p in enumerate(s.get("pictures", [])):
                    make_subpicture(p["file"], frame_of(title)[0], n, work)
        for menu in ts.get("menus", []):
            if "source" in menu:
                make_menu_source(menu, ts["titles"][0], work)
    for menu in project.get("menus", []):
        if "source" in menu:
            make_menu_source(menu, first, work)
    make_dvdrom(project, work)


# ---- the tools, watched --------------------------------------------------

WRAPPER = """#!/bin/sh
# The survey's stand-in for {tool}: the real one, its standard error kept in
# {tool}.log and its exit status in tools.status.{extra}
real=$(PATH="$SURVEY_REAL_PATH" command -v {tool})
{call} 2>>"$SURVEY_LOGS/{tool}.log"
rc=$?
echo "{tool} $rc" >>"$SURVEY_LOGS/tools.status"
exit $rc
"""

# ffmpeg at two threads (the machine is shared: decoders, filters and the
# encoder) and without its progress lines; the hand-off's own arguments
# otherwise as printed.
FFMPEG_CALL = """
n=$#
i=0
for a in "$@"; do
  i=$((i + 1))
  if [ $i -eq 1 ]; then set --; fi
  if [ $i -eq $n ]; then set -- "$@" -threads 2; fi
  if [ "$a" = -i ]; then set -- "$@" -threads 2; fi
  set -- "$@" "$a"
done"""


def write_wrappers(folder):
    folder.mkdir(exist_ok=True)
    for tool in TOOLS:
        if tool == "ffmpeg":
            text = WRAPPER.format(
                tool=tool, extra=FFMPEG_CALL, call='"$real" -nostdin -nostats -hide_banner -filter_threads 2 -filter_complex_threads 2 "$@"'
            )
        else:
            text = WRAPPER.format(tool=tool, extra="", call='"$real" "$@"')
        path = folder / tool
        path.write_text(text)
        path.chmod(path.stat().st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)


# ---- measuring -----------------------------------------------------------


def sectors(n):
    return math.ceil(n / SECTOR) * SECTOR


def nav_packs(path):
    """The VOBUs of a VOB file: its packs that start with a navigation packet (stream 0xBF, after the system header)."""
    count = 0
    with open(path, "rb") as f:
        while len(p := f.read(SECTOR)) == SECTOR:
            if p[:4] == b"\x00\x00\x01\xba" and p[14:18] == b"\x00\x00\x01\xbb":
                i = 14 + 6 + int.from_bytes(p[18:20], "big")
                count += p[i : i + 4] == b"\x00\x00\x01\xbf"
    return count


def measure_disc(work, project):
    vts = work / "DVD" / "VIDEO_TS"
    files = {p.name: p.stat().st_size for p in vts.iterdir()} if vts.is_dir() else {}
    m = {"files": files}
    m["vmg"] = files.get("VIDEO_TS.IFO", 0) + files.get("VIDEO_TS.BUP", 0)
    m["discMenus"] = files.get("VIDEO_TS.VOB", 0)
    m["sets"] = []
    for s in range(1, len(project["titlesets"]) + 1):
        p = f"VTS_{s:02d}_"
        vobs = sum(v for k, v in files.items() if k.startswith(p) and k.endswith(".VOB") and k != p + "0.VOB")
        ifo = files.get(p + "0.IFO", 0) + files.get(p + "0.BUP", 0)
        vobus = sum(nav_packs(vts / k) for k in files if k.startswith(p) and k.endswith(".VOB") and k != p + "0.VOB")
        m["sets"].append({"titleVobs": vobs, "ifo": ifo, "menus": files.get(p + "0.VOB", 0), "vobus": vobus})
    rom = work / "DVD"
    beside = [f for f in rom.rglob("*") if f.is_file() and f.relative_to(rom).parts[0] not in ("VIDEO_TS", "AUDIO_TS")]
    m["dvdrom"] = sum(sectors(f.stat().st_size) for f in beside)
    missing = [f["name"] for f in project.get("dvdrom", []) if not (rom / f["name"]).is_file()]
    m["dvdromMissing"] = missing
    iso = work / "disc.iso"
    m["image"] = iso.stat().st_size if iso.exists() else None
    if m["image"] is not None:
        m["fileSystem"] = m["image"] - sum(sectors(v) for v in files.values()) - m["dvdrom"]
    return m


def read_back(work, project):
    """lsdvd's titles against the project's: length, chapters, tracks, subpictures."""
    r = run(["lsdvd", "-a", "-s", "-c", "disc.iso"], work)
    (work / "lsdvd.txt").write_text(r.stdout + r.stderr)
    found = re.findall(
        r"Title: (\d+), Length: (\d+):(\d+):([\d.]+) Chapters: (\d+), Cells: \d+, "
        r"Audio streams: (\d+), Subpictures: (\d+)",
        r.stdout,
    )
    want = [t for ts in project["titlesets"] for t in ts["titles"]]
    misses = []
    if r.returncode != 0:
        misses.append(f"lsdvd exit {r.returncode}")
    if len(found) != len(want):
        misses.append(f"lsdvd reads {len(found)} titles of {len(want)}")
    for n, (t, f) in enumerate(zip(want, found), 1):
        length = int(f[1]) * 3600 + int(f[2]) * 60 + float(f[3])
        chapters = 1 + sum(1 for c in t.get("chapters", []) if c > 0)
        got = (int(f[4]), int(f[5]), int(f[6]))
        expected = (chapters, len(t.get("audio", [])), len(t.get("subtitles", [])))
        if got != expected:
            misses.append(f"title {n}: chapters, audio, subpictures {got}, planned {expected}")
        if abs(length - t["seconds"]) > 0.5:
            misses.append(f"title {n}: {length:.3f} s long, planned {t['seconds']}")
    return misses


def measure_subtitles(work, final, bare):
    """What spumux added to a title: its bytes and the subpictures it drew, per stream."""
    r = run(
        ["ffprobe", "-v", "error", "-select_streams", "s", "-show_entries", "packet=stream_index", "-of", "csv=p=0", final.name],
        work,
    )
    drawn = {}
    for line in r.stdout.split():
        drawn[line] = drawn.get(line, 0) + 1
    return {"bytes": final.stat().st_size - bare.stat().st_size, "drawn": sorted(drawn.values())}


def real_verdict(image, plan):
    if image is None:
        return "none"
    room = plan["CapacityBytes"] - plan["ReserveBytes"]
    if image <= room:
        return "Fits"
    return "FitsInReserve" if image <= plan["CapacityBytes"] else "Over"


def count_warnings(logs):
    """Warning lines per tool, and the most frequent kinds (numbers left out)."""
    counts, kinds = {}, {}
    for tool in TOOLS:
        log = logs / f"{tool}.log"
        text = log.read_text(errors="replace") if log.exists() else ""
        lines = [line for line in text.splitlines() if WARNINGS[tool].search(line)]
        counts[tool] = len(lines)
        seen = {}
        for line in lines:
            kind = re.sub(r"0x[0-9a-f]+|[0-9]+(\.[0-9]+)?", "N", line.split("WARN:", 1)[-1].strip())
            seen[kind] = seen.get(kind, 0) + 1
        for kind, c in sorted(seen.items(), key=lambda x: -x[1])[:3]:
            kinds[f"{tool}: {kind}"] = c
    # The muxer's ("buffer underflow st=0 bufi=...": a stream the multiplex
    # rate could not carry) apart from the video encoder's rate control's.
    text = (logs / "ffmpeg.log").read_text(errors="replace") if (logs / "ffmpeg.log").exists() else ""
    underflows = {
        "muxer": len(re.findall(r"buffer underflow st=", text)),
        "encoder": len(re.findall(r"rc buffer underflow", text)),
    }
    return counts, kinds, underflows


# ---- one project ---------------------------------------------------------


def survey_one(name, args):
    work = Path(args.work) / name
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    project = json.loads((HERE / "projects" / f"{name}.json").read_text())
    (work / "disc.json").write_text(json.dumps(project, indent=2))
    result = {"name": name, "misses": [], "notes": []}
    try:
        make_sources(project, work)
        p = run([args.planner, "disc", "disc.json", "--json"], work)
        if p.returncode not in (0, 3):
            raise RuntimeError(f"vantrel-plan disc: exit {p.returncode}: {p.stderr}")
        plan = json.loads(p.stdout)
        (work / "plan.json").write_text(p.stdout)
        result["plan"] = plan
        h = run([args.planner, "disc", "disc.json", "--encoder", "ffmpeg"], work)
        if h.returncode != 0:
            raise RuntimeError(f"vantrel-plan disc --encoder ffmpeg: exit {h.returncode}: {h.stderr}")
        (work / "disc.sh").write_text(h.stdout)
        result["notes"] += [line[len("# Note: ") :] for line in h.stdout.splitlines() if line.startswith("# Note: ")]
        logs = work / "logs"
        logs.mkdir()
        write_wrappers(work / "bin")
        env = dict(os.environ)
        env["SURVEY_REAL_PATH"] = env.get("PATH", "")
        env["SURVEY_LOGS"] = str(logs)
        # The hand-off calls the planner again by name (LPCM's frame counts).
        env["SURVEY_REAL_PATH"] = f"{Path(args.planner).parent}:{env['SURVEY_REAL_PATH']}"
        env["PATH"] = f"{work / 'bin'}:{env['SURVEY_REAL_PATH']}"
        script = run(["sh", "-e", "disc.sh"], work, env=env)
        (logs / "disc.sh.log").write_text(script.stdout + script.stderr)
        statuses = (logs / "tools.status").read_text().split("\n") if (logs / "tools.status").exists() else []
        failed = [s for s in statuses if s and not s.endswith(" 0")]
        result["toolRuns"] = sum(1 for s in statuses if s)
        result["failed"] = failed
        if script.returncode != 0:
            result["misses"].append(f"the hand-off stopped: exit {script.returncode} ({', '.join(failed) or 'sh'})")
        result["warnings"], result["warningKinds"], result["underflows"] = count_warnings(logs)
        result["encodes"] = {}
        for s, ts in enumerate(plan["TitleSets"], 1):
            for t, tp in enumerate(ts["Titles"], 1):
                f = work / f"title-{s}-{t}.mpg"
                e = result["encodes"][f"{s}-{t}"] = {
                    "bytes": f.stat().st_size if f.exists() else None,
                    "planned": tp["VideoBytes"] + tp["AudioBytes"] + tp["SubtitleBytes"],
                    "rate": tp["RateKbps"],
                    "subtitleBytes": tp["SubtitleBytes"],
                }
                bare = work / f"title-{s}-{t}.0.mpg"
                if bare.exists() and e["bytes"] is not None:
                    e["subtitles"] = measure_subtitles(work, f, bare)
        result["disc"] = measure_disc(work, project)
        # The disc planned again on its real encodes, as a user re-plans
        # once they are done: what is left to estimate is the structure.
        encodes = sorted(f.name for f in work.glob("title-*-*.mpg") if re.fullmatch(r"title-\d+-\d+\.mpg", f.name))
        if encodes and args.replan:
            e = run([args.planner, "disc", "disc.json", "--encoded", *encodes, "--json"], work)
            if e.returncode in (0, 3):
                result["replan"] = json.loads(e.stdout)
                (work / "replan.json").write_text(e.stdout)
            else:
                result["misses"].append(f"vantrel-plan disc --encoded: exit {e.returncode}: {e.stderr.strip()}")
        if result["disc"]["image"] is not None:
            result["misses"] += read_back(work, project)
            result["misses"] += [f"DVD-ROM file {name} is not beside VIDEO_TS" for name in result["disc"]["dvdromMissing"]]
        result["realVerdict"] = real_verdict(result["disc"]["image"], plan)
    except Exception as e:  # one project's fault is its row, not the survey's end
        result["misses"].append(f"survey: {e}")
    (work / "result.json").write_text(json.dumps(result, indent=2))
    if not args.keep:
        # The plans, script, descriptions, subtitles and logs stay; media, encodes and image go.
        kept = {"disc.json", "plan.json", "replan.json", "disc.sh", "result.json", "lsdvd.txt", "logs", "bin"}
        for f in work.iterdir():
            if f.name not in kept and f.suffix not in (".xml", ".srt"):
                shutil.rmtree(f) if f.is_dir() else f.unlink()
    return result


# ---- the report ----------------------------------------------------------


def n(x):
    return "–" if x is None else f"{x:,.0f}"


def pct(a, b):
    return "–" if a is None or not b else f"{(a - b) / b * 100:+.2f} %"


def describe(p):
    """A project's contents in a few words, from its file."""
    titles = [t for ts in p["titlesets"] for t in ts["titles"]]
    secs = sum(t["seconds"] for t in titles)
    tracks = sorted({len(t.get("audio", [])) for t in titles})
    codecs = sorted({f"{a.get('codec', 'ac3')}{'' if a.get('codec') == 'lpcm' else ' ' + str(a.get('rate', 192))}" for t in titles for a in t.get("audio", [])})
    subs = sorted({len(t.get("subtitles", [])) for t in titles})
    menus = [m.get("kind", "still") for ts in p["titlesets"] for m in ts.get("menus", [])] + [m.get("kind", "still") for m in p.get("menus", [])]
    system = {"pal": "PAL", "ntsc": "NTSC", "film": "film (NTSC)"}[titles[0].get("frameRate", "pal")]
    parts = [
        f"{len(titles)} title{'s' if len(titles) > 1 else ''} in {len(p['titlesets'])} set{'s' if len(p['titlesets']) > 1 else ''}, {secs // 60:.0f}:{secs % 60:02.0f}",
        system,
        "tracks " + "/".join(map(str, tracks)) + ": " + ", ".join(codecs),
    ]
    if subs != [0]:
        parts.append("subs " + "/".join(map(str, subs)))
    if menus:
        parts.append("menus " + ", ".join(f"{menus.count(k)} {k}" for k in ("still", "motion") if k in menus))
    if p.get("dvdrom"):
        parts.append(f"DVD-ROM {sum(f['bytes'] for f in p['dvdrom']) / 1e6:.1f} MB")
    parts.append(f"target {p['target']}" if "target" in p else "capacity")
    return "; ".join(parts)


def table(results):
    rows = [
        "| project | contents | rates kbit/s | plan bytes | image bytes | error | plan says | error on encodes | says on encodes | disc is | full | tools | warnings |",
        "|---|---|---|---:|---:|---:|---|---:|---|---|---:|---|---|",
    ]
    for r in results:
        p = json.loads((HERE / "projects" / f"{r['name']}.json").read_text())
        plan = r.get("plan")
        image = r.get("disc", {}).get("image")
        rates = ", ".join(sorted({n(e["rate"]) for e in r.get("encodes", {}).values()})) if plan else "–"
        if p.get("vbr"):
            rates += " VBR"
        full = "–"
        if plan and image:
            full = f"{image / (plan['CapacityBytes'] - plan['ReserveBytes']) * 100:.2f} %"
        tools = f"{r.get('toolRuns', 0)} runs" + (f", failed: {', '.join(r['failed'])}" if r.get("failed") else ", all 0")
        w = r.get("warnings", {})
        warn = ", ".join(f"{t} {c}" for t, c in w.items() if c) or "none"
        u = r.get("underflows", {})
        if any(u.values()):
            warn += " (underflows: " + ", ".join(f"{k} {v}" for k, v in u.items() if v) + ")"
        replan = r.get("replan")
        rows.append(
            f"| {r['name']} | {describe(p)} | {rates} | {n(plan['DiscBytes']) if plan else '–'} | {n(image)} | "
            f"{pct(image, plan['DiscBytes']) if plan else '–'} | {plan['Verdict'] if plan else '–'} | "
            f"{pct(image, replan['DiscBytes']) if replan else '–'} | {replan['Verdict'] if replan else '–'} | "
            f"{r.get('realVerdict', '–')} | {full} | {tools} | {warn} |"
        )
    return "\n".join(rows)


def project_titles(r):
    p = json.loads((HERE / "projects" / f"{r['name']}.json").read_text())
    return {(s, t): title for s, ts in enumerate(p["titlesets"], 1) for t, title in enumerate(ts["titles"], 1)}


def details(r):
    """A project's plan against its disc, part by part, and what went wrong."""
    out = [f"### {r['name']}", ""]
    plan, disc = r.get("plan"), r.get("disc")
    if plan and disc and disc.get("image") is not None:
        out.append("| part | plan | disc | disc − plan |")
        out.append("|---|---:|---:|---:|")

        def row(what, planned, real):
            out.append(f"| {what} | {n(planned)} | {n(real)} | {n(None if real is None or planned is None else real - planned)} |")

        replan = r.get("replan")
        for s, (ts, ms) in enumerate(zip(plan["TitleSets"], disc["sets"]), 1):
            measured_streams = 0
            for t, tp in enumerate(ts["Titles"], 1):
                e = r["encodes"][f"{s}-{t}"]
                rp = replan["TitleSets"][s - 1]["Titles"][t - 1] if replan else None
                if rp is None:
                    row(f"title {s}-{t} encode (streams at {n(tp['RateKbps'])} kbit/s)", e["planned"], e["bytes"])
                    continue
                # The encode stream by stream, as --encoded measured it.
                row(f"title {s}-{t} video at {n(tp['RateKbps'])} kbit/s", tp["VideoBytes"], rp["VideoBytes"])
                tracks = len(project_titles(r)[(s, t)].get("audio", []))
                row(f"title {s}-{t} audio, {tracks} track{'s' if tracks != 1 else ''}", tp["AudioBytes"], rp["AudioBytes"])
                if tp["SubtitleBytes"] or rp["SubtitleBytes"]:
                    what = f"title {s}-{t} subtitles"
                    if "subtitles" in e:
                        planned = [x.get("count", len(x.get("pictures", []))) for x in project_titles(r)[(s, t)].get("subtitles", []) if "srt" in x or "pictures" in x]
                        what += f", drawn {'+'.join(map(str, e['subtitles']['drawn'])) or 0} of {'+'.join(map(str, planned))}"
                    row(what, tp["SubtitleBytes"], rp["SubtitleBytes"])
                measured_streams += rp["VideoBytes"] + rp["AudioBytes"] + rp["SubtitleBytes"]
            real_set = ms["titleVobs"] + ms["ifo"]
            # A VOBU a GOP: 15 pictures on PAL and 18 on NTSC, 0.6 s, unless the encoder cuts one short at a scene change.
            seconds = sum(t["Seconds"] for t in ts["Titles"])
            row(f"set {s}: VOBUs (one a 0.6 s; disc: its navigation packs)", math.ceil(seconds * 5 / 3 - 1e-9), ms.get("vobus"))
            if replan:
                row(f"set {s}: structure (planned on the encodes; VOBs and IFOs less their streams)",
                    replan["TitleSets"][s - 1]["StructureBytes"], real_set - measured_streams)
            row(f"set {s}: title VOBs, IFO and BUP", ts["Bytes"], real_set)
            if ts["Menus"]:
                row(f"set {s}: menus (VTS_{s:02d}_0.VOB; plan with its IFO share)", sum(m["Bytes"] for m in ts["Menus"]), ms["menus"])
        if plan["Menus"]:
            row("disc menus (VIDEO_TS.VOB; plan with its IFO share)", sum(m["Bytes"] for m in plan["Menus"]), disc["discMenus"])
        row("VIDEO_TS.IFO and BUP", plan["VmgBytes"], disc["vmg"])
        if plan["DvdRomBytes"]:
            row("DVD-ROM files", plan["DvdRomBytes"], disc["dvdrom"])
        row("file system", plan["FileSystemBytes"], disc.get("fileSystem"))
        row("image", plan["DiscBytes"], disc["image"])
        if replan:
            row("image, planned again on the encodes", replan["DiscBytes"], disc["image"])
        out.append("")
    for m in r["misses"]:
        out.append(f"- miss: {m}")
    for m in r["notes"]:
        out.append(f"- hand-off note: {m}")
    w = r.get("warnings", {})
    if any(w.values()):
        out.append(f"- warnings (lines in each tool's standard error; logs in {r['name']}/logs): " + ", ".join(f"{t} {c}" for t, c in w.items()))
        for kind, c in r.get("warningKinds", {}).items():
            out.append(f"  - {c} × {kind}")
    out.append("")
    return "\n".join(out)


def main():
    a = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    a.add_argument("work", nargs="?", default="/tmp/disc-survey", help="work folder, one folder a project")
    a.add_argument("--planner", default=str(REPO / "build" / "planner" / "vantrel-plan"))
    a.add_argument("--jobs", type=int, default=2, choices=(1, 2), help="projects at once")
    a.add_argument("--only", nargs="+", help="these projects only (file names without .json)")
    a.add_argument("--keep", action="store_true", help="keep the media, encodes and image")
    a.add_argument("--no-replan", dest="replan", action="store_false", help="do not plan again on the encodes (a planner without --encoded)")
    args = a.parse_args()
    args.planner = str(Path(args.planner).resolve())
    for tool in (*TOOLS, "lsdvd"):
        if shutil.which(tool) is None:
            sys.exit(f"survey: {tool} is not installed")
    names = args.only or sorted(p.stem for p in (HERE / "projects").glob("*.json"))
    Path(args.work).mkdir(parents=True, exist_ok=True)
    started = datetime.datetime.now(datetime.timezone.utc)
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = list(pool.map(lambda name: survey_one(name, args), names))
    commit = run(["git", "-C", str(REPO), "rev-parse", "--short", "HEAD"], ".").stdout.strip()
    dirty = run(["git", "-C", str(REPO), "status", "--porcelain", "--untracked-files=no"], ".").stdout.strip()
    ended = datetime.datetime.now(datetime.timezone.utc)
    print(f"Survey of {len(results)} projects on commit {commit}{' (with local changes)' if dirty else ''}, "
          f"{started:%Y-%m-%d %H:%M}–{ended:%H:%M} UTC\n")
    print(table(results))
    print()
    for r in results:
        print(details(r))
    with_plan = [r for r in results if r.get("plan") and r.get("disc", {}).get("image")]
    over = [r["name"] for r in with_plan if r["plan"]["Verdict"] != "Over" and r["realVerdict"] == "Over"]
    unfull = [r["name"] for r in with_plan if r["disc"]["image"] < 0.99 * (r["plan"]["CapacityBytes"] - r["plan"]["ReserveBytes"])]
    print(f"Goal: no disc over its capacity where the plan says it fits: {'met' if not over else 'missed by ' + ', '.join(over)}; "
          f"every disc at least 99 % full: {'met' if not unfull else 'missed by ' + ', '.join(unfull)}.")
    return 0 if all(not r["misses"] for r in results) else 1


if __name__ == "__main__":
    sys.exit(main())
