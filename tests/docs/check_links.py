"""Checks that every relative link and picture of the pages resolves:

    check_links.py PAGE...

the file (or folder) exists, and an #anchor is the anchor of one of the
target page's headings as GitHub makes it (a link within a page, "#name",
looks in the page itself). Links to web addresses are not followed."""

import pathlib
import sys
from urllib.parse import unquote

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "docs"))
import markdown_pages  # noqa: E402

WEB = ("http://", "https://", "mailto:")


def dead_links(page):
    """Each link of the page that does not resolve, with its line and why."""
    page = pathlib.Path(page)
    faults = []
    for link in markdown_pages.links(page.read_text(encoding="utf-8")):
        if link.target.startswith(WEB):
            continue
        path, _, anchor = link.target.partition("#")
        target = (page.parent / unquote(path)).resolve() if path else page.resolve()
        where = f"{page}:{link.line}: {link.target}"
        if not target.exists():
            faults.append(f"{where}: no such file")
        elif anchor and target.suffix != ".md":
            faults.append(f"{where}: an anchor in a file that is no page")
        elif anchor and anchor not in markdown_pages.anchors(target.read_text(encoding="utf-8")):
            faults.append(f"{where}: {target.name} has no heading with this anchor")
    return faults


def main():
    pages = sys.argv[1:]
    faults = [fault for page in pages for fault in dead_links(page)]
    for fault in faults:
        print(fault, file=sys.stderr)
    print(f"check_links.py: {len(pages)} pages, {len(faults)} dead links")
    return 1 if faults or not pages else 0


if __name__ == "__main__":
    sys.exit(main())
