"""The readings the pages' checks rely on: GitHub's anchors, the links a
page holds, the marked blocks, and the examples and dead links found in
them. A fault here would let a dead anchor or an unrun example pass."""

import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "docs"))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_links  # noqa: E402
import markdown_pages  # noqa: E402
import run_examples  # noqa: E402


class Anchors(unittest.TestCase):
    def test_headings_give_githubs_anchors(self):
        cases = [
            ("# Velmaro", ["velmaro"]),
            ("## The arithmetic: the same bytes on every machine",
             ["the-arithmetic-the-same-bytes-on-every-machine"]),
            ("## The user guide's page", ["the-user-guides-page"]),
            ("### `velmaro-cli --picture` on Windows", ["velmaro-cli---picture-on-windows"]),
            ("## [Links](x.md) and **bold** and _it_", ["links-and-bold-and-it"]),
            ("## Linux x86-64", ["linux-x86-64"]),
            ("## A\n## A\n## A", ["a", "a-1", "a-2"]),
            ("```sh\n# a comment, no heading\n```\n## After", ["after"]),
            ("    # indented code is no heading\n\n## After", ["after"]),
            ("#No space is no heading\n## Closed ##", ["closed"]),
        ]
        for page, expected in cases:
            with self.subTest(page=page):
                self.assertEqual(markdown_pages.anchors(page), expected)


class Links(unittest.TestCase):
    def test_links_outside_code_are_found(self):
        cases = [
            ("see [a](a.md#b) and ![p](p.png)", ["a.md#b", "p.png"]),
            ("`[not](a link)` but [yes](y.md)", ["y.md"]),
            ("```\n[no](n.md)\n```\n[yes](y.md)", ["y.md"]),
            ("[web](https://example.org/x)", ["https://example.org/x"]),
            ("| ![a](a.png) | ![b](b.png) |", ["a.png", "b.png"]),
        ]
        for page, expected in cases:
            with self.subTest(page=page):
                self.assertEqual([l.target for l in markdown_pages.links(page)], expected)

    def test_dead_links_are_reported_and_live_ones_not(self):
        target = "# Target\n\n## The picture of a turn\n"
        cases = [
            ("[ok](target.md#the-picture-of-a-turn)", 0),
            ("[ok](target.md)", 0),
            ("[ok](#here)\n\n## Here", 0),
            ("[ok](sub/)", 0),
            ("[dead anchor](target.md#the-picture-of-a-turn-library-picture)", 1),
            ("[dead anchor here](#nowhere)", 1),
            ("[missing](nothere.md)", 1),
            ("![missing picture](nothere.png)", 1),
            ("[anchor in a picture](pic.png#x)", 1),
            ("[web](https://example.org/nothere.md)", 0),
        ]
        with tempfile.TemporaryDirectory() as folder:
            folder = pathlib.Path(folder)
            (folder / "target.md").write_text(target)
            (folder / "pic.png").write_bytes(b"\x89PNG")
            (folder / "sub").mkdir()
            for page, dead in cases:
                with self.subTest(page=page):
                    (folder / "page.md").write_text(page)
                    self.assertEqual(len(check_links.dead_links(folder / "page.md")), dead)


class Examples(unittest.TestCase):
    def parsed(self, page):
        with tempfile.TemporaryDirectory() as folder:
            path = pathlib.Path(folder) / "page.md"
            path.write_text(page)
            return run_examples.examples_of(str(path))

    def test_marked_blocks_become_examples(self):
        page = ("Text\n\n<!-- example: a.pcb from DEMO.PCB, b/c.pcb from S.PCB, exit 1 -->\n"
                "```console\n$ velmaro-cli --angle 90 \\\n    a.pcb out.pcb\nfirst\n...\nlast\n```\n")
        examples, unmarked = self.parsed(page)
        self.assertEqual(unmarked, [])
        self.assertEqual(len(examples), 1)
        self.assertEqual(examples[0].command, "velmaro-cli --angle 90 a.pcb out.pcb")
        self.assertEqual(examples[0].copies, [("a.pcb", "DEMO.PCB"), ("b/c.pcb", "S.PCB")])
        self.assertEqual(examples[0].status, 1)
        self.assertEqual(examples[0].shown, ["first", "last"])

    def test_a_block_within_a_list_item_loses_the_items_indent(self):
        page = ("- item:\n\n  <!-- example: exit 0 -->\n  ```console\n"
                "  $ velmaro-cli a.pcb b.pcb\n  shown\n  ```\n")
        examples, unmarked = self.parsed(page)
        self.assertEqual(unmarked, [])
        self.assertEqual([(e.command, e.shown) for e in examples],
                         [("velmaro-cli a.pcb b.pcb", ["shown"])])

    def test_a_command_outside_a_marked_block_is_found(self):
        cases = [
            "```console\n$ velmaro-cli a.pcb b.pcb\n```\n",
            "    $ velmaro-cli a.pcb b.pcb\n",
            "<!-- note -->\n```console\n$ velmaro-cli a.pcb b.pcb\n```\n",
        ]
        for page in cases:
            with self.subTest(page=page):
                self.assertEqual(len(self.parsed(page)[1]), 1)

    def test_a_marker_without_exit_status_or_command_is_refused(self):
        cases = [
            "<!-- example: a.pcb from DEMO.PCB -->\n```\n$ velmaro-cli a.pcb b.pcb\n```\n",
            "<!-- example: exit 0 -->\n```\nvelmaro-cli a.pcb b.pcb\n```\n",
        ]
        for page in cases:
            with self.subTest(page=page):
                with self.assertRaises(ValueError):
                    self.parsed(page)

    def test_shown_lines_must_come_in_their_order(self):
        cases = [
            (["a", "c"], ["a", "b", "c"], True),
            ([], ["a"], True),
            (["c", "a"], ["a", "b", "c"], False),
            (["a", "a"], ["a", "b"], False),
            (["d"], ["a", "b", "c"], False),
        ]
        for shown, printed, expected in cases:
            with self.subTest(shown=shown, printed=printed):
                self.assertEqual(run_examples.in_order(shown, printed), expected)


if __name__ == "__main__":
    unittest.main()
