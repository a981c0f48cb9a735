"""Makes the user guide's one HTML page from its Markdown:

    guide_html.py CMARK_GFM user-guide.md guide.html

cmark-gfm (GitHub's Markdown, tables included) converts it; then each
heading gets the anchor GitHub gives it, each picture is put into the page
itself, and the page is wrapped with a plain style. A package installs the
one file wherever its platform keeps documents, so the page must stand
alone: a link to another file, or to an anchor the page lacks, fails the
build."""

import base64
import html
import pathlib
import re
import subprocess
import sys

import markdown_pages

STYLE = """
body { font-family: sans-serif; line-height: 1.45; color: #1f2328; background: #fff;
       max-width: 52em; margin: 2em auto; padding: 0 1em; }
h1, h2, h3 { line-height: 1.2; margin-top: 1.6em; }
h1 { border-bottom: 1px solid #d0d7de; padding-bottom: 0.3em; }
code, pre { font-family: monospace; background: #f6f8fa; }
code { padding: 0.1em 0.3em; border-radius: 3px; }
pre { padding: 0.8em; overflow-x: auto; }
pre code { padding: 0; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { border: 1px solid #d0d7de; padding: 0.3em 0.6em; vertical-align: top; text-align: left; }
th { background: #f6f8fa; }
img { max-width: 100%; }
"""

PICTURE_TYPES = {".png": "image/png", ".svg": "image/svg+xml"}


def without_markers(markdown):
    """The page without its HTML comments, which mark blocks for the tests."""
    return "\n".join(line for line in markdown.split("\n")
                     if not markdown_pages.MARKER.match(line))


def with_anchors(body):
    """Each heading with the id GitHub's anchor for it."""
    headings = list(re.finditer(r"<h([1-6])>(.*?)</h\1>", body, re.S))
    texts = [html.unescape(re.sub(r"<[^>]+>", "", m.group(2))) for m in headings]
    ids = markdown_pages.unique_slugs(texts)
    for match, anchor in reversed(list(zip(headings, ids))):
        level, inner = match.group(1), match.group(2)
        body = (body[:match.start()] + f'<h{level} id="{anchor}">{inner}</h{level}>' +
                body[match.end():])
    return body, set(ids)


def with_pictures_inside(body, folder):
    def embedded(match):
        name = html.unescape(match.group(1))
        picture = folder / name
        kind = PICTURE_TYPES.get(picture.suffix.lower())
        if kind is None or not picture.is_file():
            sys.exit(f"guide_html.py: the picture {name} is no PNG or SVG file beside the guide")
        data = base64.b64encode(picture.read_bytes()).decode("ascii")
        return f'src="data:{kind};base64,{data}"'

    return re.sub(r'src="([^"]+)"', embedded, body)


def check_links(body, ids):
    for target in re.findall(r'href="([^"]*)"', body):
        target = html.unescape(target)
        if target.startswith(("http://", "https://", "mailto:")):
            continue
        if not target.startswith("#"):
            sys.exit(f"guide_html.py: the guide links to {target}, which the installed page "
                     "cannot reach; the guide must stand alone")
        if target[1:] not in ids:
            sys.exit(f"guide_html.py: the guide links to {target}, which no heading has")


def main():
    cmark, source, output = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    markdown = without_markers(source.read_text(encoding="utf-8"))
    body = subprocess.run([cmark, "--extension", "table", "--extension", "autolink"],
                          input=markdown, capture_output=True, text=True, check=True,
                          encoding="utf-8").stdout
    body, ids = with_anchors(body)
    check_links(body, ids)
    body = with_pictures_inside(body, source.parent)
    title = re.search(r"<h1[^>]*>(.*?)</h1>", body, re.S)
    title = re.sub(r"<[^>]+>", "", title.group(1)) if title else "Velmaro"
    page = (f'<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
            f'<meta name="viewport" content="width=device-width, initial-scale=1">\n'
            f"<title>{title}</title>\n<style>{STYLE}</style>\n</head>\n<body>\n{body}</body>\n"
            f"</html>\n")
    output.write_text(page, encoding="utf-8", newline="\n")


if __name__ == "__main__":
    main()
