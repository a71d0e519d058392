#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a collection of legal games with copies to standard output, for
measuring the HTML report: `report_collection.py N` writes N games of about
45 moves in sets of one to four that share their first 28 moves (every
fuzzy window groups them), pairs within a set sharing their whole move text
(full duplicates with varied headers). Deterministic."""

import sys

from worst_case_games import header, move_text

LENGTH = 700  # characters of move text a game


def main():
    games = int(sys.argv[1]) if len(sys.argv) > 1 else 4000
    out = sys.stdout
    game = 0
    set_number = 0
    while game < games:
        size = [1, 2, 3, 4, 2, 3, 1, 2][set_number % 8]
        for copy in range(min(size, games - game)):
            result = ["1-0", "0-1", "1/2-1/2"][(set_number + copy // 2) % 3]
            moves = move_text(set_number * 1000 + 1, set_number * 1000 + 2 + copy // 2, LENGTH)
            moves[-1] += " " + result
            out.write("\n".join(header(set_number, copy, result)) + "\n\n" + "\n".join(moves)
                      + "\n\n")
            game += 1
        set_number += 1


if __name__ == "__main__":
    main()
