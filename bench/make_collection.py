#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a collection of GAMES chess games (10,000 to a few million) to
standard output, built the way large files of today are built:

  about 82%  distinct games: the real games of the corpus (each at most a
             few times, behind a different opening knight dance) and, for
             the rest, made-up games (knight walks, legal by construction)
  about 10%  full copies of an earlier game with poorer headers (first
             names left out, "?" dates, tags missing) and the same moves
  about 3%   online-style copies: the same moves with clock and engine
             comments after every move, and online headers
  about 2%   partial copies: an earlier game cut short, result "*"
  about 1%   forfeits: a header and only the result
  about 2%   long annotated games (comments and side lines after most
             moves), many over 9,000 characters

Copies stand at random places after their original. The file depends on
GAMES and SEED only, so it is the same on every run; the work is spread
over JOBS processes (default 4), which changes nothing in the output.

    bench/make_collection.py GAMES [--seed SEED] [--jobs JOBS] [--plain] > out.pgn

--plain leaves out the forfeits and the long annotated games, for timing a
build that cannot read them yet.
"""

import argparse
import multiprocessing
import os
import random
import re
import sys

CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared", "corpus")
CHUNK = 5000  # games rendered by one task

FILES = "abcdefgh"
KNIGHT_STEPS = [(1, 2), (2, 1), (2, -1), (1, -2), (-1, -2), (-2, -1), (-2, 1), (-1, 2)]
# Knight dances that leave the position as it was: out and back for each
# side. Played before a corpus game, they give it a move text of its own.
WHITE_TRIPS = [("Nf3", "Ng1"), ("Nh3", "Ng1"), ("Nc3", "Nb1"), ("Na3", "Nb1")]
BLACK_TRIPS = [("Nf6", "Ng8"), ("Nh6", "Ng8"), ("Nc6", "Nb8"), ("Na6", "Nb8")]

FIRST_NAMES = ["Magnus", "Anna", "Viktor", "Li", "Judit", "Hikaru", "Maia", "Boris", "Elena",
               "Fabiano", "Wei", "Alireza", "Nona", "Vasily", "Irina", "Levon", "Ju", "Teimour",
               "Pia", "Arjun", "Humpy", "Sergey", "Kateryna", "Ding", "Nodirbek", "Hou"]
SITES = ["Berlin GER", "Wijk aan Zee NED", "London ENG", "Moscow RUS", "New York USA",
         "Hastings ENG", "Reykjavik ISL", "Biel SUI", "Dortmund GER", "Linares ESP",
         "Chennai IND", "Shanghai CHN", "Tbilisi GEO", "Buenos Aires ARG"]
EVENTS = ["Open", "Masters", "Ch", "Rapid", "Blitz", "Team Ch", "Memorial", "Festival",
          "Invitational", "Cup", "Olympiad", "Zonal"]
RESULTS = ["1-0", "0-1", "1/2-1/2"]
COMMENTS = ["A sharp line.", "The main move.", "Better was the quiet retreat.",
            "White keeps the initiative.", "Black equalises comfortably.",
            "An important moment of the game.", "Threatening to win the exchange.",
            "Only move.", "This loses time.", "Played after long thought."]


def square_name(file, rank):
    return FILES[file] + str(rank + 1)


class Walk:
    """Knights and pawns of both sides on an otherwise untouched start
    position. White's pieces stay on ranks 1 to 4 and Black's on 5 to 8, so
    no move captures or checks (the lines a pawn opens lead to no king), and
    no knight move needs a disambiguating square."""

    def __init__(self):
        self.knights = {"w": [(1, 0), (6, 0)], "b": [(1, 7), (6, 7)]}
        self.pawns = {"w": {(f, 1) for f in range(8)}, "b": {(f, 6) for f in range(8)}}
        self.home = {"w": {(1, 0), (6, 0)}, "b": {(1, 7), (6, 7)}}
        self.back = {"w": 0, "b": 7}
        self.band = {"w": (0, 3), "b": (4, 7)}
        self.step = {"w": 1, "b": -1}

    def own(self, side, square):
        if square[1] == self.back[side] and square not in self.home[side]:
            return True
        return square in self.knights[side] or square in self.pawns[side]

    def move(self, side, rng):
        low, high = self.band[side]
        choices = []
        for knight in (0, 1):
            file, rank = self.knights[side][knight]
            other = self.knights[side][1 - knight]
            for df, dr in KNIGHT_STEPS:
                to = (file + df, rank + dr)
                if not (0 <= to[0] < 8 and low <= to[1] <= high) or self.own(side, to):
                    continue
                if abs(other[0] - to[0]) * abs(other[1] - to[1]) == 2:
                    continue  # the other knight reaches it too
                choices.append((knight, to))
        for file, rank in sorted(self.pawns[side]):
            to = (file, rank + self.step[side])
            if low <= to[1] <= high and not self.own(side, to):
                choices.append((None, (file, rank), to))
        choice = choices[rng.randrange(len(choices))]
        if choice[0] is None:
            self.pawns[side].remove(choice[1])
            self.pawns[side].add(choice[2])
            return square_name(*choice[2])
        knight, to = choice
        self.knights[side][knight] = to
        return "N" + square_name(*to)


def walk_plies(rng, count):
    walk = Walk()
    return [walk.move("w" if i % 2 == 0 else "b", rng) for i in range(count)]


def read_corpus():
    """The corpus games as (tags, plies, result): tags a list of pairs,
    plies the move words without numbers, comments or side lines."""
    games = []
    for name in sorted(os.listdir(CORPUS)):
        if not name.endswith(".pgn"):
            continue
        with open(os.path.join(CORPUS, name), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for block in re.split(r"\n\s*\n(?=\[)", text):
            tags = re.findall(r'^\[(\w+) "(.*)"\]\s*$', block, re.M)
            body = "\n".join(l for l in block.splitlines() if not l.startswith("["))
            body = re.sub(r"\{[^}]*\}", " ", body)
            while re.search(r"\([^()]*\)", body):
                body = re.sub(r"\([^()]*\)", " ", body)
            words = body.split()
            result = words[-1] if words and words[-1] in ("1-0", "0-1", "1/2-1/2", "*") else "*"
            plies = [w for w in words if not re.match(r"^(\d+\.+|\d+\.\.\.|\$\d+|1-0|0-1|1/2-1/2|\*)$", w)]
            plies = [re.sub(r"^\d+\.+", "", w) for w in plies]
            if tags and plies:
                games.append((tags, plies, result))
    return games


def surnames(corpus):
    names = set()
    for tags, _, _ in corpus:
        for tag, value in tags:
            if tag in ("White", "Black"):
                names.add(value.split(",")[0].strip())
    return sorted(n for n in names if n and n != "?")


def distinct_game(number, corpus, names):
    """Game `number` of the distinct games: tags, plies, result."""
    rng = random.Random(number * 2654435761 % 2**61)
    if number % 5 == 0 and number // 5 < len(corpus) * 8:
        # A corpus game behind a knight dance of its own.
        index = (number // 5) % len(corpus)
        round_count = (number // 5) // len(corpus)
        tags, plies, result = corpus[index]
        dance = []
        for r in range(round_count):
            w = WHITE_TRIPS[(index + r) % 4]
            b = BLACK_TRIPS[(index // 4 + r * 3) % 4]
            dance += [w[0], b[0], w[1], b[1]]
        tags = [(t, v) for t, v in tags]
        return tags, dance + plies, result
    plies = walk_plies(rng, rng.choice([rng.randint(20, 60), rng.randint(60, 120), rng.randint(40, 90)]))
    result = RESULTS[rng.randrange(3)]
    white = f"{rng.choice(names)}, {rng.choice(FIRST_NAMES)}"
    black = f"{rng.choice(names)}, {rng.choice(FIRST_NAMES)}"
    year = rng.randint(1950, 2026)
    tags = [("Event", f"{rng.choice(SITES).split()[0]} {rng.choice(EVENTS)} {year}"),
            ("Site", rng.choice(SITES)),
            ("Date", f"{year}.{rng.randint(1, 12):02d}.{rng.randint(1, 28):02d}"),
            ("Round", str(rng.randint(1, 13))),
            ("White", white), ("Black", black), ("Result", result),
            ("WhiteElo", str(rng.randint(1800, 2850))), ("BlackElo", str(rng.randint(1800, 2850))),
            ("ECO", f"{'ABCDE'[rng.randrange(5)]}{rng.randint(0, 99):02d}")]
    return tags, plies, result


def poorer(tags, rng):
    """The same game as a careless source keeps it."""
    out = []
    for tag, value in tags:
        if tag in ("White", "Black"):
            value = value.split(",")[0]
        elif tag == "Date" and rng.random() < 0.5:
            value = value[:4] + ".??.??"
        elif tag in ("WhiteElo", "BlackElo", "ECO", "Opening", "Variation") and rng.random() < 0.7:
            continue
        elif tag == "Round" and rng.random() < 0.5:
            value = "?"
        out.append((tag, value))
    return out


def online(tags, rng):
    keep = {t: v for t, v in tags}
    base = rng.randint(60, 600)
    return [("Event", "Rated Blitz game"), ("Site", "https://example.org/" + "%08x" % rng.getrandbits(32)),
            ("Date", keep.get("Date", "????.??.??")), ("Round", "-"),
            ("White", keep.get("White", "?").split(",")[0] + str(rng.randint(1, 99))),
            ("Black", keep.get("Black", "?").split(",")[0] + str(rng.randint(1, 99))),
            ("Result", keep.get("Result", "*")), ("TimeControl", f"{base}+{rng.randint(0, 5)}"),
            ("Termination", "Normal")], base


def move_words(plies, rng=None, style=None, clock=0):
    """The words of a move text: numbers, moves and, by style, comments."""
    words = []
    for i, ply in enumerate(plies):
        if i % 2 == 0:
            words.append(f"{i // 2 + 1}.")
        elif style and words[-1].endswith(("}", ")")):
            words.append(f"{i // 2 + 1}...")
        words.append(ply)
        if style == "online":
            clock = max(0, clock - rng.randint(0, 9))
            words.append(f"{{ [%eval {rng.uniform(-3, 3):.2f}] [%clk {clock // 3600}:{clock // 60 % 60:02d}:{clock % 60:02d}] }}")
        elif style == "annotated" and rng.random() < 0.8:
            words.append("{" + " ".join(rng.sample(COMMENTS, 4)) + "}")
            if rng.random() < 0.3:
                # A side line that replays the move just made: legal by construction.
                words.append(f"({i // 2 + 1}{'...' if i % 2 else '.'} {ply} {{{rng.choice(COMMENTS)}}})")
    return words


def render(tags, words, result):
    lines, line = [], ""
    for word in words + [result]:
        if line and len(line) + 1 + len(word) > 79:
            lines.append(line)
            line = word
        else:
            line = f"{line} {word}" if line else word
    lines.append(line)
    head = "\n".join(f'[{t} "{v}"]' for t, v in tags)
    return head + "\n\n" + "\n".join(lines) + "\n\n"


def with_result(tags, result):
    return [(t, result if t == "Result" else v) for t, v in tags]


def game_text(slot, corpus, names):
    kind, number, copy = slot
    tags, plies, result = distinct_game(number, corpus, names)
    rng = random.Random((number * 1000003 + copy) * 31 + 7)
    if kind == "distinct":
        return render(tags, move_words(plies), result)
    if kind == "copy":
        return render(poorer(tags, rng), move_words(plies), result)
    if kind == "online":
        head, clock = online(tags, rng)
        return render(head, move_words(plies, rng, "online", clock), result)
    if kind == "partial":
        cut = max(1, len(plies) * rng.randint(30, 90) // 100)
        return render(with_result(tags, "*"), move_words(plies[:cut]), "*")
    if kind == "forfeit":
        result = RESULTS[rng.randrange(2)]
        return render(with_result(tags, result), [], result)
    if kind == "annotated":
        return render(tags, move_words(plies, rng, "annotated"), result)
    raise ValueError(kind)


def plan(games, seed, plain=False):
    """The file's games in order, as (kind, distinct number, copy number)."""
    rng = random.Random(seed)
    slots = []
    distinct = 0
    kinds = ["distinct"] * 82 + ["copy"] * 10 + ["online"] * 3 + ["partial"] * 2
    kinds += ["distinct"] * 3 if plain else ["forfeit"] + ["annotated"] * 2
    for position in range(games):
        kind = kinds[rng.randrange(len(kinds))]
        if kind in ("distinct", "forfeit", "annotated") or distinct == 0:
            if kind not in ("forfeit", "annotated"):
                kind = "distinct"
            slots.append((kind, distinct, 0))
            distinct += 1
        else:
            # A copy of a game not far back, as merged files hold them.
            original = distinct - 1 - int(rng.expovariate(1 / 2000)) % distinct
            slots.append((kind, original, position))
    return slots


_corpus = None
_names = None


def _start():
    global _corpus, _names
    _corpus = read_corpus()
    _names = surnames(_corpus)


def _chunk(job):
    slots, plain = job
    texts = []
    for slot in slots:
        text = game_text(slot, _corpus, _names)
        if plain and len(text) > 8900:
            # An online copy of a long game: the plain copy instead.
            text = game_text(("copy",) + slot[1:], _corpus, _names)
        texts.append(text)
    return "".join(texts)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("games", type=int)
    parser.add_argument("--seed", type=int, default=22)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--plain", action="store_true",
                        help="no forfeits and no long annotated games (for builds that drop them)")
    args = parser.parse_args()
    slots = plan(args.games, args.seed, args.plain)
    chunks = [(slots[i:i + CHUNK], args.plain) for i in range(0, len(slots), CHUNK)]
    out = sys.stdout
    if args.jobs <= 1:
        _start()
        for chunk in chunks:
            out.write(_chunk(chunk))
        return
    with multiprocessing.Pool(args.jobs, initializer=_start) as pool:
        for text in pool.imap(_chunk, chunks):
            out.write(text)


if __name__ == "__main__":
    main()
