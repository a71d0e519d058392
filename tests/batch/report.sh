#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The report of unattended and interactive runs on the corpus file of the
# golden runs: every report holds the schema, names every text of the input
# once and agrees with the end line (check_report.py); and what each option
# promises shows in it.
#   report.sh BINARY SHARED_DIR SCHEMA
set -u
binary=$1
case "$binary" in /*) ;; *) binary="$PWD/$binary" ;; esac
shared=$2
schema=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${QUILLON_WORK_DIR:-/tmp}/quillon-report-XXXXXX")
trap 'rm -rf "$work"' EXIT
# The golden runs' file, then a text that is no game and one that ends
# without a result.
{ bash "$here/../golden/make_input.sh" "$shared/corpus" &&
  printf '\nsome words 1-0\n\n[Event "Cut"]\n1.e4 e5\n'; } > "$work/Trial.txt" ||
  { echo "cannot make the input"; exit 1; }

failed=0
# Runs the program in a fresh folder $1 with the arguments after it and
# checks its report r.jsonl.
batch() {
  local dir="$work/$1"; shift
  mkdir -p "$dir" && cp "$work/Trial.txt" "$dir/"
  (cd "$dir" && QUILLON_TEST_SEED=3 "$binary" --batch "$@" --report r.jsonl Trial.txt \
     < /dev/null > stdout.txt 2> stderr.txt)
  local status=$?
  [ "$status" = 0 ] || { echo "$dir: exit status $status"; failed=1; return; }
  python3 "$here/check_report.py" "$schema" "$dir/r.jsonl" "$dir/stderr.txt" || failed=1
}
# A question about the reports, in Python over the folders' reports.
expect() {  # description, python expression over reports r[name] (lists of game lines)
  python3 - "$work" "$1" "$2" <<'PY' || failed=1
import json, os, sys
work, what, test = sys.argv[1:4]
r = {}
for name in os.listdir(work):
    path = os.path.join(work, name, "r.jsonl")
    if os.path.exists(path):
        r[name] = [json.loads(l) for l in open(path, encoding="utf-8")][1:]
head = {name: json.loads(open(os.path.join(work, name, "r.jsonl")).readline()) for name in r}
if not eval("(" + test + ")"):
    print("not so:", what); sys.exit(1)
print("so:", what)
PY
}

batch a-dry --macro A
batch a-plain --macro A --accept
batch a-every --macro A --accept --accept-doubtful
batch a-merge --macro A --accept --accept-doubtful --merge
batch c-rule --macro C --rule 3
batch keys --keys 'White,Date 1-4' --dup-keys 2

expect "a dry run keeps every game and says nobody decided" \
  "all(g['decision'] == 'kept' for g in r['a-dry'] if g['game']) and
   all(g['why']['by'] == 'nobody' for g in r['a-dry'] if g['group'])"
expect "macro A groups carry a score for each copy" \
  "all(len(g['why']['scores']) == g['group']['size'] for g in r['a-every'] if g['group'])"
expect "--accept keeps the doubtful groups whole and decides the others as --accept-doubtful" \
  "any(g['why'] and g['why']['doubtful'] for g in r['a-plain']) and
   all((g['decision'] == 'kept') if g['why']['doubtful'] else (g['decision'] == e['decision'])
       for g, e in zip(r['a-plain'], r['a-every']) if g['group'])"
expect "each macro A group keeps one copy with --accept-doubtful" \
  "all(len(g['kept']) == 1 for g in r['a-every'] if g['group'])"
expect "a rule run names the rule, and the sets it could not decide keep every game" \
  "all(g['why']['rule']['number'] == 3 for g in r['c-rule'] if g['group']) and
   all(g['decision'] == 'kept' for g in r['c-rule'] if g['why'] and g['why']['interrupt'])"
expect "the conflict tags of macro C are header changes" \
  "any(c['tag'] == 'Error' and c['old'] is None and c['new'].startswith('conflict at move')
       for g in r['c-rule'] for c in g['changes'])"
expect "the players and dates are the ones read, before any change" \
  "all(g['white'] == e['white'] and g['date'] == e['date'] for g, e in zip(r['c-rule'], r['a-dry']))"
expect "typed-key groups are of kind keys and keep every game" \
  "any(g['group'] and g['group']['kind'] == 'keys' for g in r['keys']) and
   all(g['decision'] == 'kept' for g in r['keys'] if g['game'])"
expect "the texts the reader did not take stand in the report, last, where they start, with why" \
  "(lambda data, texts: [(g['reason'], data[g['offset']:g['offset'] + 6]) for g in texts] ==
      [('Move 1 not found', b'some w'), ('Non-blank text follows last game', b'[Event')] and
      [g['number'] for g in texts] == [len(r['a-dry']) - 1, len(r['a-dry'])] and
      texts[1]['event'] == 'Cut')(
   open(os.path.join(work, 'Trial.txt'), 'rb').read(),
   [g for g in r['a-dry'] if g['decision'] == 'not-read'])"
expect "each game starts where the report says: a header line at that offset" \
  "(lambda data: all(data[g['offset']:g['offset'] + 1] == b'[' for g in r['a-dry'] if g['game']))(
       open(os.path.join(work, 'Trial.txt'), 'rb').read())"
expect "--merge keeps the decisions of the same run without it" \
  "all(g['decision'] == e['decision'] for g, e in zip(r['a-merge'], r['a-every']))"
expect "--merge: the kept copies of joined groups say what they took, each a header change to it" \
  "any(g['merge'] for g in r['a-merge']) and
   all(g['decision'] == 'kept' and g['game'] in g['kept'] and
       all(any(c['tag'] == t['tag'] and c['new'] == t['value'] for c in g['changes'])
           for t in g['merge']['taken'])
       for g in r['a-merge'] if g['merge'])"
expect "--merge: every game a join took from is a copy of its group" \
  "(lambda group_of: all(
       all(group_of[t['from']] == g['group']['number'] for t in g['merge']['taken']) and
       group_of[g['merge']['moves_from']] == g['group']['number']
       for g in r['a-merge'] if g['merge']))(
   {g['game']: (g['group'] or {}).get('number') for g in r['a-merge'] if g['game']})"
expect "without --merge no game is a join" \
  "all(g['merge'] is None for g in r['a-every']) and head['a-merge']['options']['merge']"
expect "the first line repeats the options" \
  "head['c-rule']['options']['macro'] == 'C' and head['c-rule']['options']['rule']['number'] == 3
   and head['keys']['options']['keys'] == 'White,Date 1-4' and head['a-plain']['mode'] == 'batch'"

# An interactive run writes the same report, its replies as reasons (after
# the settings notice, the file names, the macro letter and Enter at each of
# the two texts that are no games).
dir="$work/dialogue"
mkdir -p "$dir" && cp "$work/Trial.txt" "$dir/"
(cd "$dir" && { printf '\n\n\nC\n\n\n'; for _ in $(seq 600); do printf '2\n'; done; } |
   "$binary" --report r.jsonl > stdout.txt 2> stderr.txt)
python3 "$here/check_report.py" "$schema" "$dir/r.jsonl" "$dir/stdout.txt" || failed=1
expect "an interactive run records the user's reply" \
  "head['dialogue']['mode'] == 'interactive' and
   all(g['why']['by'] == 'user' and g['why']['reply'] == '2' for g in r['dialogue'] if g['group'])"
# Macro A in a dialogue: group 1 opened and its first copy kept.
dir="$work/dialogue-a"
mkdir -p "$dir" && cp "$work/Trial.txt" "$dir/"
(cd "$dir" && { printf '\n\n\nA\n\n\n1\n1\n\n'; for _ in $(seq 400); do printf 'A\ny\n\ny\n'; done; } |
   "$binary" --report r.jsonl > stdout.txt 2> stderr.txt)
python3 "$here/check_report.py" "$schema" "$dir/r.jsonl" "$dir/stdout.txt" || failed=1
expect "a group opened in the page review was decided by the user, by the replies at its prompt" \
  "(lambda members: len(members) >= 2 and
      all(g['why']['by'] == 'user' and g['why']['reply'] == '1' and
          g['kept'] == [g['why']['scores'][0]['game']] for g in members))(
   [g for g in r['dialogue-a'] if g['group'] and g['group']['number'] == 1])"
exit $failed
