#!/usr/bin/env python3
"""Reads hoardex-tool's CSV, JSON and JSON Lines back with Python's own csv and
json modules, and renders its Markdown with cmark, checking each against the
items as `hoardex-tool dump` prints them.

    exchange_check.py HOARDEX_TOOL TEXT_IMPORT_FILE WORK_DIR
"""
import csv
import html.parser
import json
import os
import subprocess
import sys

tool, sample, work = sys.argv[1:4]
os.makedirs(work, exist_ok=True)
failures = []


def check(what, got, want):
    if got != want:
        failures.append(f"{what}:\n  got  {got!r}\n  want {want!r}")


def run(*args):
    return subprocess.run([tool, *args], check=True, capture_output=True).stdout


# Every byte value in names and descriptions: a text import file that holds
# them (all but the line ends and Ctrl-Z, which end lines there).
every = bytes(b for b in range(256) if b not in (10, 13, 26))
lines = []
for n in range(12):
    name = b"Item %d " % n + every[n * 20:n * 20 + 60]
    desc = [every[(n * 37 + k * 11) % len(every):][:90] or b"x" for k in range(n % 4)]
    lines += [name.rstrip(b" ") or b"x", b"R", b"%d" % (n * 7 - 30), b"%d" % (n * 1000), b"src %d" % n] + desc + [b"", b""]
generated = os.path.join(work, "every-byte.txt")
with open(generated, "wb") as f:
    f.write(b"\r\n".join(lines) + b"\r\n")

for source in (sample, generated):
    data = os.path.join(work, "items.dat")
    run("convert", source, data)
    items = [json.loads(line) for line in run("dump", data).decode("utf-8").splitlines()]
    if len(items) < 10:
        failures.append(f"{source}: only {len(items)} items")

    # CSV: a byte-order mark, the header as given, RFC 4180 quoting.
    raw = run("export", "--to", "csv", data, "-")
    check("CSV starts with a byte-order mark", raw[:3], b"\xef\xbb\xbf")
    rows = list(csv.reader(raw.decode("utf-8-sig").splitlines(keepends=True)))
    check("CSV header", rows[0], ["name", "kind", "kind_name", "xp", "gp", "source", "description"])
    got = [{"name": r[0], "kind": int(r[1]), "xp": int(r[3]), "gp": int(r[4]), "source": r[5],
            "desc": r[6].split("\n") if r[6] else []} for r in rows[1:]]
    check(f"{source}: CSV read by Python", got, items)

    # JSON: an array of the objects that dump prints.
    check(f"{source}: JSON read by Python", json.loads(run("export", "--to", "json", data, "-")), items)
    jsonl = run("export", "--to", "jsonl", data, "-").decode("utf-8").splitlines()
    check(f"{source}: JSON Lines read by Python", [json.loads(line) for line in jsonl], items)

    # Markdown: the rendered text is the items' text.
    class Text(html.parser.HTMLParser):
        def __init__(self):
            super().__init__(convert_charrefs=True)
            self.blocks = []  # (tag, text)
            self.tag = None

        def handle_starttag(self, tag, attrs):
            if tag in ("h2", "p"):
                self.tag, self.text = tag, ""
            elif tag == "br":
                self.text += "\n"

        def handle_endtag(self, tag):
            if tag == self.tag:
                self.blocks.append((tag, self.text))
                self.tag = None

        def handle_data(self, data):
            if self.tag:
                self.text += data

    md = run("export", "--to", "md", data, "-")
    rendered = subprocess.run(["cmark", "--to", "html"], input=md, check=True, capture_output=True).stdout
    parser = Text()
    parser.feed(rendered.decode("utf-8"))
    # The line breaks cmark writes after each <br />.
    blocks = [(tag, text.replace("\n\n", "\n")) for tag, text in parser.blocks]
    want = []
    # CommonMark shows a NUL character as U+FFFD, whatever is written: the one
    # byte that Markdown cannot carry.
    def shown(value):
        if isinstance(value, str):
            return value.replace("\0", "\ufffd")
        if isinstance(value, list):
            return [shown(v) for v in value]
        return value

    for item in ({key: shown(value) for key, value in i.items()} for i in items):
        want.append(("h2", item["name"]))
        caption = next(r[2] for r in rows[1:] if shown(r[0]) == item["name"])
        source = f" | Source: {item['source']}" if item["source"] else ""
        want.append(("p", f"{caption} | XP: {item['xp']} | GP: {item['gp']}{source}"))
        paragraph = []
        for line in item["desc"] + [""]:
            if line:
                paragraph.append(line)
            elif paragraph:
                want.append(("p", "\n".join(paragraph)))
                paragraph = []
    check(f"{source}: Markdown rendered by cmark", blocks, want)

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("exchange formats read back by Python and cmark: OK")
