#!/usr/bin/env python3
"""Writes the test fixtures of tests/data: small data files (sound and
damaged) and text import files. The output is deterministic; run it again
after changing it and commit what it writes. The tests say what they expect
of each file; the comments here say how the file is built."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CR_LF = b"\r\n"


def desc_block(lines):
    """A description block: per line one length byte and the line's bytes."""
    out = bytearray()
    for line in lines:
        assert len(line) <= 255
        out.append(len(line))
        out += line
    return bytes(out)


def area(text, length=None, leftovers=b""):
    """A length byte and an 80-byte area. The bytes after the text are not
    significant: `leftovers` fills them as an older, longer text would."""
    body = (text + leftovers)[:80].ljust(80, b"\0")
    return bytes([len(text) if length is None else length]) + body


def item_block(name, kind, xp, gp, source, desc=b"", leftovers=b"", name_len=None, source_len=None,
               desc_len=None):
    head = (area(name, name_len, leftovers) + bytes([kind]) + struct.pack("<ii", xp, gp)
            + area(source, source_len, leftovers)
            + struct.pack("<H", len(desc) if desc_len is None else desc_len))
    assert len(head) == 173
    return head + desc


def text_item(name, kind, gp, xp, source, desc_lines):
    """One item of the text format, ended by its two empty lines."""
    return CR_LF.join([name, kind, gp, xp, source] + desc_lines + [b"", b""]) + CR_LF


WARMTH = item_block(b"Ring of Warmth", 10, 1000, 5000, b"Tome of Examples p. 12",
                    desc_block([b"The wearer feels no cold.", b"", b"It also resists fire."]))
SPARKS = item_block(b"Wand of Sparks", 14, 300, 1500, b"p. 7", desc_block([b"Sparks fly.", b"Charges: 20"]),
                    leftovers=b"LEFTOVERS OF AN OLDER, MUCH LONGER NAME THAT WAS CUT")
STONE = item_block(b"Plain Stone", 6, 0, 1, b"")
AFTER = item_block(b"After", 3, 7, 8, b"p. 9", desc_block([b"still read"]))


def data_fixtures():
    three = WARMTH + SPARKS + STONE
    return {
        # A sound file; the second item's areas hold leftovers after the text.
        "three_items.dat": three,
        # Ring twice (the first, kind 10, stays); ring and "Ring " are other names.
        "doubles.dat": item_block(b"Ring", 10, 1, 1, b"first") + item_block(b"ring", 10, 2, 2, b"")
        + item_block(b"Ring ", 10, 3, 3, b"") + item_block(b"Ring", 5, 99, 99, b"second"),
        # Ends 100 bytes into a fourth item's header.
        "cut_header.dat": three + SPARKS[:100],
        # The third item claims 50 description bytes and only 20 follow.
        "cut_desc.dat": WARMTH + STONE + item_block(b"Torn", 1, 1, 1, b"", b"x" * 20, desc_len=50),
        # 400 bytes of text: no item in it; its "DescLen" claims more than the file holds.
        "junk.dat": (b"This is not a data file at all, only some words. " * 9)[:400],
        # Length bytes above 80 and a kind above 16, then a sound item.
        "oversized_lengths.dat": item_block(b"N" * 80, 200, 11, 22, b"S" * 80, desc_block([b"one", b"two"]),
                                            name_len=200, source_len=255) + AFTER,
        # The last entry claims 10 bytes and only 2 remain before DescLen.
        "cut_last_entry.dat": item_block(b"Cut Entry", 2, 1, 1, b"", bytes([3]) + b"abc" + bytes([10]) + b"xy")
        + AFTER,
        # Characters that JSON must escape, the five codes Windows-1252 leaves
        # undefined, and bytes the display mapping would change. Zero after
        # every text, as the program writes.
        "escapes.dat": item_block(b'Say "hi" \\ now\t\x01', 6, 0, 0, b"")
        + item_block(b"\x81\x8d\x8f\x90\x9d", 0, 1, 2, b"/")
        + item_block(b"\x80\x82\x83 \xe9\xff", 16, -50, 2147483647, b"\xbd p. \xb0",
                     desc_block([b"\xab\xf8\xae", b"", b"cr\rlf\n\x7f"]))
        + item_block(b"", 200, -2147483648, 0, b"Nameless"),
        # Two sound items among three damaged ones: a kind of 99, a name length
        # of 120, description entries that end past DescLen.
        "mostly_damaged.dat": WARMTH + item_block(b"Odd Kind", 99, 1, 1, b"")
        + item_block(b"L" * 80, 1, 2, 2, b"", name_len=120)
        + item_block(b"Bad Entries", 1, 3, 3, b"", bytes([9]) + b"abc") + STONE,
        # A picture renamed: the PNG signature, then bytes of no pattern.
        "picture.dat": b"\x89PNG\r\n\x1a\n" + noise(3000, 14),
    }


def noise(count, seed):
    """Deterministic bytes of no pattern (a linear congruential generator)."""
    out = bytearray()
    x = seed
    for _ in range(count):
        x = (x * 1103515245 + 12345) & 0x7FFFFFFF
        out.append(x >> 16 & 0xFF)
    return bytes(out)


def text_fixtures():
    warmth = text_item(b"Ring of Warmth", b"R", b"5000", b"1000", b"Tome of Examples p. 12",
                       [b"The wearer feels no cold.", b"", b"It also resists fire."])
    sparks = text_item(b"Wand of Sparks", b"%", b"1500 gp", b"300", b"p. 7", [b"Sparks fly."])
    return {
        # The worked example of the format, followed by a second item.
        "ring_of_warmth.txt": warmth + sparks,
        # Line 13 holds "12x" where the second item's GP value belongs; a
        # third item follows and is not read.
        "number_error.txt": warmth + text_item(b"Bad Value", b"W", b"12x", b"7", b"src", [b"desc"]) + warmth,
    }


def main():
    for name, data in sorted({**data_fixtures(), **text_fixtures()}.items()):
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
