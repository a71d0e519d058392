#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks a report written with --report: every line holds the schema, the
first line is the run and every further line one text of the input, each
number 1, 2, ... exactly once; its counts agree with its game lines and with
the writer's end line in the run's messages.
    check_report.py SCHEMA REPORT [MESSAGES]
Prints what is wrong and exits 1; prints the counts and exits 0."""
import json
import re
import sys

import jsonschema


def fail(text):
    print(f"{sys.argv[2]}: {text}")
    sys.exit(1)


def main():
    schema = json.load(open(sys.argv[1], encoding="utf-8"))
    validator = jsonschema.Draft7Validator(schema)
    raw = open(sys.argv[2], "rb").read()
    if not raw.endswith(b"\n"):
        fail("the last line has no line end")
    lines = raw.decode("utf-8").split("\n")[:-1]
    objects = []
    for number, text in enumerate(lines, 1):
        value = json.loads(text)
        errors = sorted(validator.iter_errors(value), key=str)
        if errors:
            fail(f"line {number} breaks the schema: {errors[0].message} at "
                 f"{list(errors[0].absolute_path)}")
        objects.append(value)
    if not objects or objects[0]["type"] != "run":
        fail("the first line is not the run")
    run, games = objects[0], objects[1:]
    if any(g["type"] != "game" for g in games):
        fail("a run line stands among the games")
    if [g["number"] for g in games] != list(range(1, len(games) + 1)):
        fail("the texts are not numbered 1, 2, ... in order")
    read = [g for g in games if g["decision"] != "not-read"]
    if [g["game"] for g in read] != list(range(1, len(read) + 1)):
        fail("the games read are not game 1, 2, ... in order")
    counts = run["counts"]
    tally = {d: sum(1 for g in games if g["decision"] == d)
             for d in ("kept", "dropped", "resolve", "not-read")}
    expected = {"games": len(games), "read": len(read), "not_read": tally["not-read"],
                "kept": tally["kept"], "dropped": tally["dropped"],
                "resolve": tally["resolve"]}
    for name, value in expected.items():
        if counts[name] != value:
            fail(f"counts.{name} is {counts[name]}, the game lines give {value}")
    groups = {}
    for g in read:
        if g["group"] is not None:
            groups.setdefault(g["group"]["number"], []).append(g)
    if counts["groups"] != len(groups):
        fail(f"counts.groups is {counts['groups']}, the game lines give {len(groups)}")
    for number, members in groups.items():
        kept = sorted(m["game"] for m in members if m["decision"] == "kept")
        if any(sorted(m["kept"]) != kept or m["group"]["size"] != len(members)
               for m in members):
            fail(f"group {number}: its members disagree on its size or kept copies")
    if counts["written"] != tally["kept"] or counts["dups_dropped"] != len(read) - tally["kept"]:
        fail("written/dups_dropped do not match the kept games")
    if len(sys.argv) > 3:
        messages = open(sys.argv[3], encoding="utf-8", errors="replace").read()
        end = re.findall(r" File .* (?:written|appended) with (\d+) games \((\d+) dups dropped\)",
                         messages)
        if read:
            if not end:
                fail("the run's messages hold no end line")
            if (int(end[-1][0]), int(end[-1][1])) != (counts["written"], counts["dups_dropped"]):
                fail(f"the end line says {end[-1]}, the report "
                     f"{counts['written']}, {counts['dups_dropped']}")
    print(f"{sys.argv[2]}: {len(games)} texts, {tally['kept']} kept, {tally['dropped']} dropped, "
          f"{tally['resolve']} resolve, {tally['not-read']} not read, {len(groups)} groups")


if __name__ == "__main__":
    main()
