#!/usr/bin/env python3
"""Prints the chunks of a quick-report document, one line each, indented by
nesting: the id, and for a group its form type. The 4-byte signature is
skipped; chunks are little-endian with even padding, and ids and form types
are 32-bit numbers like the sizes, so their bytes read reversed.

Usage: chunk_walk.py FILE
"""
import io
import sys
import warnings

warnings.filterwarnings("ignore", category=DeprecationWarning)
import chunk  # noqa: E402 (after the filter: the module is deprecated)

GROUPS = {b"FORM", b"LIST", b"CAT "}


def walk(data, depth, out):
    stream = io.BytesIO(data)
    while True:
        try:
            c = chunk.Chunk(stream, bigendian=False, align=True)
        except EOFError:
            return
        body = c.read()
        name = c.getname()[::-1]
        if name in GROUPS:
            out.append("  " * depth + name.decode("latin-1") + " " + body[:4][::-1].decode("latin-1"))
            walk(body[4:], depth + 1, out)
        else:
            out.append("  " * depth + name.decode("latin-1") + " " + str(len(body)))
        c.skip()


def main():
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    out = []
    walk(data[4:], 0, out)
    print("\n".join(out))


if __name__ == "__main__":
    main()
