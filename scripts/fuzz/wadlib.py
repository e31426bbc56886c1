"""Small WAD toolkit for the fuzz drivers: building WAD files and levels,
reading them back, and checking a saved level group for consistency."""
import os
import random
import struct

LEVEL_LUMPS = ["THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
               "SSECTORS", "NODES", "SECTORS", "REJECT", "BLOCKMAP"]


def name8(s):
    b = s.encode("latin-1")[:8]
    return b + b"\0" * (8 - len(b))


def build_wad(kind, lumps):
    """lumps: list of (name, bytes)."""
    data = b""
    dirents = []
    off = 12
    for name, body in lumps:
        dirents.append((off, len(body), name))
        data += body
        off += len(body)
    directory = b"".join(struct.pack("<ii", o, s) + name8(n) for o, s, n in dirents)
    return kind.encode() + struct.pack("<ii", len(lumps), 12 + len(data)) + data + directory


def read_wad(path_or_bytes):
    raw = path_or_bytes if isinstance(path_or_bytes, bytes) else open(path_or_bytes, "rb").read()
    kind = raw[:4]
    n, dofs = struct.unpack_from("<ii", raw, 4)
    lumps = []
    for i in range(n):
        o, s = struct.unpack_from("<ii", raw, dofs + 16 * i)
        name = raw[dofs + 16 * i + 8: dofs + 16 * i + 16].split(b"\0")[0].decode("latin-1")
        lumps.append((name, raw[o:o + s]))
    return kind, lumps


def level_lumps(things, vertexes, linedefs, sidedefs, sectors):
    """things: (x,y,angle,type,flags); vertexes: (x,y); linedefs:
    (v1,v2,flags,type,tag,s1,s2); sidedefs: (xoff,yoff,up,low,mid,sector);
    sectors: (floor,ceil,ftex,ctex,light,type,tag)."""
    t = b"".join(struct.pack("<5h", *th) for th in things)
    v = b"".join(struct.pack("<2h", *vx) for vx in vertexes)
    l = b"".join(struct.pack("<7h", *ld) for ld in linedefs)
    s = b"".join(struct.pack("<2h", sd[0], sd[1]) + name8(sd[2]) + name8(sd[3]) + name8(sd[4])
                 + struct.pack("<h", sd[5]) for sd in sidedefs)
    c = b"".join(struct.pack("<2h", sc[0], sc[1]) + name8(sc[2]) + name8(sc[3])
                 + struct.pack("<3h", sc[4], sc[5], sc[6]) for sc in sectors)
    return [("THINGS", t), ("LINEDEFS", l), ("SIDEDEFS", s), ("VERTEXES", v), ("SEGS", b""),
            ("SSECTORS", b""), ("NODES", b""), ("SECTORS", c), ("REJECT", b""), ("BLOCKMAP", b"")]


def side(sector, tex="STARTAN3"):
    return (0, 0, "-", "-", tex, sector)


def sector(floor=0, ceil=128):
    return (floor, ceil, "FLOOR4_8", "CEIL3_5", 160, 0, 0)


def room(x0, y0, x1, y1, sec, vbase, sbase):
    vs = [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]
    ls = [(vbase + i, vbase + (i + 1) % 4, 1, 0, 0, sbase + i, -1) for i in range(4)]
    ss = [side(sec) for _ in range(4)]
    return vs, ls, ss


PLAYER1 = (0, 0, 90, 1, 7)


def level_empty():
    return level_lumps([], [], [], [], [])


def level_one_line():
    return level_lumps([PLAYER1], [(0, 0), (128, 0)], [(0, 1, 1, 0, 0, 0, -1)], [side(0)], [sector()])


def level_room():
    vs, ls, ss = room(-256, -256, 256, 256, 0, 0, 0)
    return level_lumps([(0, 0, 90, 1, 7), (64, 0, 0, 2, 7), (-64, 0, 0, 11, 7)], vs, ls, ss, [sector()])


def level_overlap():
    """Two rooms overlapping, a collinear overlapping line, a zero-length
    line, a line with no sides, two vertices at one place."""
    vs1, ls1, ss1 = room(0, 0, 512, 512, 0, 0, 0)
    vs2, ls2, ss2 = room(256, 256, 768, 768, 1, 4, 4)
    vs = vs1 + vs2 + [(0, 100), (0, 400), (300, 300), (300, 300)]
    ls = ls1 + ls2 + [(8, 9, 1, 0, 0, 8, -1), (10, 11, 1, 0, 0, 9, -1), (10, 10, 0, 0, 0, -1, -1),
                      (2, 6, 0, 0, 0, -1, -1)]
    ss = ss1 + ss2 + [side(0), side(1)]
    return level_lumps([(100, 100, 0, 1, 7)], vs, ls, ss, [sector(), sector(16, 200)])


def level_huge():
    big = 32767
    vs, ls, ss = room(-big, -big, big, big, 0, 0, 0)
    vs2, ls2, ss2 = room(-32000, 32000, -31000, 32767, 0, 4, 4)
    return level_lumps([(-32767, -32767, 0, 1, 7), (32767, 32767, 0, 2, 7)],
                       vs + vs2, ls + ls2, ss + ss2, [sector()])


def level_random(rng, nv=None, nl=None):
    nv = nv or rng.randint(2, 60)
    nl = nl or rng.randint(1, 80)
    span = rng.choice([64, 1024, 8192, 32767])
    vs = [(rng.randint(-span, span), rng.randint(-span, span)) for _ in range(nv)]
    nsec = rng.randint(1, 5)
    secs = [sector(rng.randint(-64, 64), rng.randint(64, 256)) for _ in range(nsec)]
    ss = []
    ls = []
    for _ in range(nl):
        a = rng.randrange(nv)
        b = a if rng.random() < 0.05 else rng.randrange(nv)
        s1 = s2 = -1
        r = rng.random()
        if r < 0.85:
            ss.append(side(rng.randrange(nsec)))
            s1 = len(ss) - 1
        if r < 0.35:
            ss.append(side(rng.randrange(nsec)))
            s2 = len(ss) - 1
        ls.append((a, b, 1 if s2 < 0 else 4, 0, 0, s1, s2))
    th = [(rng.randint(-span, span), rng.randint(-span, span), 0, rng.choice([1, 2, 3, 4, 11, 2001, 3004]), 7)
          for _ in range(rng.randint(0, 10))]
    return level_lumps(th, vs, ls, ss, secs)


def check_level_group(lumps, i, sources=frozenset()):
    """Returns a list of problems with the level group whose marker is lumps[i].
    BSP lumps byte-identical to one of the sources (a declined rebuild copies
    the old ones, which then need not fit) are not checked."""
    probs = []
    group = lumps[i + 1:i + 11]
    names = [n for n, _ in group]
    if names != LEVEL_LUMPS:
        return ["level %s: lumps %s" % (lumps[i][0], names)]
    d = {n: b for n, b in group}
    sizes = {"THINGS": 10, "LINEDEFS": 14, "SIDEDEFS": 30, "VERTEXES": 4, "SEGS": 12,
             "SSECTORS": 4, "NODES": 28, "SECTORS": 26}
    for n, sz in sizes.items():
        if len(d[n]) % sz:
            probs.append("%s size %d not a multiple of %d" % (n, len(d[n]), sz))
    nv = len(d["VERTEXES"]) // 4
    nl = len(d["LINEDEFS"]) // 14
    ns = len(d["SIDEDEFS"]) // 30
    nsec = len(d["SECTORS"]) // 26
    for k in range(nl):
        v1, v2, fl, ty, tag, s1, s2 = struct.unpack_from("<7h", d["LINEDEFS"], 14 * k)
        if not (0 <= v1 < nv and 0 <= v2 < nv):
            probs.append("linedef %d vertices %d %d of %d" % (k, v1, v2, nv))
        for s in (s1, s2):
            if not (s == -1 or 0 <= s < ns):
                probs.append("linedef %d side %d of %d" % (k, s, ns))
    for k in range(ns):
        (sec,) = struct.unpack_from("<h", d["SIDEDEFS"], 30 * k + 28)
        if not 0 <= sec < nsec:
            probs.append("sidedef %d sector %d of %d" % (k, sec, nsec))
    copied = {n for n in ("SEGS", "SSECTORS", "NODES", "BLOCKMAP") if d[n] and d[n] in sources}
    if copied:
        return probs
    nseg = len(d["SEGS"]) // 12
    nss = len(d["SSECTORS"]) // 4
    nn = len(d["NODES"]) // 28
    for k in range(nseg):
        v1, v2, ang, ld, sd, off = struct.unpack_from("<6h", d["SEGS"], 12 * k)
        if not (0 <= v1 < nv and 0 <= v2 < nv and 0 <= ld < nl and sd in (0, 1)):
            probs.append("seg %d: %d %d ld %d side %d" % (k, v1, v2, ld, sd))
            continue
        v = struct.unpack_from("<7h", d["LINEDEFS"], 14 * ld)
        if v[5 + sd] == -1:
            probs.append("seg %d on missing side %d of linedef %d" % (k, sd, ld))
    covered = 0
    for k in range(nss):
        cnt, first = struct.unpack_from("<2H", d["SSECTORS"], 4 * k)
        if first != covered:
            probs.append("ssector %d starts at %d, expected %d" % (k, first, covered))
        covered = first + cnt
        if cnt == 0 and nseg:
            probs.append("ssector %d empty" % k)
    if nss and covered != nseg:
        probs.append("ssectors cover %d of %d segs" % (covered, nseg))
    if nss > 1 and nn != nss - 1:
        probs.append("%d nodes for %d ssectors" % (nn, nss))
    for k in range(nn):
        vals = struct.unpack_from("<12h2H", d["NODES"], 28 * k)
        for ch in vals[12:]:
            if ch & 0x8000:
                if (ch & 0x7FFF) >= nss:
                    probs.append("node %d child ssector %d of %d" % (k, ch & 0x7FFF, nss))
            elif ch >= k:
                probs.append("node %d child node %d" % (k, ch))
    bm = d["BLOCKMAP"]
    if len(bm) >= 8:
        ox, oy, cols, rows = struct.unpack_from("<2h2H", bm, 0)
        nblk = cols * rows
        if len(bm) < 8 + 2 * nblk:
            probs.append("blockmap too short for %dx%d" % (cols, rows))
        else:
            words = len(bm) // 2
            for b in range(nblk):
                (p,) = struct.unpack_from("<H", bm, 8 + 2 * b)
                if p >= words:
                    probs.append("blockmap list %d points at %d of %d words" % (b, p, words))
                    break
                # each list: 0, lines..., -1
                q = p
                ok = False
                while q < words:
                    (w,) = struct.unpack_from("<h", bm, 2 * q)
                    if w == -1:
                        ok = True
                        break
                    if q > p and not 0 <= w < nl:
                        probs.append("blockmap list %d holds line %d" % (b, w))
                        break
                    q += 1
                if not ok:
                    probs.append("blockmap list %d not ended" % b)
                    break
    elif len(bm):
        probs.append("blockmap of %d bytes" % len(bm))
    return probs


def check_wad_file(path, sources=frozenset()):
    try:
        kind, lumps = read_wad(path)
    except Exception as e:  # noqa
        return ["unreadable: %s" % e]
    probs = []
    for i, (n, b) in enumerate(lumps):
        if len(n) == 5 and n.startswith("MAP") and not b:
            probs += check_level_group(lumps, i, sources)
    return probs
