#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the golden files of a scenario run on UTF-8 game files and checks
what a UTF-8 terminal and the written files need, measured with Python's own
Unicode tables (independent of the program's):

- every line of the transcript and of every written file is valid UTF-8; the
  one byte allowed outside it is the program's own mark for an opened group,
  byte 180 at the end of a page line, which a UTF-8 terminal shows as its
  Windows-1252 character;
- every game line of a review page is 76 columns wide in display width, with
  its blank separator columns (11, 18, 29, 36, 69) blank, so the columns of a
  page line up; the Date/Result/Round line of a group listing is 77 columns;
- every written file keeps the input's bytes: each of its tag lines is a tag
  line of the input unless it is a White, Black or Site line the scenario
  edited or an Error tag the program adds, and each move line is an input move line (blank runs collapsed as
  the writer does).

Usage: check_utf8_scenario.py SCENARIO_DIR
"""
import os
import re
import sys
import unicodedata

TOUCHED_MARK = b"\xb4"
PAGE_COLUMNS = 76
SEPARATOR_COLUMNS = (11, 18, 29, 36, 69)
EDITABLE_TAGS = (b"[White ", b"[Black ", b"[Site ")
# Tag lines the program adds itself: where the fuzzy comparison found copies
# to part.
ADDED_TAG = re.compile(rb'\[Error "conflict at move \d+"\]$')

failures = []


def fail(where, message):
    failures.append(f"{where}: {message}")


def char_width(ch):
    if unicodedata.combining(ch) or unicodedata.category(ch) in ("Mn", "Me", "Cf"):
        return 0
    if unicodedata.east_asian_width(ch) in ("W", "F"):
        return 2
    return 1


def columns(text):
    """The characters of text, one entry per display column ("" for the
    second column of a wide character); a mark joins the column before."""
    cells = []
    for ch in text:
        width = char_width(ch)
        if width == 0 and cells:
            cells[-1] += ch
        else:
            cells.append(ch)
            cells.extend([""] * (width - 1))
    return cells


def decode_line(where, raw):
    """The text of a line, and whether it ended in the program's mark."""
    try:
        return raw.decode("utf-8"), False
    except UnicodeDecodeError as error:
        if raw.endswith(TOUCHED_MARK):
            try:
                return raw[: -len(TOUCHED_MARK)].decode("utf-8"), True
            except UnicodeDecodeError:
                pass
        fail(where, f"not valid UTF-8 ({error}): {raw!r}")
        return None, False


def check_transcript(path):
    name = os.path.basename(path)
    in_page = False
    game_lines = 0
    with open(path, "rb") as f:
        raw_lines = f.read().split(b"\n")
    for number, raw in enumerate(raw_lines, 1):
        where = f"{name}:{number}"
        # A clear shows as a form feed, the bell as byte 7; the screen
        # starts after the last clear.
        raw = raw.split(b"\f")[-1].lstrip(b"\a")
        text, marked = decode_line(where, raw)
        if text is None:
            continue
        if re.match(r"\(\d\) {53}", text):
            in_page = True
            continue
        if in_page and (text.startswith("=====") or "****Last Page****" in text):
            in_page = False
            continue
        if in_page:
            cells = columns(text) + (["\xb4"] if marked else [])
            game_lines += 1
            if len(cells) != PAGE_COLUMNS:
                fail(where, f"page line is {len(cells)} columns wide: {text!r}")
                continue
            for column in SEPARATOR_COLUMNS:
                if cells[column - 1] != " ":
                    fail(where, f"column {column} is not blank: {text!r}")
        elif marked:
            fail(where, f"byte 180 outside a page line: {raw!r}")
        if text.startswith(" Date   ") and len(columns(text)) != PAGE_COLUMNS + 1:
            fail(where, f"date line is {len(columns(text))} columns wide: {text!r}")
    return game_lines


def squeezed(line):
    return re.sub(rb" {2,}", b" ", line).strip()


def check_written_file(path, input_lines):
    name = os.path.basename(path)
    tags = {line for line in input_lines if line.startswith(b"[")}
    moves = {squeezed(line) for line in input_lines if not line.startswith(b"[")}
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    for number, line in enumerate(lines, 1):
        where = f"{name}:{number}"
        line = line.rstrip(b"\r")
        try:
            line.decode("utf-8")
        except UnicodeDecodeError as error:
            fail(where, f"not valid UTF-8 ({error}): {line!r}")
        if line.startswith(b"["):
            if line not in tags and not line.startswith(EDITABLE_TAGS) and not ADDED_TAG.match(line):
                fail(where, f"tag line not in the input: {line!r}")
        elif squeezed(line) not in moves:
            fail(where, f"move line not in the input: {line!r}")


def main():
    scenario = sys.argv[1]
    expected = os.path.join(scenario, "expected")
    input_lines = []
    for entry in sorted(os.listdir(os.path.join(scenario, "input"))):
        with open(os.path.join(scenario, "input", entry), "rb") as f:
            data = f.read()
        try:
            data.decode("utf-8")
        except UnicodeDecodeError:
            fail(entry, "the input is not UTF-8")
        input_lines += [line.rstrip(b"\r") for line in data.split(b"\n")]
    for entry in sorted(os.listdir(expected)):
        path = os.path.join(expected, entry)
        if entry == "stdout.txt":
            with open(path, "rb") as f:
                has_pages = b" Legend: (Item)" in f.read()
            if check_transcript(path) == 0 and has_pages:
                fail(entry, "the review shows no page line to check")
        elif entry not in ("status", "stderr.txt", "Quillon.INI"):
            check_written_file(path, input_lines)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
