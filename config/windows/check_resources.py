#!/usr/bin/env python3
"""Compiles the Windows resource script with the cross windres and checks the
compiled resources: the icon group 32512 with its seven images, manifest 1
with the Common Controls 6 dependency, and version block 1 (1.1.0.0, string
table "000004b0").

Usage: check_resources.py WINDRES RC_FILE INCLUDE_DIR OUT_DIR
"""
import os
import re
import struct
import subprocess
import sys

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


def fail(message):
    print("check_resources: " + message, file=sys.stderr)
    sys.exit(1)


def read_id(data, at):
    (first,) = struct.unpack_from("<H", data, at)
    if first == 0xFFFF:
        return struct.unpack_from("<H", data, at + 2)[0], at + 4
    end = at
    while struct.unpack_from("<H", data, end)[0] != 0:
        end += 2
    return data[at:end].decode("utf-16-le"), end + 2


def resources(data):
    at = 0
    while at < len(data):
        size, header_size = struct.unpack_from("<II", data, at)
        kind, pos = read_id(data, at + 8)
        name, pos = read_id(data, pos)
        body = data[at + header_size:at + header_size + size]
        if size or kind or name:
            yield kind, name, body
        at += header_size + size
        at = (at + 3) & ~3


def main():
    windres, rc, include_dir, out_dir = sys.argv[1:5]
    os.makedirs(out_dir, exist_ok=True)
    res = os.path.join(out_dir, "pelko-quorel.res")
    # The host's C preprocessor is enough for this script (no Windows headers),
    # so the cross compiler need not be installed.
    base = [windres, "--preprocessor=cpp", "--preprocessor-arg=-xc", "--preprocessor-arg=-DRC_INVOKED",
            "-I", include_dir, rc]
    subprocess.run(base + ["-O", "res", "-o", res], check=True)
    subprocess.run(base + ["-O", "coff", "-o", os.path.join(out_dir, "pelko-quorel.o")], check=True)
    with open(res, "rb") as f:
        data = f.read()
    found = {}
    for kind, name, body in resources(data):
        found.setdefault(kind, {})[name] = body

    groups = found.get(RT_GROUP_ICON, {})
    if list(groups) != [32512]:
        fail("icon groups %r, want [32512]" % list(groups))
    group = groups[32512]
    reserved, kind, count = struct.unpack_from("<HHH", group, 0)
    if (reserved, kind, count) != (0, 1, 7):
        fail("icon group header %r" % ((reserved, kind, count),))
    sizes = []
    icons = found.get(RT_ICON, {})
    for i in range(count):
        w, h, _, _, planes, bits, length, icon_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        size = w or 256
        sizes.append(size)
        if bits != 32 or h != w:
            fail("image %d: %dx%d at %d bits" % (i, w, h, bits))
        image = icons.get(icon_id)
        if image is None or len(image) != length:
            fail("image %d missing or of the wrong length" % i)
        is_png = image.startswith(b"\x89PNG\r\n\x1a\n")
        if is_png != (size == 256):
            fail("image %d (%d px): PNG only for 256 px" % (i, size))
        if not is_png:
            header_size, bw, bh, _, bpp = struct.unpack_from("<IiiHH", image, 0)
            if (header_size, bw, bh, bpp) != (40, size, 2 * size, 32):
                fail("image %d: bitmap header %r" % (i, (header_size, bw, bh, bpp)))
    if sizes != [16, 24, 32, 48, 64, 128, 256]:
        fail("icon sizes %r" % sizes)

    manifests = found.get(RT_MANIFEST, {})
    if list(manifests) != [1]:
        fail("manifests %r, want [1]" % list(manifests))
    manifest = manifests[1].decode("utf-8")
    if manifest.count("<dependency>") != 1 or 'name="Microsoft.Windows.Common-Controls"' not in manifest or \
            'version="6.0.0.0"' not in manifest or 'type="win32"' not in manifest:
        fail("manifest does not declare exactly the Common Controls 6.0.0.0 dependency")

    versions = found.get(RT_VERSION, {})
    if list(versions) != [1]:
        fail("version blocks %r, want [1]" % list(versions))
    block = versions[1]
    fixed_at = block.find(struct.pack("<I", 0xFEEF04BD))
    if fixed_at < 0:
        fail("no fixed file information")
    (_, _, file_ms, file_ls, prod_ms, prod_ls, _, flags, os_kind, file_type, _, _, _) = \
        struct.unpack_from("<13I", block, fixed_at)
    if (file_ms, file_ls, prod_ms, prod_ls) != (0x00010001, 0, 0x00010001, 0):
        fail("fixed versions are not 1.1.0.0")
    if (flags, os_kind, file_type) != (0, 0x00040004, 1):
        fail("flags, OS or file type %r" % ((flags, os_kind, file_type),))
    text = block.decode("utf-16-le", errors="replace")
    for key, value in (("StringFileInfo", ""), ("000004b0", ""), ("CompanyName", "Pelko"),
                       ("FileDescription", "Pelko-quorel"), ("FileVersion", "1.1.0"), ("LegalCopyright", "Copyright"),
                       ("ProductName", "Pelko-quorel"), ("ProductVersion", "1.1.0\0"), ("Translation", "")):
        # Keys and values are NUL-terminated and padded to four bytes.
        if not re.search(re.escape(key) + "\0+" + re.escape(value), text):
            fail("version block lacks %s %r" % (key, value))
    translation = block.find("Translation".encode("utf-16-le"))
    value_at = (translation + len("Translation\0".encode("utf-16-le")) + 3) & ~3
    if block[value_at:value_at + 4] != struct.pack("<HH", 0x0000, 0x04B0):
        fail("translation is not language 0x0000, code page 0x04b0")
    print("check_resources: icon group 32512 (7 images), manifest 1, version block 1.1.0.0: ok")


if __name__ == "__main__":
    main()
