#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a worst-case game file to standard output: 4000 legal games of
about 8,900 characters each (close to the 9000-character limit of one game),
every one replayed in full by the comparison of fuzzy duplicates.

The moves are knight walks: White's knights stay on ranks 1 to 4 and
Black's on ranks 5 to 8, so no move captures, checks or needs a
disambiguating square, and every game is legal to its end. Games come in
sets of one to four that share their first 28 moves (so every fuzzy window
groups them) and differ after that; within a set, pairs share their whole
move text too (full duplicates) and differ only in their headers.
Everything is drawn from fixed seeds, so the file is the same on every run.
"""

import random
import sys

GAMES = 4000
TARGET = 8900  # characters of the stored game (lines joined by one character)
FILES = "abcdefgh"
KNIGHT_STEPS = [(1, 2), (2, 1), (2, -1), (1, -2), (-1, -2), (-2, -1), (-2, 1), (-1, 2)]


def square_name(file, rank):
    return FILES[file] + str(rank + 1)


class Walk:
    """The knights of both sides on an otherwise untouched start position."""

    def __init__(self):
        # Squares as (file, rank), 0-based.
        self.knights = {"w": [(1, 0), (6, 0)], "b": [(1, 7), (6, 7)]}
        self.home_rows = {"w": (0, 1), "b": (6, 7)}

    def occupied_by_own(self, side, square):
        file, rank = square
        if rank in self.home_rows[side]:
            # The start position's pieces, except where a knight has left.
            home = {(1, 0), (6, 0)} if side == "w" else {(1, 7), (6, 7)}
            if square not in home:
                return True
        return square in self.knights[side]

    def targets(self, side, knight):
        file, rank = self.knights[side][knight]
        low, high = (0, 3) if side == "w" else (4, 7)
        for df, dr in KNIGHT_STEPS:
            to = (file + df, rank + dr)
            if 0 <= to[0] < 8 and low <= to[1] <= high and not self.occupied_by_own(side, to):
                yield to

    def move(self, side, rng):
        choices = []
        for knight in (0, 1):
            other = self.knights[side][1 - knight]
            for to in self.targets(side, knight):
                # Skip a square the other knight reaches too: its move
                # would need a disambiguating file or rank.
                if any((other[0] + df, other[1] + dr) == to for df, dr in KNIGHT_STEPS):
                    continue
                choices.append((knight, to))
        knight, to = rng.choice(choices)
        self.knights[side][knight] = to
        return "N" + square_name(*to)


def move_text(prefix_seed, tail_seed, length):
    """Moves 1-28 from prefix_seed, the rest from tail_seed, until the text
    reaches about `length` characters, in lines of at most 79."""
    walk = Walk()
    prefix = random.Random(prefix_seed)
    tail = random.Random(tail_seed)
    lines, line, total, number = [], "", 0, 1
    while total + len(line) < length - 20:
        rng = prefix if number <= 28 else tail
        token = f"{number}.{walk.move('w', rng)} {walk.move('b', rng)}"
        if len(line) + 1 + len(token) > 79:
            lines.append(line)
            total += len(line) + 1
            line = token
        else:
            line = f"{line} {token}" if line else token
        number += 1
    lines.append(line)
    return lines


def header(set_number, copy, result):
    players = ["Lasker, Emanuel", "Tarrasch, S.", "Rubinstein,A", "Nimzowitsch, Aron",
               "Marshall, Frank James", "Janowski, D.", "Schlechter, Carl", "Teichmann,R"]
    rng = random.Random(set_number * 7 + 3)
    white, black = rng.sample(players, 2)
    if copy % 2:
        white = white.split(",")[0]  # a copy with the first names left out
    year = 1890 + set_number % 40
    date = f"{year}.??.??" if copy % 3 == 2 else f"{year}.{set_number % 12 + 1:02d}.{copy + 1:02d}"
    site = ["Berlin", "St Petersburg", "Hastings ENG", "Ostend"][set_number % 4]
    event = ["Masters", "It cat 14", "Ol 1912", "Kaiser Cup"][(set_number + copy) % 4]
    rows = [("Event", event), ("Site", site), ("Date", date), ("Round", str(set_number % 30 + copy)),
            ("White", white), ("Black", black), ("Result", result)]
    return [f'[{tag} "{value}"]' for tag, value in rows]


def main():
    out = sys.stdout
    game = 0
    set_number = 0
    while game < GAMES:
        size = [1, 2, 3, 4, 2, 3, 1, 2][set_number % 8]
        for copy in range(size):
            if game == GAMES:
                break
            result = ["1-0", "0-1", "1/2-1/2"][(set_number + copy // 2) % 3]
            head = header(set_number, copy, result)
            used = sum(len(h) + 1 for h in head) + len(result) + 1
            moves = move_text(set_number * 1000 + 1, set_number * 1000 + 2 + copy // 2, TARGET - used)
            moves[-1] += " " + result
            out.write("\n".join(head) + "\n\n" + "\n".join(moves) + "\n\n")
            game += 1
        set_number += 1


if __name__ == "__main__":
    main()
