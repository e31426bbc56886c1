#!/usr/bin/env python3
"""Random prompt commands over random and damaged WAD files.

Usage: fuzz_prompt.py VEK2_BINARY WORKDIR SECONDS [SEED]

A small main WAD is cut out of freedoom2.wad (palette, textures, patches,
flats, sprites, two levels); each run damages it or not, adds damaged patch
WADs, and feeds random command lines (long lines, odd bytes included) to the
prompt, with a short random input script for the editor, the viewer and the
pager. Judged: exit status 0 or 5 (5 with a message), no sanitizer report, no
hang, every input file unchanged. Failing runs are kept in WORKDIR/fail-N."""
import hashlib
import os
import random
import shutil
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wadlib  # noqa: E402

FREEDOOM2 = "/usr/share/games/doom/freedoom2.wad"


def mini_iwad_lumps():
    kind, lumps = wadlib.read_wad(FREEDOOM2)
    names = [n for n, _ in lumps]
    out = []

    def take(name):
        out.append(lumps[names.index(name)])

    for n in ["PLAYPAL", "TEXTURE1", "PNAMES"]:
        take(n)
    # A few patches that TEXTURE1 names, and some that it does not.
    pn = dict(lumps)["PNAMES"]
    count = struct.unpack_from("<i", pn)[0]
    pnames = [pn[4 + 8 * i:12 + 8 * i].split(b"\0")[0].decode("latin-1").upper() for i in range(count)]
    have = set()
    for p in pnames[:40]:
        if p in names and p not in have:
            have.add(p)
            take(p)
    out.append(("F_START", b""))
    out.append(("F1_START", b""))
    i = names.index("F_START")
    flats = [n for n in names[i + 1:i + 40] if n not in ("F1_START", "F1_END", "F2_START", "F_END")][:12]
    for f in flats + ["SLIME01"]:
        if f not in [n for n, _ in out]:
            take(f)
    out.append(("F1_END", b""))
    out.append(("F_END", b""))
    out.append(("S_START", b""))
    i = names.index("S_START")
    for n in names[i + 1:i + 30]:
        take(n)
    out.append(("S_END", b""))
    for lev in ["MAP01", "MAP02"]:
        j = names.index(lev)
        out += lumps[j:j + 11]
    return out


def mutate_bytes(rng, data):
    data = bytearray(data)
    if not data:
        return bytes(data)
    r = rng.random()
    if r < 0.3:
        return bytes(data[:rng.randrange(len(data))])
    for _ in range(rng.randint(1, 20)):
        p = rng.randrange(len(data))
        data[p] = rng.choice([0, 0xFF, 0x80, 0x7F, rng.randrange(256)])
    return bytes(data)


def garbage_lump(rng, name, data):
    """Plausible but wrong contents for a lump."""
    r = rng.random()
    if name in ("TEXTURE1", "TEXTURE2", "PNAMES") and r < 0.6:
        d = bytearray(data or b"\0" * 16)
        which = rng.randrange(4)
        if which == 0:
            d[0:4] = struct.pack("<i", rng.choice([-1, 0x7FFFFFFF, 100000, len(d)]))
        elif which == 1 and len(d) > 8:
            p = 4 + 4 * rng.randrange(max(1, min(50, (len(d) - 8) // 4)))
            d[p:p + 4] = struct.pack("<i", rng.choice([-1, len(d), len(d) - 4, 0x7FFFFFF0, 0]))
        elif which == 2:
            return mutate_bytes(rng, data)
        else:
            return data[:rng.randrange(0, 12)]
        return bytes(d)
    if r < 0.5:
        return mutate_bytes(rng, data)
    if r < 0.7:
        return bytes(rng.randrange(256) for _ in range(rng.choice([0, 1, 3, 7, 14, 30, 100, 1000])))
    if r < 0.85:
        # Picture with absurd sizes and column offsets.
        w, h = rng.choice([(0, 0), (1, 1), (320, 200), (32767, 32767), (-5, 10), (4000, 2)])
        head = struct.pack("<4h", w, h, rng.randint(-500, 500), rng.randint(-500, 500))
        cols = b"".join(struct.pack("<i", rng.choice([0, 8, 100000, -1, 12])) for _ in range(min(max(w, 0), 64)))
        return head + cols + bytes(rng.randrange(256) for _ in range(rng.randint(0, 64)))
    return data * rng.randint(2, 3)


def mutate_wad(rng, kind, lumps):
    lumps = list(lumps)
    for _ in range(rng.randint(1, 4)):
        r = rng.random()
        if r < 0.25 and lumps:
            i = rng.randrange(len(lumps))
            lumps[i] = (lumps[i][0], garbage_lump(rng, lumps[i][0], lumps[i][1]))
        elif r < 0.35 and lumps:
            i = rng.randrange(len(lumps))
            lumps[i] = (rng.choice(["MAP01", "MAP02", "E1M1", "MA", "MAPXY", "ABCDEFGH", "\xff\x01",
                                    "THINGS", "S_START", "F1_END", "", "MAP1"]), lumps[i][1])
        elif r < 0.45 and lumps:
            del lumps[rng.randrange(len(lumps))]
        elif r < 0.55 and len(lumps) > 1:
            i, j = rng.randrange(len(lumps)), rng.randrange(len(lumps))
            lumps[i], lumps[j] = lumps[j], lumps[i]
        elif r < 0.6 and lumps:
            lumps.insert(rng.randrange(len(lumps)), lumps[rng.randrange(len(lumps))])
    data = bytearray(wadlib.build_wad(kind, lumps))
    n, dofs = struct.unpack_from("<ii", data, 4)
    r = rng.random()
    if r < 0.15:
        data[4:8] = struct.pack("<i", rng.choice([-1, 0, 0x7FFFFFFF, n + 1, 1 << 20, 4096]))
    elif r < 0.25:
        data[8:12] = struct.pack("<i", rng.choice([-1, 0, 0x7FFFFFFF, len(data), dofs - 8, 12]))
    elif r < 0.5 and n > 0:
        for _ in range(rng.randint(1, 3)):
            e = dofs + 16 * rng.randrange(n)
            if rng.random() < 0.5:
                data[e:e + 4] = struct.pack("<i", rng.choice([-1, 0, 4, len(data), len(data) - 1, 0x7FFFFFFF, 12]))
            else:
                data[e + 4:e + 8] = struct.pack("<i", rng.choice([-1, 0, 1, len(data), 0x7FFFFFFF, 65536, -2147483648]))
    elif r < 0.6:
        data = bytearray(mutate_bytes(rng, bytes(data)))
    elif r < 0.65:
        data[0:4] = rng.choice([b"IWAD", b"PWAD", b"XWAD", b"pwad"])
    return bytes(data)


def level_patch(rng):
    lumps = rng.choice([wadlib.level_one_line, wadlib.level_room, wadlib.level_overlap,
                        wadlib.level_huge, wadlib.level_empty, lambda: wadlib.level_random(rng)])()
    slot = rng.choice(["MAP01", "MAP02", "MAP03", "E1M1"])
    extra = []
    if rng.random() < 0.3:
        extra = [("MYLUMP", b"hello"), ("PLAYPAL", b"\0" * 768)]
    return [(slot, b"")] + lumps + extra


LUMPS = ["PLAYPAL", "TEXTURE1", "PNAMES", "MAP01", "THINGS", "LINEDEFS", "SLIME01", "S_START", "MYLUMP",
         "NOSUCH", "A.B", "TOOLONGNAME", "", "F_START", "playpal", "\xff"]


def random_line(rng, files):
    wads = files + ["NOSUCH.WAD", "DOOM2.WAD", "doom2.wad", "./DOOM2.WAD", "P1.wad", "./p1.wad"]
    outs = ["OUT.WAD", "OUT2.WAD", "OUT.TXT", "RAW.BIN", "SUB/X.WAD", "/", ".", "..", "DOOM2.WAD",
            "P1.WAD", "./P2.WAD"]
    r = rng.random()
    if r < 0.05:
        n = rng.choice([119, 120, 121, 200, 5000, 70000])
        return "".join(rng.choice("DXMLWQ E1.") for _ in range(n))
    if r < 0.1:
        return "".join(chr(rng.choice([0, 1, 9, 13, 27, 127, 128, 200, 255, 32, 65])) for _ in range(rng.randint(0, 30)))
    cmd = rng.choice(["W", "M", "L", "D", "S", "X", "I", "R", "B", "G", "E", "C", "V", "?", "WADS", "DUMP",
                      "EXTRACT", "XTRACT", "BUIL", "", " ", "list", "m"])
    args = []
    if cmd in ("L", "list"):
        args = [rng.choice(wads)] + ([rng.choice(outs)] if rng.random() < 0.4 else [])
    elif cmd in ("M", "m"):
        args = [rng.choice(outs)] if rng.random() < 0.4 else []
    elif cmd in ("D", "DUMP"):
        args = [rng.choice(LUMPS)] + ([rng.choice(outs)] if rng.random() < 0.4 else [])
    elif cmd in ("S", "X", "XTRACT", "EXTRACT"):
        args = [rng.choice(LUMPS), rng.choice(outs + wads)]
    elif cmd == "I":
        args = [rng.choice(["RAW.BIN", "NOSUCH.BIN", "DOOM2.WAD", "P1.WAD", "/", "EMPTY.BIN"]), rng.choice(LUMPS)]
    elif cmd == "R":
        args = [rng.choice(wads)]
    elif cmd in ("B", "G"):
        args = [rng.choice(outs + wads)]
    elif cmd in ("E", "C"):
        args = [rng.choice(["1", "2", "3", "01", "0", "-1", "99", "32", "33", "65537", "abc", "1x"])] if rng.random() < 0.9 else []
    elif cmd == "V":
        args = [rng.choice(["", "POSS", "TROO", "ZZZZ", "A", "PLAYA1", "PLAY"])] if rng.random() < 0.7 else []
    while args and rng.random() < 0.1:
        args.append("EXTRA")
    return " ".join([cmd] + [a for a in args if a])


def random_script(rng):
    keys = ["Esc", "Enter", "Up", "Down", "PgUp", "PgDn", "Home", "End", "Tab", "Backspace", "y", "n", "q", "s",
            "Q", "S", "Space", "Ins", "Del", "F2", "T", "L", "V", "a", "Left", "Right"]
    lines = []
    if rng.random() < 0.5:
        lines.append("nomouse")
    for _ in range(rng.randint(0, 60)):
        r = rng.random()
        if r < 0.7:
            lines.append("key " + rng.choice(keys))
        elif r < 0.85:
            lines.append("idle %d" % rng.randint(1, 30))
        elif r < 0.95:
            lines.append("type " + rng.choice(["TROO", "POSS", "STARTAN3", "A", "ZZ", "MAP01", "OUT.WAD"]))
        else:
            lines.append("mouse %d %d 0" % (rng.randint(0, 639), rng.randint(0, 479)))
    lines += ["key Esc"] * 4 + ["key y", "key Esc", "key Esc"]
    return "\n".join(lines) + "\n"


def sha(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def main():
    binary, workdir, seconds = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), float(sys.argv[3])
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else int(time.time())
    os.makedirs(workdir, exist_ok=True)
    base = mini_iwad_lumps()
    rng = random.Random(seed)
    end = time.time() + seconds
    runs = fails = 0
    statuses = {}
    while time.time() < end:
        runseed = rng.randrange(1 << 30)
        r = random.Random(runseed)
        rundir = os.path.join(workdir, "run")
        shutil.rmtree(rundir, ignore_errors=True)
        os.makedirs(os.path.join(rundir, "tmp"))
        main_lumps = base
        if r.random() < 0.35:
            data = mutate_wad(r, "IWAD", main_lumps)
        else:
            data = wadlib.build_wad("IWAD", main_lumps)
        open(os.path.join(rundir, "DOOM2.WAD"), "wb").write(data)
        files = []
        args = ["+reminder1"]
        for k in range(r.choice([0, 1, 1, 2, 3])):
            name = "P%d.WAD" % (k + 1)
            lumps = level_patch(r) if r.random() < 0.7 else [(n, b) for n, b in base if r.random() < 0.2]
            data = mutate_wad(r, "PWAD", lumps) if r.random() < 0.6 else wadlib.build_wad("PWAD", lumps)
            open(os.path.join(rundir, name), "wb").write(data)
            files.append(name)
            if r.random() < 0.6:
                args += ["-pw", name]
        open(os.path.join(rundir, "RAW.BIN"), "wb").write(bytes(r.randrange(256) for _ in range(r.randint(0, 3000))))
        open(os.path.join(rundir, "EMPTY.BIN"), "wb").write(b"")
        inputs = {n: sha(os.path.join(rundir, n)) for n in os.listdir(rundir) if os.path.isfile(os.path.join(rundir, n))}
        lines = ["W"] + [random_line(r, files) for _ in range(r.randint(1, 15))]
        if r.random() < 0.7:
            lines.append("Q")
        stdin = ("\n".join(lines) + ("\n" if r.random() < 0.9 else "")).encode("latin-1")
        script = random_script(r)
        open(os.path.join(rundir, "script.txt"), "w").write(script)
        env = dict(os.environ)
        env.update({"VEK2_VIDEO": "headless", "VEK2_INPUT": os.path.join(rundir, "script.txt"),
                    "TMPDIR": os.path.join(rundir, "tmp"),
                    "ASAN_OPTIONS": "detect_leaks=0:abort_on_error=0",
                    "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1"})
        if r.random() < 0.1:
            env["VEK2_HEAP_LIMIT"] = str(r.choice([50000, 200000, 400000, 1000000]))
        try:
            p = subprocess.run([binary] + args, cwd=rundir, input=stdin, capture_output=True, env=env, timeout=60)
            rc, out, err = p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")
        except subprocess.TimeoutExpired as e:
            rc, out, err = "timeout", (e.stdout or b"").decode("latin-1"), (e.stderr or b"").decode("latin-1")
        problems = []
        if rc == "timeout":
            problems.append("hang")
        elif rc not in (0, 5):
            problems.append("exit status %s" % rc)
        if "Sanitizer" in err or "runtime error" in err:
            problems.append("sanitizer report")
        if rc == 5 and "Program Error" not in out:
            problems.append("status 5 without a message")
        # The files open after start-up, as the first W lists them. Those
        # must stay as they were, unless a save moved one aside as its
        # backup, or an R command may have closed it.
        opened = set()
        if "PWAD  (Patch" in out or "IWAD  (Main" in out:
            first = out[out.find("IWAD  (Main") - 22:]
            for ln in first.split("[? for help]")[0].splitlines():
                if "WAD  (" in ln:
                    opened.add(ln.split()[0])
        any_read = any(l.split()[:1] in (["R"], ["r"]) for l in lines)
        for n, h in inputs.items():
            p = os.path.join(rundir, n)
            if n != "DOOM2.WAD" and (n not in opened or any_read):
                continue
            if not os.path.exists(p) or sha(p) != h:
                bak = os.path.join(rundir, n[:-4] + ".BAK")
                if n != "DOOM2.WAD" and os.path.exists(bak) and sha(bak) == h:
                    continue
                problems.append("input %s changed" % n)
        if rc != "timeout" and os.listdir(os.path.join(rundir, "tmp")):
            problems.append("swap files left")
        msg = ""
        if rc == 5:
            i = out.rfind("Program Error")
            msg = out[i:i + 80].splitlines()[0] if i >= 0 else "?"
            for w in ["\"", "#", "(", "P1.WAD", "P2.WAD", "P3.WAD", "./P1"]:
                if w in msg:
                    msg = msg[:msg.index(w)]
        statuses[(rc, msg)] = statuses.get((rc, msg), 0) + 1
        runs += 1
        if problems:
            fails += 1
            keep = os.path.join(workdir, "fail-%d" % runseed)
            shutil.rmtree(keep, ignore_errors=True)
            shutil.copytree(rundir, keep)
            open(os.path.join(keep, "stdin.txt"), "wb").write(stdin)
            with open(os.path.join(keep, "NOTE.txt"), "w") as f:
                f.write("args %s\nenv heap %s\nstatus %s\nproblems:\n%s\n--- out\n%s\n--- err\n%s\n" %
                        (args, env.get("VEK2_HEAP_LIMIT"), rc, "\n".join(problems), out[-3000:], err[-6000:]))
            print("FAIL seed %d: %s" % (runseed, "; ".join(problems)), flush=True)
    print("runs %d, failing %d" % (runs, fails))
    for (rc, msg), n in sorted(statuses.items(), key=lambda kv: -kv[1]):
        print("  %5d  status %s %s" % (n, rc, msg))


if __name__ == "__main__":
    main()
