#!/usr/bin/env python3
"""Writes the seeds of the decoder_answer target: answers a sound helper would send.

Each seed: flags (1 = a memory file attached, 2 = sealed against shrinking, 32 = the answer to a
request for a copy without metadata), the packet's length (2 bytes), the packet (the answer's 28
fields of 4 bytes), the memory file's growth (2 bytes) and the file's bytes: pixel lines,
palette, transparency table, ICC profile, tag rows; for a copy, tag rows and the copy's bytes.
"""
import struct
import sys
from pathlib import Path

MAGIC, VERSION, DECODED, REFUSED, COPIED = 0x444D424F, 4, 1, 2, 3
LOSSLESS, REENCODED = 1, 2
FIELDS = 28
EXIF, GPS, COMMENT = 1, 2, 128  # kinds of dropped metadata
FIT_BITMAP, FIT_UINT16, FIT_RGB16, FIT_RGBA16 = 1, 2, 9, 10


def pitch(width, bpp):
    return ((width * bpp + 7) // 8 + 3) & ~3


def rows_bytes(rows):
    out = b""
    for key, value in rows:
        out += struct.pack("<I", len(key)) + key + struct.pack("<I", len(value)) + value
    return out


def answer(image_type, width, height, bpp, masks=(0, 0, 0), palette=0, transparency=b"",
           background=None, icc=b"", rows=(), meta=0, status=DECODED):
    line = pitch(width, bpp)
    pixels = bytes((i * 37 + 11) & 0xFF for i in range(line * height))
    colours = bytes((i * 13) & 0xFF for i in range(palette * 4))
    encoded_rows = rows_bytes(rows)
    fields = [MAGIC, VERSION, status, image_type, width, height, bpp, line, *masks, palette,
              len(transparency), 1 if transparency else 0, 1 if background is not None else 0,
              background or 0, 2835, 2835, 0, len(icc), meta, len(rows), len(encoded_rows),
              0, 0, 0, 0, 0]
    packet = struct.pack("<%dI" % FIELDS, *fields)
    data = pixels + colours + transparency + icc + encoded_rows
    return bytes([3]) + struct.pack("<H", len(packet)) + packet + struct.pack("<H", 0) + data


def refused():
    packet = struct.pack("<%dI" % FIELDS, MAGIC, VERSION, REFUSED, *([0] * (FIELDS - 3)))
    return bytes([0]) + struct.pack("<H", len(packet)) + packet + struct.pack("<H", 0)


def copied(kind, copy, rows=(), turned=0, dropped=1, kinds=EXIF, width=4, height=3):
    encoded_rows = rows_bytes(rows)
    meta = 1 if copy else 0
    fields = [MAGIC, VERSION, COPIED, 0, width, height] + [0] * 14 + \
             [meta, len(rows), len(encoded_rows), kind, len(copy), turned, dropped, kinds]
    packet = struct.pack("<%dI" % FIELDS, *fields)
    return bytes([3 | 32]) + struct.pack("<H", len(packet)) + packet + struct.pack("<H", 0) + \
        encoded_rows + copy


SEEDS = {
    "rgb24-exif-rows": answer(FIT_BITMAP, 2, 2, 24, (0xFF0000, 0xFF00, 0xFF),
                              rows=[(b"Make", b"Canon"), (b"Model", "카메라".encode())], meta=1),
    "palette8-transparency-icc": answer(FIT_BITMAP, 3, 2, 8, palette=256,
                                        transparency=b"\x00\x80", background=0x00102030,
                                        icc=b"ICCPROF!"),
    "palette1": answer(FIT_BITMAP, 5, 1, 1, palette=2),
    "palette4": answer(FIT_BITMAP, 3, 3, 4, palette=16),
    "rgba32": answer(FIT_BITMAP, 1, 1, 32, (0xFF0000, 0xFF00, 0xFF)),
    "rgb16-565": answer(FIT_BITMAP, 3, 1, 16, (0xF800, 0x07E0, 0x001F)),
    "grey16": answer(FIT_UINT16, 2, 2, 16),
    "rgb48": answer(FIT_RGB16, 1, 2, 48),
    "rgba64": answer(FIT_RGBA16, 2, 1, 64),
    "refused": refused(),
    "copy-lossless-rows": copied(LOSSLESS, b"\xff\xd8\xff\xdb\x00\x02\xff\xd9",
                                 rows=[(b"Orientation", b"top, left side")]),
    "copy-reencoded-turned": copied(REENCODED, b"\xff\xd8\xff\xd9", turned=1, dropped=2,
                                    kinds=EXIF | GPS | COMMENT, width=3, height=4),
    "copy-none": copied(0, b"", dropped=0, kinds=0),
}

if __name__ == "__main__":
    folder = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent.parent / "seeds" / "decoder_answer")
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in SEEDS.items():
        (folder / name).write_bytes(data)
