#!/usr/bin/env python3
"""Writes the seed corpora of the fuzzers: fuzz/corpus/datafile,
fuzz/corpus/textfile and fuzz/corpus/exchange (a few valid files, an empty one,
truncated and damaged ones) and fuzz/corpus/search (a term and a block to
scan). The output is deterministic; run it again after changing it and commit
what it writes."""

import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CR_LF = b"\r\n"


def desc_block(lines):
    """A description block: one length byte and the line's bytes per line."""
    out = bytearray()
    for line in lines:
        out.append(len(line))
        out += line
    return bytes(out)


def short_string(text, junk=b""):
    """A length byte and an 80-byte area; the bytes after the text are not
    significant, so some seeds fill them with leftovers."""
    area = (text + junk)[:80].ljust(80, b"\0")
    return bytes([min(len(text), 255)]) + area


def item_block(name, kind, xp, gp, source, desc, junk=b"", name_len=None, source_len=None, desc_len=None):
    head = short_string(name, junk)
    if name_len is not None:
        head = bytes([name_len]) + head[1:]
    src = short_string(source, junk)
    if source_len is not None:
        src = bytes([source_len]) + src[1:]
    length = len(desc) if desc_len is None else desc_len
    block = head + bytes([kind]) + struct.pack("<ii", xp, gp) + src + struct.pack("<H", length)
    assert len(block) == 173
    return block + desc


def data_seeds():
    warmth = item_block(b"Ring of Warmth", 10, 1000, 5000, b"Tome of Examples p. 12",
                        desc_block([b"The wearer feels no cold.", b"", b"It also resists fire."]))
    wand = item_block(b"Wand of Sparks", 14, 300, 1500, b"p. 7",
                      desc_block([b"Sparks fly.", b"Charges: 20"]), junk=b"LEFTOVERS OF AN OLDER NAME")
    plain = item_block(b"Plain Stone", 6, 0, 1, b"", b"")
    negative = item_block(b"Cursed Coin", 16, -50, -2147483648, b"\xbd p. \xb0", desc_block([b"\xab\xf8\xae"]))
    three = warmth + wand + plain
    seeds = {
        "empty.dat": b"",
        "one_item.dat": plain,
        "three_items.dat": three,
        "values.dat": negative + warmth,
        # The same name twice, and a name the table already holds.
        "doubles.dat": wand + plain + wand + item_block(b"Wand", 14, 1, 1, b"", b""),
        "case_and_blank.dat": item_block(b"Ring", 10, 1, 1, b"", b"") + item_block(b"ring", 10, 1, 1, b"", b"")
        + item_block(b"Ring ", 10, 1, 1, b"", b""),
        "cut_header.dat": three + warmth[:100],
        "cut_description.dat": wand + warmth[:180],
        "only_header.dat": warmth[:173],
        "lengths_over_80.dat": item_block(b"N" * 80, 200, 1, 1, b"S" * 80, b"", name_len=200, source_len=255),
        # Entries that do not add up to DescLen: the last one claims more than is left.
        "desc_overrun.dat": item_block(b"Overrun", 3, 1, 1, b"", bytes([3]) + b"abc" + bytes([250]) + b"xy")
        + plain,
        "desc_len_too_big.dat": item_block(b"Liar", 3, 1, 1, b"", b"short", desc_len=65535),
        "long_names.dat": b"".join(
            item_block(b"%02d " % i + b"x" * 77, i % 17, i, i * 10, b"y" * 80, desc_block([b"z" * 255]))
            for i in range(8)),
        "big_description.dat": item_block(b"Big", 1, 1, 1, b"", desc_block([bytes([65 + i % 26]) * 255
                                                                             for i in range(117)])),
    }
    many = b""
    for i in range(60):
        many += item_block(b"Item %d" % i, i % 17, i * 100, i * 7, b"p. %d" % i,
                           desc_block([b"Line %d" % j for j in range(i % 5)]))
    seeds["many_items.dat"] = many
    return seeds


def text_item(name, kind, gp, xp, source, desc_lines):
    lines = [name, kind, gp, xp, source] + desc_lines + [b"", b""]
    return CR_LF.join(lines) + CR_LF


def text_seeds():
    warmth = text_item(b"Ring of Warmth", b"R", b"5000", b"1000", b"Tome of Examples p. 12",
                       [b"The wearer feels no cold.", b"", b"It also resists fire."])
    example = warmth + b"Next item's name\r\n"
    kinds = b"".join(text_item(b"Kind %c" % k, bytes([k]), b"%d" % i, b"%d" % (i * 2), b"p. %d" % i, [b"x"])
                     for i, k in enumerate(b"1234567890!@#$%^&ABCTHJMUOPRDLVWNIr "))
    numbers = (text_item(b"Hex", b"W", b"$1F4", b"-50", b"", [])
               + text_item(b"Unit", b"Wand", b"500 gp", b"+7 xp", b"", [])
               + text_item(b"Extremes", b"N", b"2147483647", b"-2147483648", b"", [])
               + text_item(b"Lower hex", b"1", b"$7fffffff", b"$80000000", b"", []))
    seeds = {
        "empty.txt": b"",
        "only_empty_lines.txt": b"\r\n\r\n\r\n\r",
        "example.txt": example,
        "kinds.txt": kinds,
        "numbers.txt": numbers,
        "gp_error.txt": warmth + text_item(b"Bad GP", b"R", b"500gp", b"1", b"src", [b"desc"]) + warmth,
        "xp_error.txt": text_item(b"Bad XP", b"R", b"500", b"lots", b"src", [b"desc"]) + warmth,
        "out_of_range.txt": text_item(b"Too big", b"R", b"2147483648", b"1", b"", []),
        "empty_kind_line.txt": text_item(b"No kind", b"", b"100", b"200", b"300", [b"d"]),
        "empty_gp_line.txt": b"Gap\r\nR\r\n\r\n100\r\n200\r\nsrc\r\n\r\n\r\n",
        "lf_only.txt": example.replace(b"\r\n", b"\n"),
        "cr_only.txt": example.replace(b"\r\n", b"\r"),
        "ctrl_z.txt": warmth + b"\x1a" + warmth,
        "ctrl_z_kind.txt": b"Z kind\r\n\x1a",
        "leading_empty_lines.txt": b"\r\n\r\n\r\n" + warmth,
        "blank_name.txt": b"   \r\nR\r\n1\r\n2\r\nsrc\r\n\r\n\r\n",
        "incomplete_last.txt": warmth + b"Last\r\nR",
        "name_last_line.txt": warmth + b"Only a name",
        "cut_in_description.txt": example[:80],
        "long_lines.txt": text_item(b"N" * 100, b"B", b"1", b"2", b"S" * 100, [b"L" * 300, b"", b"M" * 255]),
        "paragraphs.txt": text_item(b"Para", b"M", b"1", b"1", b"src", [b"", b"one", b"", b"two", b"three"])
        + b"third paragraph becomes a name\r\nP\r\n1\r\n1\r\n\r\n\r\n\r\n\r\n\r\n",
        "same_names.txt": warmth + warmth,
        # More description than the 30000-byte work area holds.
        "big_description.txt": text_item(b"Huge", b"B", b"1", b"1", b"", [bytes([65 + i % 26]) * 250
                                                                          for i in range(125)]),
        # One item more than the table holds.
        "table_full.txt": b"".join(b"%d\r\n1\r\n1\r\n1\r\ns\r\n\r\n\r\n" % i for i in range(2001)),
    }
    return seeds


def search_seed(term, block):
    """The description scanner's input: the term's length, the term, the block."""
    return bytes([len(term)]) + term + block


def search_seeds():
    text = desc_block([b"The wearer of this ring may once per day cast fire ball.", b"",
                       b"Frost giants fear it; " * 4])
    return {
        "found_late": search_seed(b"GIANTS FEAR IT", text),
        "missing": search_seed(b"QUIXOTIC", text),
        "one_byte": search_seed(b";", text),
        "small_letter": search_seed(b"ring", text),
        "length_byte": search_seed(bytes([56]) + b"THE", text),
        "empty_term": search_seed(b"", text),
        "longer_than_block": search_seed(b"A" * 40, b"a" * 39),
        "at_the_end": search_seed(b"AB", b"x" * 70 + b"ab"),
    }


def exchange_seeds():
    """Seeds of the CSV and JSON fuzzer: the first byte picks the reader (even:
    CSV, odd: JSON), the rest is the file."""
    csv_header = b"\xef\xbb\xbfname,kind,kind_name,xp,gp,source,description\r\n"
    csv_row = b'Ring of Warmth,10,Ring,1000,5000,Tome p. 12,"The wearer feels no cold.\n\nIt also, ""really"", resists fire."\r\n'
    json_item = (b'{"name": "Ring of Warmth", "kind": 10, "xp": 1000, "gp": 5000, "source": "Tome p. 12", '
                 b'"desc": ["The wearer feels no cold.", "", "It also resists fire \\u00e9\\ud83d\\ude00."]}')
    seeds = {
        "csv_empty": b"\0",
        "csv_export": b"\0" + csv_header + csv_row + csv_row.replace(b"Warmth", b"Cold"),
        "csv_aliases": b"\0Item,Type,Price,Experience,Book,Text,Notes\nWand,wands,\"1,500 gp\",-20,p. 3,\"a\rb\",x\n",
        "csv_kinds": b"\0name,kind_name\nA,Potion\nB,weapons\nC,R\nD,Spaceship\nE,16\n",
        "csv_bad_number": b"\0name,gp\nA,12.5\n",
        "csv_no_name": b"\0title\nA\n",
        "csv_cp1252": b"\0name,source\nCaf\xe9 \x80,\xff\n",
        "csv_open_quote": b'\0name,description\nA,"never closed\n',
        "csv_semicolons": b'\0Name;Type;Price;Text\r\nRing;ring;"1,500";"a;b\r\nc"\r\nB;wand;2 gp;\r\n',
        "csv_tabs": b"\0name\tgp\tsource\nA\t5\ts, p. 2; 3\n",
        "csv_long_line": b"\0name,description\nLong,\"" + b"word " * 120 + b"\"\n",
        "json_empty": b"\1[]",
        "json_array": b"\1[\n" + json_item + b",\n" + json_item.replace(b"Warmth", b"Cold") + b"\n]\n",
        "json_lines": b"\1" + json_item + b"\n" + json_item.replace(b"Warmth", b"Ice") + b"\n",
        "json_aliases": b'\1{"Item": "A", "TYPE": "ring", "price": "1 200", "text": "x\\ny", "extra": {"n": [1, {"m": null}]}}',
        "json_bad_number": b'\1[{"name": "A", "xp": 1e3}]',
        "json_no_name": b'\1[{"title": "A"}]',
        "json_broken": b'\1[{"name": "A"},, ]',
        "json_deep": b'\1[{"name": "A", "x": ' + b"[" * 70 + b"]" * 70 + b"}]",
        "csv_sep_line": b"\0sep=;\r\nname;price;type\r\nRope;2,5 sp;Tools\r\n;;\r\nHorn;varies;Wondrous Item\r\n",
        "csv_utf16": b"\0\xff\xfe" + "name,gp\r\nCaf\u00e9,1 pp\r\n".encode("utf-16-le"),
        "csv_columns": b"\0name,cost,price,group,body\nA,10,\"5,550 gp (11,550 gp for a bane)\",Weapon (arrow),b\n,,,,\n",
        "json_wrapped": b'\1{"count": 2, "next": null, "results": [{"name": "A", "cost": {"quantity": 5, "unit": "sp"}}, '
                        b'{"name": {"title": "B"}, "type": {"name": "Potions"}, "desc": ["p1", "p2"]}]}',
        "json_fields": b'\1[{"model": "items.item", "pk": 1, "fields": {"name": "A", "Price": "1,5", "Cost": 9}}]',
        "json_big_description": b'\1[{"name": "Big", "desc": [' + b", ".join([b'"' + b"d" * 199 + b'"'] * 160) + b"]}]",
        # Valid UTF-8 up to bytes that are not, which the reader never looks at.
        "json_unread_non_utf8": bytes.fromhex(
            "017b226e616d65223a202252696e67206f66205721212121212121212121212121212121212121212121212121212121"
            "212121212121212121212121212121212121212121212121212121212121212121212121212121212121212121212121"
            "2121212121212121df9e726d7468222c20226b696e64223a2031302c20227870223a2b313030302c20226770223a2035"
            "3030303c2022736f75726365223a2022546f6d6520702e203132222c2220646573474747474747474747474747474747"
            "474747474747474747474747474747474747474747474747474747474747474747474747474747474747474747474747"
            "474747474747474747474747474747474747474747474747474747474747474747474747474747474747474763223a30"
            "2c20226770223a20015b7b226e616d65223a202241222c202278223a285b5b5b5b5b5b5b5b5b5b5b5b5b5b5b5b5b5b5b"
            "5b5b5b5b5b5b5b5b5b5b5b5b5b5b5b5b5b5b5b5b5b5b5bdb005b5b5b5b5b5b5b5b5b5b5b5b5b5b5b5b5d5d5d5d5d5d5d"
            "5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d206e6f20636f5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d7d5d0a"
        ),
    }
    return seeds


def recovery_check(items):
    """The copy's check of its item bytes: FNV-1a over 64-bit little-endian
    words, then over the bytes left, then over the length."""
    prime, h, mask = 0x100000001B3, 0xCBF29CE484222325, (1 << 64) - 1
    whole = len(items) // 8 * 8
    for i in range(0, whole, 8):
        h = ((h ^ struct.unpack("<Q", items[i:i + 8])[0]) * prime) & mask
    for b in items[whole:]:
        h = ((h ^ b) * prime) & mask
    return (((h ^ len(items)) * prime) & mask)


def recovery_copy(items, count, origin=b"/home/gm/hoard.dat", origin_file=b""):
    header = (b"Hoardex recovery copy 1\norigin " + origin + b"\n" + origin_file
              + b"time 2026-12-23T17:00:00.000Z\nitems %d\nbytes %d\n"
              b"check %016x\n\n" % (count, len(items), recovery_check(items)))
    return header + items


def recovery_seeds():
    two = item_block(b"Ring of Warmth", 10, 1000, 5000, b"p. 12", desc_block([b"No cold.", b"", b"Fire."])) \
        + item_block(b"Ring of Warmth", 3, 1, 2, b"", b"")
    sound = recovery_copy(two, 2)
    return {
        "two_items.rec": sound,
        "empty_list.rec": recovery_copy(b"", 0, b""),
        "origin_escaped.rec": recovery_copy(two, 2, b"/a%20b%0A%25.dat"),
        "origin_file.rec": recovery_copy(two, 2, origin_file=b"origin-file 346 1798051010325000000 " + b"0a" * 32 + b"\n"),
        "cut.rec": sound[:-7],
        "wrong_count.rec": recovery_copy(two, 3),
        "altered.rec": sound[:-3] + b"X" + sound[-2:],
    }


def write(folder, seeds):
    path = os.path.join(HERE, "corpus", folder)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    for name, data in sorted(seeds.items()):
        with open(os.path.join(path, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    write("datafile", data_seeds())
    write("textfile", text_seeds())
    write("search", search_seeds())
    write("exchange", exchange_seeds())
    write("recovery", recovery_seeds())
