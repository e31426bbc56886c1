#!/usr/bin/env python3
"""The sprite viewer over damaged pictures.

Usage: fuzz_viewer.py VEK2_BINARY WORKDIR SECONDS [SEED]

A patch WAD lays S_START, a handful of random or damaged pictures and S_END
over freedoom2.wad (its sprites replaced, so the viewer lists only these);
the viewer browses them with idle passes so that every preview is drawn.
Judged as the other drivers: status 0 or 5, no sanitizer report, no hang."""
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


def picture(rng, sprites):
    r = rng.random()
    if r < 0.3:
        data = bytearray(rng.choice(sprites))
        for _ in range(rng.randint(1, 30)):
            p = rng.randrange(len(data))
            data[p] = rng.choice([0, 255, 254, 128, rng.randrange(256)])
        if rng.random() < 0.3:
            data = data[:rng.randrange(len(data))]
        return bytes(data)
    w = rng.choice([0, 1, 2, 5, 64, 320, 1000, 32767, -1, -32768])
    h = rng.choice([0, 1, 5, 64, 200, 32767, -1])
    head = struct.pack("<4h", w, h, rng.randint(-32768, 32767), rng.randint(-32768, 32767))
    ncols = max(0, min(w, rng.choice([0, 1, 5, 64, 300])))
    body = b""
    offs = []
    base = 8 + 4 * ncols
    for c in range(ncols):
        kind = rng.random()
        if kind < 0.6:
            offs.append(base + len(body))
            col = b""
            for _ in range(rng.randint(0, 4)):
                top = rng.choice([0, 10, 100, 254, rng.randrange(255)])
                length = rng.choice([0, 1, 10, 128, 255])
                col += bytes([top, length, 0]) + bytes(rng.randrange(256) for _ in range(length)) + b"\0"
            if rng.random() < 0.8:
                col += b"\xff"
            body += col
        else:
            offs.append(rng.choice([-1, 0, 3, 7, 0x7FFFFFFF, base + len(body) + 100000, base - 1]))
    data = head + b"".join(struct.pack("<i", o) for o in offs) + body
    if rng.random() < 0.1:
        data = data[:rng.randrange(max(1, len(data)))]
    return data


def main():
    binary, workdir, seconds = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), float(sys.argv[3])
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else int(time.time())
    os.makedirs(workdir, exist_ok=True)
    master = os.path.join(workdir, "freedoom2.master")
    if not os.path.exists(master):
        shutil.copy(FREEDOOM2, master)
    kind, lumps = wadlib.read_wad(FREEDOOM2)
    names = [n for n, _ in lumps]
    i, j = names.index("S_START"), names.index("S_END")
    sprites = [b for n, b in lumps[i + 1:j]][:200]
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
        pics = [("PIC%dA0" % k, picture(r, sprites)) for k in range(r.randint(1, 6))]
        # The viewer lists the entries between the first S_START and the
        # S_END after it: the patch's markers update freedoom2's, and its
        # pictures replace the first sprites of freedoom2 by name.
        first = names[i + 1:i + 1 + len(pics)]
        pw = [(first[k], pics[k][1]) for k in range(len(pics))]
        open(os.path.join(rundir, "P.WAD"), "wb").write(wadlib.build_wad("PWAD", pw))
        keys = []
        for _ in range(r.randint(1, 20)):
            keys.append(r.choice(["idle 5", "idle 2", "key Down", "key Up", "key Home", "key PgDn", "key Tab"]))
        script = "\n".join(keys + ["key Esc"]) + "\n"
        open(os.path.join(rundir, "s.txt"), "w").write(script)
        env = dict(os.environ, VEK2_VIDEO="headless", VEK2_INPUT=os.path.join(rundir, "s.txt"),
                   ASAN_OPTIONS="detect_leaks=0", UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
        args = ["+reminder1", "-pw", "P.WAD"] + r.choice([[], ["-v", "0"], ["-bgi", "VGA"], ["-v", "5"]])
        try:
            p = subprocess.run([binary] + args, cwd=rundir, input=("V %s\nQ\n" % first[0]).encode(),
                               capture_output=True, env=env, timeout=60)
            rc, out, err = p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")
        except subprocess.TimeoutExpired:
            rc, out, err = "timeout", "", ""
        problems = []
        if rc not in (0, 5):
            problems.append("status %s" % rc)
        if "Sanitizer" in err or "runtime error" in err:
            problems.append("sanitizer")
        msg = ""
        if rc == 5:
            k = out.rfind("Program Error")
            msg = out[k:k + 60]
        statuses[(rc, msg)] = statuses.get((rc, msg), 0) + 1
        runs += 1
        if problems:
            fails += 1
            keep = os.path.join(workdir, "fail-%d" % runseed)
            shutil.rmtree(keep, ignore_errors=True)
            os.unlink(os.path.join(rundir, "DOOM2.WAD"))
            shutil.copytree(rundir, keep)
            open(os.path.join(keep, "NOTE.txt"), "w").write("%s\n%s\n%s\n%s" % (args, problems, out[-2000:], err[-5000:]))
            print("FAIL", runseed, problems, flush=True)
    print("runs %d, failing %d" % (runs, fails))
    for k, v in sorted(statuses.items(), key=lambda kv: -kv[1]):
        print("  %5d %s" % (v, k))


if __name__ == "__main__":
    main()
