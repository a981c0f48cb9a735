#!/usr/bin/env python3
"""Writes a large Autotrax ASCII PCB board for throughput runs.

The board is the source board's body repeated, each copy shifted by its own
offset on a grid, between one header line and one ENDPCB line. With
--no-records the keyword lines are left out, so that nothing in the board is
a record and every line just passes through.

    generate_board.py [--source BOARD] [--no-records] SIZE_MB OUTPUT

SIZE_MB is in units of 1,000,000 bytes; the board takes whole copies of the
source body until it reaches at least that size. On standard output it
prints the board's bytes, lines and coordinate pairs.
"""

import argparse
import os
import sys

KEYWORDS = {
    "CP": 1, "FP": 1, "FA": 1, "CA": 1, "FV": 1, "CV": 1, "FS": 1, "CS": 1,
    "CT": 2, "FT": 2,
    "COMP": 3,
}
# The grid of copies: columns per row and the step between copies, in mils.
COLUMNS = 40
STEP = 20000

DEFAULT_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "boards",
                              "kicad_DEMO.PCB")


def split_lines(data):
    """The lines of the board without their ends, and the line end it uses."""
    end = b"\r\n" if b"\r\n" in data else b"\n"
    lines = data.split(end)
    if lines and lines[-1] == b"":
        lines.pop()
    return lines, end


def keyword_of(line):
    """The record kind that a line starts, as the walk sees it, or None."""
    tokens = line.split(b" ")
    if len(tokens) == 2 and tokens[1] == b"":
        tokens.pop()  # a final space yields no token
    if len(tokens) != 1:
        return None
    return KEYWORDS.get(tokens[0].decode("latin-1"))


def is_integer(token):
    text = token[1:] if token[:1] in (b"-", b"+") else token
    return text.isdigit()


def template(lines, end):
    """The body as a list of pieces: bytes, or (value, axis) for a coordinate
    that each copy shifts (axis 0 for X, 1 for Y)."""
    pieces = []
    pairs = 0

    def literal(text):
        if pieces and isinstance(pieces[-1], bytes):
            pieces[-1] += text
        else:
            pieces.append(text)

    def coordinates(line, pair_list):
        nonlocal pairs
        tokens = line.split(b" ")
        shifted = {}
        for x, y in pair_list:
            if max(x, y) < len(tokens) and is_integer(tokens[x]) and is_integer(tokens[y]):
                shifted[x] = 0
                shifted[y] = 1
                pairs += 1
        for i, token in enumerate(tokens):
            if i > 0:
                literal(b" ")
            if i in shifted:
                pieces.append((int(token), shifted[i]))
            else:
                literal(token)
        literal(end)

    i = 0
    while i < len(lines):
        line = lines[i]
        literal(line + end)
        i += 1
        kind = keyword_of(line)
        if kind == 1 and i < len(lines):
            coordinates(lines[i], [(0, 1)])
            i += 1
        elif kind == 2 and i < len(lines):
            coordinates(lines[i], [(0, 1), (2, 3)])
            i += 1
        elif kind == 3:
            for _ in range(3):
                if i < len(lines):
                    literal(lines[i] + end)
                    i += 1
            for pair in ((1, 2), (1, 2), (0, 1)):
                if i < len(lines):
                    coordinates(lines[i], [pair])
                    i += 1
    return pieces, pairs


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", default=DEFAULT_SOURCE, help="the board to repeat")
    parser.add_argument("--no-records", action="store_true",
                        help="leave out the keyword lines: a board without records")
    parser.add_argument("size_mb", type=float, help="size in MB (1,000,000 bytes)")
    parser.add_argument("output", help="the board to write")
    args = parser.parse_args()

    with open(args.source, "rb") as f:
        lines, end = split_lines(f.read())
    header, footer = [], []
    if lines and lines[0].startswith(b"PCB FILE"):
        header = [lines.pop(0)]
    if lines and lines[-1] == b"ENDPCB":
        footer = [lines.pop()]
    if args.no_records:
        lines = [line for line in lines if keyword_of(line) is None]
        pieces, pairs_per_copy = [b"".join(line + end for line in lines)], 0
    else:
        pieces, pairs_per_copy = template(lines, end)
    if not pieces or pieces == [b""]:
        sys.exit("generate_board.py: the source board has no body")

    target = int(args.size_mb * 1_000_000)
    written = 0
    copies = 0
    with open(args.output, "wb") as out:
        head = b"".join(line + end for line in header)
        out.write(head)
        written += len(head)
        tail = b"".join(line + end for line in footer)
        while written + len(tail) < target or copies == 0:
            dx = (copies % COLUMNS) * STEP
            dy = (copies // COLUMNS) * STEP
            offsets = (dx, dy)
            chunk = b"".join(
                piece if isinstance(piece, bytes) else str(piece[0] + offsets[piece[1]]).encode()
                for piece in pieces)
            out.write(chunk)
            written += len(chunk)
            copies += 1
        out.write(tail)
        written += len(tail)
    body_lines = len(lines) * copies + len(header) + len(footer)
    print(f"bytes={written} lines={body_lines} pairs={pairs_per_copy * copies} copies={copies}")


if __name__ == "__main__":
    main()
