"""Runs the velmaro-cli examples of the pages as they are written:

    run_examples.py REPOSITORY PAGE...

An example is a fenced block after a marker such as

    <!-- example: board.pcb from tests/boards/kicad_DEMO.PCB, exit 0 -->

Its first line is the command after "$ " (continued by a final
backslash); the lines after it are lines velmaro-cli prints, on standard
output or standard error, in their order there ("..." stands for lines left
out). Each runs in a folder of its own that holds copies of the boards named
("NAME from BOARD", BOARD in the repository), with velmaro-cli found on
PATH, and must end with the exit status the marker gives. Every block that
shows a velmaro-cli command must be an example, so that none goes
unchecked."""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "docs"))
import markdown_pages  # noqa: E402

MARKER = re.compile(r"^example:\s*(.*)$")
COPY = re.compile(r"([^\s,;]+) from ([^\s,;]+)")
EXIT = re.compile(r"\bexit (\d+)\b")
PROMPT = re.compile(r"^\s*\$ velmaro-cli\b")


class Example:
    def __init__(self, page, block):
        self.where = f"{page}:{block.line}"
        settings = MARKER.match(block.marker).group(1)
        self.copies = COPY.findall(settings)
        status = EXIT.search(settings)
        if status is None:
            raise ValueError(f"{self.where}: the marker gives no exit status")
        self.status = int(status.group(1))
        lines = list(block.body)
        if not lines or not lines[0].startswith("$ "):
            raise ValueError(f"{self.where}: the block does not begin with '$ ' and a command")
        command = lines.pop(0)[2:]
        while command.endswith("\\"):
            command = command[:-1].rstrip() + " " + lines.pop(0).strip()
        self.command = command
        self.shown = [line for line in lines if line.strip() != "..."]


def examples_of(page):
    """The page's examples, and the lines that show a velmaro-cli command
    outside one."""
    text = pathlib.Path(page).read_text(encoding="utf-8")
    blocks = [block for block in markdown_pages.marked_blocks(text) if MARKER.match(block.marker)]
    examples = [Example(page, block) for block in blocks]
    first_lines = {block.first_line for block in blocks}
    unmarked = [f"{page}:{number}" for number, line in enumerate(text.split("\n"), start=1)
                if PROMPT.match(line) and number not in first_lines]
    return examples, unmarked


def in_order(shown, printed):
    """Whether the shown lines are among the printed ones, in their order."""
    position = 0
    for line in shown:
        try:
            position = printed.index(line, position) + 1
        except ValueError:
            return False
    return True


def run(example, root, environment):
    """What is wrong with the example's run, or None."""
    with tempfile.TemporaryDirectory() as folder:
        for name, board in example.copies:
            target = pathlib.Path(folder) / name
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(pathlib.Path(root) / board, target)
        done = subprocess.run(example.command, shell=True, cwd=folder, env=environment,
                              capture_output=True, text=True)
    if done.returncode != example.status:
        return (f"exited with {done.returncode}, not {example.status}:\n"
                f"{done.stdout[-2000:]}{done.stderr[-2000:]}")
    out, err = done.stdout.splitlines(), done.stderr.splitlines()
    on_out = [line for line in example.shown if line in out]
    on_err = [line for line in example.shown if line not in out]
    if not in_order(on_out, out) or not in_order(on_err, err):
        missing = [line for line in example.shown if line not in out and line not in err]
        return ("printed other lines than shown" +
                (f"; not printed: {missing}" if missing else "; the order differs") +
                f"\nstandard output began:\n{os.linesep.join(out[:5])}"
                f"\nstandard error:\n{done.stderr[-2000:]}")
    return None


def main():
    root, pages = sys.argv[1], sys.argv[2:]
    environment = dict(os.environ)
    environment["LC_ALL"] = "C"
    faults = []
    count = 0
    for page in pages:
        try:
            found, unmarked = examples_of(page)
        except ValueError as fault:
            faults.append(str(fault))
            continue
        faults.extend(f"{where}: a velmaro-cli command that is no marked example" for where in unmarked)
        for example in found:
            count += 1
            fault = run(example, root, environment)
            if fault:
                faults.append(f"{example.where}: {example.command}\n  {fault}")
    if count == 0:
        faults.append("no example found in " + " ".join(pages))
    for fault in faults:
        print(fault, file=sys.stderr)
    print(f"run_examples.py: {count} examples, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
