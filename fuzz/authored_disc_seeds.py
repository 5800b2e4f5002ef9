#!/usr/bin/env python3
"""Seeds of fuzz_authored_disc from real authored discs.

Authors two small discs with ffmpeg, dvdauthor and genisoimage (one PAL title;
NTSC with two title sets, the second of two titles) and writes each as an
image and as a VIDEO_TS folder in the target's input form (see
fuzz/authored_disc_fuzz.cpp): only the sectors the reader looks at (the
volume descriptor, the directories and the IFO files), without their
trailing zeros, and the other files by their size alone.

    fuzz/authored_disc_seeds.py fuzz/corpus/authored_disc
"""

import os
import struct
import subprocess
import sys
import tempfile

SECTOR = 2048


def run(args, cwd, env=None):
    subprocess.run(args, cwd=cwd, check=True, env=dict(os.environ, **(env or {})),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def author(work, name, pal, xml):
    rate = "25" if pal else "30000/1001"
    size = "720x576" if pal else "720x480"
    run(["ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i",
         f"color=black:size={size}:rate={rate}:duration=1", "-f", "lavfi", "-i",
         "anullsrc=r=48000:cl=mono", "-t", "1", "-target", "pal-dvd" if pal else "ntsc-dvd",
         "-b:v", "200k", "-maxrate", "400k", "-b:a", "64k", "-ac", "1", "clip.mpg"], work)
    with open(os.path.join(work, name + ".xml"), "w") as f:
        f.write(xml.replace("DEST", name))
    run(["dvdauthor", "-x", name + ".xml"], work, {"VIDEO_FORMAT": "PAL" if pal else "NTSC"})
    run(["genisoimage", "-quiet", "-dvd-video", "-o", name + ".iso", name], work)


def trimmed(data):
    return data.rstrip(b"\0")


def image_seed(path):
    image = open(path, "rb").read()

    def records(extent, size):
        out = b""
        for s in range(extent, extent + (size + SECTOR - 1) // SECTOR):
            chunk = trimmed(image[s * SECTOR:(s + 1) * SECTOR])
            if chunk:
                out += struct.pack("<IH", s, len(chunk)) + chunk
        return out

    def directory(extent, size):
        d = image[extent * SECTOR:extent * SECTOR + size]
        at = 0
        while at < len(d):
            length = d[at]
            if length == 0:
                at = (at // SECTOR + 1) * SECTOR
                continue
            ext, sz = struct.unpack_from("<I", d, at + 2)[0], struct.unpack_from("<I", d, at + 10)[0]
            name = d[at + 33:at + 33 + d[at + 32]].split(b";")[0]
            yield name, ext, sz, bool(d[at + 25] & 2)
            at += length

    pvd = image[16 * SECTOR:17 * SECTOR]
    root = struct.unpack_from("<I", pvd, 158)[0], struct.unpack_from("<I", pvd, 166)[0]
    out = b"\0" + struct.pack("<I", len(image) // SECTOR) + records(16, SECTOR) + records(*root)
    for name, ext, sz, is_dir in directory(*root):
        if name == b"VIDEO_TS" and is_dir:
            out += records(ext, sz)
            for fname, fext, fsz, _ in directory(ext, sz):
                if fname.endswith(b".IFO"):
                    out += records(fext, fsz)
    return out


def folder_seed(folder):
    out = b"\1"
    for name in sorted(os.listdir(folder)):
        data = open(os.path.join(folder, name), "rb").read()
        head = name.encode().ljust(12, b"_")[:12]
        if not name.endswith(".IFO"):
            out += head + struct.pack("<IIH", len(data), 0, 0)
            continue
        for s in range(0, len(data), SECTOR):
            chunk = trimmed(data[s:s + SECTOR])
            if chunk:
                out += head + struct.pack("<IIH", len(data), s, len(chunk)) + chunk
    return out


def main():
    corpus = sys.argv[1] if len(sys.argv) > 1 else "fuzz/corpus/authored_disc"
    os.makedirs(corpus, exist_ok=True)
    one = '<dvdauthor dest="DEST"><vmgm/><titleset><titles><pgc><vob file="clip.mpg"/></pgc>' \
          '</titles></titleset></dvdauthor>'
    two = '<dvdauthor dest="DEST"><vmgm/><titleset><titles><pgc><vob file="clip.mpg"/></pgc>' \
          '</titles></titleset><titleset><titles><pgc><vob file="clip.mpg"/></pgc>' \
          '<pgc><vob file="clip.mpg" chapters="0,0:00.5"/></pgc></titles></titleset></dvdauthor>'
    with tempfile.TemporaryDirectory() as work:
        for name, pal, xml in (("pal", True, one), ("ntsc-two-sets", False, two)):
            author(work, name, pal, xml)
            for kind, seed in (("image", image_seed(os.path.join(work, name + ".iso"))),
                               ("folder", folder_seed(os.path.join(work, name, "VIDEO_TS")))):
                path = os.path.join(corpus, f"{name}-{kind}")
                open(path, "wb").write(seed)
                print(f"{path}: {len(seed)} bytes")


if __name__ == "__main__":
    main()
