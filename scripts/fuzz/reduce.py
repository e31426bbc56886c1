#!/usr/bin/env python3
"""Shrinks the script of a failing fuzz run kept by fuzz_editor.py.

Usage: reduce.py VEK2_BINARY FAILDIR 'substring of the problem'

Removes lines of FAILDIR/script.txt while the run still shows a problem
containing the substring; writes FAILDIR/reduced.txt."""
import ast
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fuzz_editor  # noqa: E402


def main():
    binary, faildir, want = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    note = open(os.path.join(faildir, "NOTE.txt")).read().splitlines()
    args = ast.literal_eval(note[0][5:])
    prompt = ast.literal_eval(note[1][7:])
    env = ast.literal_eval(note[2][4:])
    lines = open(os.path.join(faildir, "script.txt")).read().splitlines()
    work = faildir + ".reduce"
    master = os.path.join(os.path.dirname(os.path.abspath(faildir)), "freedoom2.master")

    def fails(cand):
        shutil.rmtree(work, ignore_errors=True)
        shutil.copytree(faildir, work, ignore=shutil.ignore_patterns("*.BAK", "MAP*.WAD", "OUT.WAD", "*.png"))
        for n in os.listdir(work):
            if n not in ("MYLEVEL.WAD",) and n.upper().endswith((".WAD", ".BAK")):
                os.unlink(os.path.join(work, n))
        os.link(master, os.path.join(work, "DOOM2.WAD"))
        rc, out, err = fuzz_editor.run(binary, work, args, prompt, "\n".join(cand) + "\n", env, 60)
        probs = fuzz_editor.judge(binary, work, rc, out, err, os.stat(os.path.join(work, "DOOM2.WAD")).st_ino,
                                  lambda st: False, {})
        return any(want in p for p in probs)

    # The original MYLEVEL.WAD may have been replaced by a save: take the backup chain's oldest.
    assert fails(lines), "does not fail"
    n = 2
    while len(lines) >= 2:
        chunk = max(1, len(lines) // n)
        removed = False
        for i in range(0, len(lines), chunk):
            cand = lines[:i] + lines[i + chunk:]
            if cand and fails(cand):
                lines = cand
                n = max(n - 1, 2)
                removed = True
                break
        if not removed:
            if chunk == 1:
                break
            n = min(len(lines), n * 2)
    open(os.path.join(faildir, "reduced.txt"), "w").write("\n".join(lines) + "\n")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
