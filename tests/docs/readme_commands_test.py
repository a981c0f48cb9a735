"""The README's two commands are the ones that run:

    readme_commands_test.py REPOSITORY

the README marks exactly two, start and test; scripts/lib/readme-command.sh
gives each as one line whose program is a script of the repository; the
test command's start stage runs the start command through it, and CI the
test command."""

import pathlib
import re
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "docs"))
import markdown_pages  # noqa: E402

# Each command's name and the file that must run it through readme-command.sh.
RUN_BY = {"start": "scripts/test.sh", "test": ".ci/run"}


def faults_of(root):
    readme = (root / "README.md").read_text(encoding="utf-8")
    names = [block.marker.split(":", 1)[1].strip()
             for block in markdown_pages.marked_blocks(readme)
             if block.marker.startswith("command:")]
    if sorted(names) != sorted(RUN_BY):
        return [f"README.md marks the commands {names}, not {sorted(RUN_BY)} once each"]
    faults = []
    for name, runner in RUN_BY.items():
        done = subprocess.run([str(root / "scripts/lib/readme-command.sh"), name],
                              capture_output=True, text=True)
        if done.returncode != 0:
            faults.append(f"readme-command.sh {name}: {done.stderr.strip()}")
            continue
        program = root / done.stdout.split()[0]
        if not (program.is_file() and program.stat().st_mode & 0o111):
            faults.append(f"the {name} command {done.stdout.strip()!r} names no script of the repository")
        text = (root / runner).read_text(encoding="utf-8")
        if not re.search(rf"\$\((\S*/)?scripts/lib/readme-command\.sh {name}\)", text):
            faults.append(f"{runner} does not run the README's {name} command through "
                          "scripts/lib/readme-command.sh")
    return faults


def main():
    faults = faults_of(pathlib.Path(sys.argv[1]))
    for fault in faults:
        print(fault, file=sys.stderr)
    print(f"readme_commands_test.py: {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
