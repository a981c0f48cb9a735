"""What the pages of docs/ and the README are made of, read as GitHub reads
them: headings and the anchors it gives them, links, and the fenced blocks
marked with an HTML comment just before them. The guide's HTML
(guide_html.py) and the pages' tests (tests/docs/) read them through here,
so that an anchor means the same in both."""

import html
import re
from dataclasses import dataclass

FENCE = re.compile(r"^ {0,3}(```+|~~~+)")
HEADING = re.compile(r"^ {0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
# [text](target) and ![alt](target); a target has no spaces or parentheses.
LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(([^)\s]+)\)")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
MARKER = re.compile(r"^\s*<!--\s*(.*?)\s*-->\s*$")


def slug(text):
    """The anchor GitHub gives a heading of this text (its markup already
    taken out): lower case, every character but letters, digits, spaces,
    hyphens and underscores dropped, each space a hyphen."""
    kept = re.sub(r"[^\w\- ]", "", text.lower())
    return kept.replace(" ", "-")


def heading_text(markdown):
    """A heading's text as shown: code spans, links and emphasis without
    their markup."""
    text = re.sub(r"!?\[((?:[^\]\\]|\\.)*)\]\([^)]*\)", r"\1", markdown)
    text = CODE_SPAN.sub(lambda m: m.group(2).strip(), text)
    text = re.sub(r"<[^>]+>", "", text)
    text = re.sub(r"(\*+|(?<!\w)_+|_+(?!\w))", "", text)
    return html.unescape(text)


def unique_slugs(texts):
    """The anchors of headings in page order: a repeated one gets -1, -2..."""
    seen = {}
    anchors = []
    for text in texts:
        base = slug(text)
        count = seen.get(base, 0)
        anchors.append(base if count == 0 else f"{base}-{count}")
        seen[base] = count + 1
    return anchors


@dataclass
class Line:
    number: int
    text: str
    in_code: bool  # inside a fenced block, or the fence itself


def page_lines(text):
    lines = []
    fence = None
    for number, line in enumerate(text.split("\n"), start=1):
        opened = FENCE.match(line)
        if fence is None and opened:
            fence = opened.group(1)
            lines.append(Line(number, line, True))
        elif fence is not None:
            if opened and opened.group(1).startswith(fence[0] * len(fence)) and \
                    line.strip() == opened.group(1):
                fence = None
            lines.append(Line(number, line, True))
        else:
            lines.append(Line(number, line, False))
    return lines


def anchors(text):
    """The anchors of a page's headings, in order."""
    texts = []
    for line in page_lines(text):
        match = None if line.in_code else HEADING.match(line.text)
        if match:
            texts.append(heading_text(match.group(2)))
    return unique_slugs(texts)


@dataclass
class Link:
    line: int
    target: str


def links(text):
    """The link and picture targets of a page, outside code."""
    found = []
    for line in page_lines(text):
        if line.in_code or line.text.startswith("    "):
            continue
        prose = CODE_SPAN.sub("", line.text)
        found.extend(Link(line.number, m.group(1)) for m in LINK.finditer(prose))
    return found


@dataclass
class MarkedBlock:
    line: int  # the marker's
    marker: str  # the comment's text
    first_line: int  # the line of the block's first line within its fences
    body: list  # the block's lines, without its fences


def marked_blocks(text):
    """Each fenced block whose line before (blank lines aside) is an HTML
    comment, with that comment's text."""
    blocks = []
    lines = page_lines(text)
    index = 0
    while index < len(lines):
        marker = MARKER.match(lines[index].text)
        if lines[index].in_code or not marker:
            index += 1
            continue
        start = index + 1
        while start < len(lines) and not lines[start].text.strip():
            start += 1
        if start < len(lines) and lines[start].in_code:
            end = start + 1
            while end < len(lines) and lines[end].in_code and \
                    not FENCE.match(lines[end].text):
                end += 1
            # A block within a list item is indented with it.
            indent = len(lines[start].text) - len(lines[start].text.lstrip(" "))
            body = [line.text[indent:] if line.text[:indent].isspace() else line.text.lstrip(" ")
                    for line in lines[start + 1:end]]
            blocks.append(MarkedBlock(lines[index].number, marker.group(1),
                                      lines[start].number + 1, body))
            index = end
        index += 1
    return blocks

