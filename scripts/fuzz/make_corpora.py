#!/usr/bin/env python3
"""Seed corpora of the libFuzzer targets (fuzz/fuzz_*.cpp), cut out of the
Freedoom WADs and re-wrapped: small levels, pictures, flats, palettes and
texture lists, plus configuration files and input scripts.

Usage: make_corpora.py OUTDIR [WAD...]
Writes OUTDIR/<target>/<seed> for each target; the WADs default to Debian's
freedoom2.wad, freedoom1.wad and freedm.wad (those present). Seeds already
there are kept, so that a corpus grown by a campaign is never lost."""
import hashlib
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wadlib import LEVEL_LUMPS, build_wad, read_wad  # noqa: E402

DEFAULT_WADS = ["/usr/share/games/doom/freedoom2.wad",
                "/usr/share/games/doom/freedoom1.wad",
                "/usr/share/games/doom/freedm.wad"]
MAX_SEED = 60000  # below the campaign's -max_len


def is_marker(name):
    return (len(name) == 5 and name.startswith("MAP") and name[3:].isdigit()) or \
        (len(name) == 4 and name[0] == "E" and name[2] == "M" and name[1].isdigit() and name[3].isdigit())


def levels(lumps):
    """(marker, {lump: bytes}) for every level group of the WAD."""
    out = []
    for i, (name, _) in enumerate(lumps):
        if is_marker(name):
            group = {}
            for n, body in lumps[i + 1:i + 11]:
                if n in LEVEL_LUMPS:
                    group[n] = body
            out.append((name, group))
    return out


def records(body, size):
    return [body[i:i + size] for i in range(0, len(body) - size + 1, size)]


def cut_level(group, max_lines, bsp=False):
    """The first max_lines linedefs of the level with the vertices, sidedefs
    and sectors they use, renumbered densely; a few things; BSP lumps kept
    only when asked (they then no longer match, as in a damaged file)."""
    lines = records(group.get("LINEDEFS", b""), 14)[:max_lines]
    verts = records(group.get("VERTEXES", b""), 4)
    sides = records(group.get("SIDEDEFS", b""), 30)
    secs = records(group.get("SECTORS", b""), 26)
    vmap, smap, secmap = {}, {}, {}
    out_lines, out_verts, out_sides, out_secs = [], [], [], []
    for l in lines:
        v1, v2, flags, typ, tag, s1, s2 = struct.unpack("<hhhhhhh", l)
        if not (0 <= v1 < len(verts) and 0 <= v2 < len(verts)):
            continue
        for v in (v1, v2):
            if v not in vmap:
                vmap[v] = len(out_verts)
                out_verts.append(verts[v])
        new_sides = []
        for s in (s1, s2):
            if 0 <= s < len(sides):
                if s not in smap:
                    side = sides[s]
                    sec = struct.unpack_from("<h", side, 28)[0]
                    if not 0 <= sec < len(secs):
                        sec = 0 if secs else -1
                    if sec >= 0 and sec not in secmap:
                        secmap[sec] = len(out_secs)
                        out_secs.append(secs[sec])
                    smap[s] = len(out_sides)
                    out_sides.append(side[:28] + struct.pack("<h", secmap.get(sec, 0)))
                new_sides.append(smap[s])
            else:
                new_sides.append(-1)
        out_lines.append(struct.pack("<hhhhhhh", vmap[v1], vmap[v2], flags, typ, tag, *new_sides))
    things = group.get("THINGS", b"")[:10 * 12]
    body = {"THINGS": things, "LINEDEFS": b"".join(out_lines), "SIDEDEFS": b"".join(out_sides),
            "VERTEXES": b"".join(out_verts), "SECTORS": b"".join(out_secs)}
    result = []
    for n in LEVEL_LUMPS:
        if n in body:
            result.append((n, body[n]))
        elif bsp:
            result.append((n, group.get(n, b"")[:2048]))
        else:
            result.append((n, b""))
    return result


def lump(lumps, name):
    for n, body in lumps:
        if n == name:
            return body
    return None


def between(lumps, start, end):
    out, inside = [], False
    for n, body in lumps:
        if n == start:
            inside = True
        elif n == end:
            inside = False
        elif inside and body:
            out.append((n, body))
    return out


def texture_subset(lumps, count, max_bytes):
    """TEXTURE1 holding its first textures whose patches are small, PNAMES
    holding just those patches, and the patches: a composable set."""
    tex1, pnames = lump(lumps, "TEXTURE1"), lump(lumps, "PNAMES")
    if not tex1 or not pnames:
        return []
    names = [pnames[4 + 8 * i:12 + 8 * i].split(b"\0")[0].decode("latin-1").upper()
             for i in range(struct.unpack_from("<i", pnames)[0])]
    by_name = {n.upper(): b for n, b in lumps}
    chosen, patch_index, patches, total = [], {}, [], 0
    for i in range(struct.unpack_from("<i", tex1)[0]):
        off = struct.unpack_from("<i", tex1, 4 + 4 * i)[0]
        npatch = struct.unpack_from("<h", tex1, off + 20)[0]
        recs = [tex1[off + 22 + 10 * k: off + 32 + 10 * k] for k in range(npatch)]
        pnums = [struct.unpack_from("<h", r, 4)[0] for r in recs]
        need = [names[p] for p in pnums if 0 <= p < len(names)]
        if not need or any(n not in by_name for n in need):
            continue
        extra = sum(len(by_name[n]) for n in set(need) if n not in patch_index)
        if total + extra > max_bytes:
            continue
        for n in need:
            if n not in patch_index:
                patch_index[n] = len(patches)
                patches.append(n)
                total += len(by_name[n])
        new_recs = [r[:4] + struct.pack("<h", patch_index[names[p]]) + r[6:] for r, p in zip(recs, pnums)]
        chosen.append(tex1[off:off + 22] + b"".join(new_recs))
        if len(chosen) == count:
            break
    if not chosen:
        return []
    offsets, data = [], b""
    base = 4 + 4 * len(chosen)
    for t in chosen:
        offsets.append(base + len(data))
        data += t
    new_tex1 = struct.pack("<i", len(chosen)) + b"".join(struct.pack("<i", o) for o in offsets) + data
    new_pnames = struct.pack("<i", len(patches)) + b"".join(
        n.encode("latin-1")[:8].ljust(8, b"\0") for n in patches)
    return [("TEXTURE1", new_tex1), ("PNAMES", new_pnames)] + [(n, by_name[n]) for n in patches]


class Corpus:
    def __init__(self, root, target):
        self.dir = os.path.join(root, target)
        os.makedirs(self.dir, exist_ok=True)
        self.count = 0

    def add(self, data):
        if len(data) > MAX_SEED:
            return
        path = os.path.join(self.dir, "seed-" + hashlib.sha1(data).hexdigest()[:16])
        if not os.path.exists(path):
            with open(path, "wb") as f:
                f.write(data)
        self.count += 1


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    wads = sys.argv[2:] or [w for w in DEFAULT_WADS if os.path.exists(w)]
    c = {t: Corpus(root, t) for t in ("fuzz_wad", "fuzz_level", "fuzz_nodes", "fuzz_pictures",
                                      "fuzz_config", "fuzz_script")}
    slime = [("SLIME01", b"")]
    empty_map01 = [("MAP01", b"")] + [(n, b"") for n in LEVEL_LUMPS]
    for path in wads:
        kind, lumps = read_wad(path)
        lvls = levels(lumps)
        flats = between(lumps, "F_START", "F_END")[:3]
        sprites = [(n, b) for n, b in between(lumps, "S_START", "S_END") if len(b) < 3000][:6]
        playpal = lump(lumps, "PLAYPAL") or b""
        textures = texture_subset(lumps, 4, 30000)
        for k, (marker, group) in enumerate(lvls):
            small = cut_level(group, 40 + 15 * (k % 8))
            c["fuzz_level"].add(build_wad("IWAD", slime + [("MAP01", b"")] + small + textures[:2]
                                          + [("F_START", b"")] + [(n, b"") for n, _ in flats] + [("F_END", b"")]))
            c["fuzz_nodes"].add(build_wad("IWAD", slime + [("MAP01", b"")] + small))
            if k % 4 == 0:
                c["fuzz_nodes"].add(build_wad("IWAD", slime + [("MAP01", b"")] + cut_level(group, 300)))
                c["fuzz_level"].add(build_wad("IWAD", slime + [("MAP01", b"")] + cut_level(group, 200, bsp=True)))
            if k % 3 == 0:
                main_wad = build_wad("IWAD", slime + [("PLAYPAL", playpal[:768])] + empty_map01)
                patch = [("MAP01", b"")] + cut_level(group, 30, bsp=True) + [("NEWLUMP", b"abc"), ("PLAYPAL", b"\0" * 768)]
                c["fuzz_wad"].add(main_wad + b"VEK2PATCH" + build_wad("PWAD", patch))
                c["fuzz_wad"].add(main_wad + b"VEK2PATCH" + build_wad("PWAD", [(marker, b"")] + cut_level(group, 10)))
        for i in range(3):
            pics = sprites[i * 2:i * 2 + 2]
            fl = flats[i:i + 1]
            c["fuzz_pictures"].add(build_wad("IWAD", slime + [("PLAYPAL", playpal)] + pics
                                             + [("F_START", b"")] + fl + [("F_END", b"")] + textures))
    # Configuration files and command lines: text, NUL, arguments split by NULs.
    configs = [
        b"# VEK 2 settings\ndebug = no\nexpert = yes\nzoom = 4\nmain = DOOM2.WAD\n",
        b"file = A.WAD B.WAD  C.WAD\npwad = D.WAD\nwalltexture = STARTAN3\nfloorheight = -16\n",
        b"infobar=on\nsplitfactor=12\nscrollpixels=20\nceilheight = 128\nselect0 = false\nreminder1 = 0\n",
        b"color2 = TRUE\naddselbox = Off\nquiet = 1\nbgi = VGA256\nvideo = 3\n",
    ]
    args = [b"", b"-d\0+e\0-w\0MAIN.WAD", b"-file\0A.WAD\0B.WAD\0-pw\0C.WAD", b"-z\0-5\0-sf\0099999\0+i",
            b"-config\0X.INI\0-bgi\0VESA\0-v\02", b"-fakecursor\0-swapbuttons\0+qq"]
    for i, cfg in enumerate(configs):
        for a in args[i % 2::2]:
            c["fuzz_config"].add(cfg + b"\0" + a)
    scripts = [
        b"key F1\nidle 3\nkey Esc\n",
        b"# a comment\nmouse 320 240 1\nmouse 10 10\nkey Shift+Tab\ntype E 12\nkey Enter\n",
        b"scrolllock on\nkey Ctrl+Alt+Del\nscrolllock off\nnomouse\nkey Alt+x\n",
        b"type hello world\r\nidle 0\nkey Down\nkey PgUp\nkey F10\nkey Ins\nkey KP+\n",
    ]
    for s in scripts:
        c["fuzz_script"].add(s)
    for t, corpus in sorted(c.items()):
        print("%-14s %4d seeds in %s" % (t, corpus.count, corpus.dir))


if __name__ == "__main__":
    main()
