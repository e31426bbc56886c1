#!/usr/bin/env python3
"""Random headless input scripts for the map editor.

Usage: fuzz_editor.py VEK2_BINARY WORKDIR SECONDS [SEED]

With FUZZ_DRAGS=1 in the environment a quarter of the events are drags
between a few fixed screen spots and vertex insertions there, followed by
answers, so that vertices land on each other and on lines: the automatic
merging and splitting of vertices and linedefs.

Each run opens a level (freedoom2's MAP01 or MAP12, a created empty level,
or a small built level in a patch WAD), plays a random script of editor keys
(undo and redo among them), mouse moves and idle passes, and is judged: exit
status 0 or 5, no sanitizer report, no hang, the main WAD untouched, every
WAD file left in the run directory consistent and readable by the program
again, every recovery file (.RCV) one level group, no temporary file left. Failing runs are
kept in WORKDIR/fail-N with a note."""
import hashlib
import os
import random
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wadlib  # noqa: E402

FREEDOOM2 = "/usr/share/games/doom/freedoom2.wad"

LETTERS = list("TVLSGHRDNPJMCOI")
KEYS = ["Tab", "Shift+Tab", "Enter", "Ins", "Shift+Ins", "Del", "Space", "Up", "Down",
        "Left", "Right", "PgUp", "PgDn", "Home", "End", "Backspace"] + \
       ["F%d" % i for i in range(1, 11)] + list("0123456789+-=_<>#")
SHIFTED = ["Shift+G", "Shift+H", "Shift+M", "Shift+Ins"]
ALTS = ["Alt+" + c for c in "FESMIOCH"] + ["Alt+Z", "Alt+Q"]
# Undo and redo, interleaved with everything else.
UNDO = ["Ctrl+Z", "Ctrl+Z", "Ctrl+Y", "Ctrl+Shift+Z"]
NAMES = ["OUT.WAD", "MYLEVEL.WAD", "DOOM2.WAD", "doom2.wad", "./DOOM2.WAD", "A", "X.Y.Z",
         "SUB/NOPE.WAD", "MAP02", "MAP12", "MAP01", "1", "12", "-1", "32767", "99999", "0",
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ.WAD", "NODOT", "..", "/", "\\X.WAD"]


DRAGS = os.environ.get("FUZZ_DRAGS") == "1"
# A few screen spots near the centre: vertices dragged or inserted at the
# same spot under an unchanged view land on the same map point.
SPOTS = [(319 + 8 * i, 239 + 8 * j) for i in range(-3, 4) for j in range(-3, 4)]


def drag_event(rng):
    out = []
    if rng.random() < 0.3:
        out.append("key " + rng.choice(["V", "V", "L", "S"]))
    if rng.random() < 0.1:
        out.append("key G")
    x1, y1 = rng.choice(SPOTS)
    x2, y2 = rng.choice(SPOTS)
    out += ["mouse %d %d 0" % (x1, y1), "idle 2"]
    if rng.random() < 0.3:
        out.append("key Ins")
    else:
        out += ["mouse %d %d 2" % (x1, y1), "idle 1", "mouse %d %d 2" % (x2, y2), "idle 1",
                "mouse %d %d 0" % (x2, y2), "idle 2"]
    out += ["key " + rng.choice(["y", "y", "y", "n"]) for _ in range(rng.randint(0, 3))]
    return "\n".join(out)


def rand_event(rng, big):
    if DRAGS and rng.random() < 0.25:
        return drag_event(rng)
    r = rng.random()
    if r < 0.02:
        return "key " + rng.choice(["Esc", "Q", "q"])
    if r < 0.35:
        return "key " + rng.choice(LETTERS + [c.lower() for c in LETTERS])
    if r < 0.60:
        return "key " + rng.choice(KEYS)
    if r < 0.65:
        return "key " + rng.choice(SHIFTED)
    if r < 0.70:
        return "key " + rng.choice(ALTS)
    if r < 0.75:
        return "type " + rng.choice(NAMES)
    if r < 0.77:
        return "key " + chr(rng.randint(33, 126))
    if r < 0.80:
        return "key " + rng.choice(UNDO)
    if r < 0.90:
        if rng.random() < 0.1:
            x, y = rng.randint(-100, 800), rng.randint(-100, 600)
        else:
            x, y = rng.randint(0, 639), rng.randint(0, 479)
        if rng.random() < 0.2:
            y = rng.randint(0, 16)
        b = rng.choice([0, 0, 0, 1, 2, 3, 4, 5, 6, 7])
        line = "mouse %d %d %d" % (x, y, b)
        if b == 1:
            # A left button held on the menu bar gives a key on every pass
            # and starves the keyboard; with Misc, Objects and Check still
            # beeping stubs nothing would ever read the script again. (Arrow
            # keys can bring the pointer there, so every press is released.)
            line += "\nmouse %d %d 0" % (rng.randint(0, 639), rng.randint(0, 479))
        return line
    if r < 0.97:
        return "idle %d" % rng.randint(1, 40 if not big else 8)
    if r < 0.985:
        return "scrolllock " + rng.choice(["on", "off"])
    return "key y" if rng.random() < 0.5 else "key n"


def make_script(rng, big):
    lines = []
    if rng.random() < 0.4:
        lines.append("nomouse")
    n = rng.randint(10, 250 if not big else 80)
    for _ in range(n):
        lines.append(rand_event(rng, big))
    # Mostly try to leave cleanly at the end.
    if rng.random() < 0.8:
        lines += ["key Esc", "key Esc", "key y", "key Q", "key Enter", "key Esc", "key y"]
    return "\n".join(lines) + "\n"


def sha(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for chunk in iter(lambda: f.read(1 << 20), b""):
            h.update(chunk)
    return h.hexdigest()


def random_options(rng):
    opts = []
    for flag in ["-e", "-sb", "-a", "-fc", "+s0", "-i", "-c"]:
        if rng.random() < 0.2:
            opts.append(flag)
    if rng.random() < 0.3:
        opts += ["-e"]
    for name, values in [("-z", ["0", "1", "3", "20", "50", "70000", "-4"]),
                         ("-v", ["0", "1", "2", "3", "4", "5", "7"]),
                         ("-bgi", ["VGA", "VESA", "vesa", "NONE"]),
                         ("-sf", ["0", "1", "2", "8", "17", "100", "-5", "32767"]),
                         ("-scrollpixels", ["-20", "0", "1", "20", "300", "32767"])]:
        if rng.random() < 0.12:
            opts += [name, rng.choice(values)]
    return opts


def scenario(rng, rundir):
    """Writes the files of one scenario; returns (args, prompt, heap range)."""
    s = rng.random()
    if s < 0.25:
        n = rng.choice([1, 12])
        return [], "E %d\nE %d\nQ\n" % (n, n), (400000, 900000) if n == 1 else (1100000, 2500000)
    if s < 0.32:
        return [], "C %d\n" % rng.choice([1, 5, 32]) * 3 + "Q\n", (350000, 600000)
    builders = [wadlib.level_empty, wadlib.level_one_line, wadlib.level_room,
                wadlib.level_overlap, wadlib.level_huge,
                lambda: wadlib.level_random(rng)]
    lumps = rng.choice(builders)()
    slot = rng.choice(["MAP01", "MAP07", "MAP32"])
    group = [(slot, b"")] + lumps
    if rng.random() < 0.5:
        # A multi-level patch WAD: another level and a lump of its own, before
        # or after the edited level, which every save must keep.
        others = [("NOTES", b"keep me")] + [("MAP05", b"")] + wadlib.level_room()
        group = group + others if rng.random() < 0.5 else others + group
        with open(os.path.join(rundir, "KEPT.txt"), "w") as f:
            f.write("NOTES MAP05\n")
    data = wadlib.build_wad("PWAD", group)
    with open(os.path.join(rundir, "MYLEVEL.WAD"), "wb") as f:
        f.write(data)
    num = int(slot[3:])
    cmd = ("E %d\n" % num) if rng.random() < 0.85 else ("C %d\n" % num)
    return ["-pw", "MYLEVEL.WAD"], cmd * 3 + "Q\n", (350000, 600000)


def run(binary, rundir, args, prompt, script, env_extra, timeout):
    with open(os.path.join(rundir, "script.txt"), "w") as f:
        f.write(script)
    tmp = os.path.join(rundir, "tmp")
    os.makedirs(tmp, exist_ok=True)
    env = dict(os.environ)
    env["TMPDIR"] = tmp
    env.update({"VEK2_VIDEO": "headless", "VEK2_INPUT": os.path.join(rundir, "script.txt"),
                "ASAN_OPTIONS": "detect_leaks=0:abort_on_error=0",
                "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1"})
    env.update(env_extra)
    try:
        p = subprocess.run([binary, "+reminder1"] + args, cwd=rundir, input=prompt.encode(),
                           capture_output=True, env=env, timeout=timeout)
        return p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")
    except subprocess.TimeoutExpired as e:
        return "timeout", (e.stdout or b"").decode("latin-1"), (e.stderr or b"").decode("latin-1")


def source_lumps(paths):
    out = set()
    for p in paths:
        kind, lumps = wadlib.read_wad(p)
        for n, b in lumps:
            if n in ("SEGS", "SSECTORS", "NODES", "BLOCKMAP") and b:
                out.add(b)
    return out


FREEDOOM_SOURCES = None
STATS = {}


def judge(binary, rundir, rc, out, err, main_ino, main_sha_fn, env_extra):
    global FREEDOOM_SOURCES
    if FREEDOOM_SOURCES is None:
        FREEDOOM_SOURCES = source_lumps([FREEDOOM2])
    problems = []
    if rc == "timeout":
        problems.append("hang")
    elif rc not in (0, 5):
        problems.append("exit status %s" % rc)
    if "Sanitizer" in err or "runtime error" in err:
        problems.append("sanitizer report")
    if rc == 5 and "Program Error" not in out + err:
        problems.append("status 5 without a message")
    tmp = os.path.join(rundir, "tmp")
    if rc != "timeout" and os.path.isdir(tmp) and os.listdir(tmp):
        problems.append("swap files left: %s" % os.listdir(tmp))
    main = os.path.join(rundir, "DOOM2.WAD")
    st = os.stat(main)
    if st.st_ino != main_ino or st.st_nlink < 2 or main_sha_fn(st):
        problems.append("main WAD changed")
    # Lumps of a multi-level patch WAD that no save may lose (F3 may replace
    # MAP05's group, never its marker or NOTES).
    if os.path.exists(os.path.join(rundir, "KEPT.txt")):
        for name in ("MYLEVEL.WAD", "MYLEVEL.BAK"):
            p = os.path.join(rundir, name)
            if os.path.exists(p):
                kind, lumps = wadlib.read_wad(p)
                if ("NOTES", b"keep me") not in lumps or "MAP05" not in [n for n, b in lumps]:
                    problems.append("%s lost lumps of other levels" % name)
    for name in os.listdir(rundir):
        if name.upper().endswith(".RCV"):
            # A recovery file: one level group, without BSP data.
            try:
                kind, lumps = wadlib.read_wad(os.path.join(rundir, name))
                if kind != b"PWAD" or len(lumps) != 11 or not lumps[0][0].startswith("MAP"):
                    problems.append("%s is no recovery file" % name)
            except Exception as e:  # noqa: BLE001
                problems.append("%s unreadable: %s" % (name, e))
        if name.startswith(".vek2save."):
            problems.append("temporary file left: %s" % name)
        if name.upper().endswith((".WAD", ".BAK")) and name != "DOOM2.WAD":
            p = os.path.join(rundir, name)
            probs = wadlib.check_wad_file(p, FREEDOOM_SOURCES)
            STATS["saved files"] = STATS.get("saved files", 0) + 1
            if probs:
                problems.append("%s inconsistent: %s" % (name, "; ".join(probs[:5])))
                continue
            # The program reads its own output again.
            kind, lumps = wadlib.read_wad(p)
            for i, (n, b) in enumerate(lumps):
                if len(n) == 5 and n.startswith("MAP") and not b and kind == b"PWAD":
                    rrc, rout, rerr = run(binary, rundir, ["-pw", name], "E %s\nQ\n" % int(n[3:]),
                                          # n declines a recovery file on offer
                                          # (else it is the next object key)
                                          "nomouse\nidle 2\nkey n\nkey Esc\n", {}, 120)
                    if rrc != 0:
                        problems.append("reading back %s %s: status %s %s" %
                                        (name, n, rrc, (rout + rerr)[-300:]))
                    break
    return problems


def main():
    binary, workdir, seconds = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), float(sys.argv[3])
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else int(time.time())
    heap = os.environ.get("FUZZ_HEAP_LIMIT")
    os.makedirs(workdir, exist_ok=True)
    master = os.path.join(workdir, "freedoom2.master")
    if not os.path.exists(master):
        shutil.copy(FREEDOOM2, master)
    master_sha = sha(master)
    master_mtime = os.stat(master).st_mtime_ns

    def main_changed(st):
        if st.st_mtime_ns != master_mtime or st.st_size != os.path.getsize(FREEDOOM2):
            return sha(master) != master_sha
        return False

    rng = random.Random(seed)
    end = time.time() + seconds
    runs = fails = 0
    statuses = {}
    while time.time() < end:
        runseed = rng.randrange(1 << 30)
        r = random.Random(runseed)
        rundir = os.path.join(workdir, "run")
        shutil.rmtree(rundir, ignore_errors=True)
        os.makedirs(rundir)
        os.link(master, os.path.join(rundir, "DOOM2.WAD"))
        args, prompt, heaps = scenario(r, rundir)
        args = random_options(r) + args
        big = heaps[0] > 1000000
        script = make_script(r, big)
        env_extra = {}
        if heap or r.random() < 0.15:
            env_extra["VEK2_HEAP_LIMIT"] = heap or str(r.randint(*heaps))
        rc, out, err = run(binary, rundir, args, prompt, script, env_extra, 120)
        msg = ""
        if rc == 5:
            i = (out + err).rfind("Program Error")
            msg = (out + err)[i:i + 90].strip().splitlines()[0] if i >= 0 else "?"
        statuses[(rc, msg)] = statuses.get((rc, msg), 0) + 1
        problems = judge(binary, rundir, rc, out, err, os.stat(os.path.join(rundir, "DOOM2.WAD")).st_ino,
                         main_changed, env_extra)
        runs += 1
        if problems:
            fails += 1
            keep = os.path.join(workdir, "fail-%d" % runseed)
            shutil.rmtree(keep, ignore_errors=True)
            os.unlink(os.path.join(rundir, "DOOM2.WAD"))
            shutil.copytree(rundir, keep)
            with open(os.path.join(keep, "NOTE.txt"), "w") as f:
                f.write("args %s\nprompt %r\nenv %s\nstatus %s\nproblems:\n%s\n--- out\n%s\n--- err\n%s\n" %
                        (args, prompt, env_extra, rc, "\n".join(problems), out[-3000:], err[-6000:]))
            print("FAIL seed %d: %s" % (runseed, "; ".join(problems))[:300], flush=True)
    print("runs %d, failing %d, %s" % (runs, fails, STATS))
    for (rc, msg), n in sorted(statuses.items(), key=lambda kv: -kv[1]):
        print("  %5d  status %s %s" % (n, rc, msg))


if __name__ == "__main__":
    main()
