#!/usr/bin/env python3
"""Processor time of velmaro-cli on a small board, against a durable copy.

    bench/small_board.py [CLI] [BOARD] [RUNS]

Runs `velmaro-cli -q BOARD OUT` and `dd if=BOARD of=OUT bs=64K conv=fsync`
in turns, RUNS times each (default 40), and prints the median and lowest
processor time (user and system, of the program alone: it is started with
posix_spawn, so no copy of this interpreter is counted) and page faults of
each, and their ratio. CLI defaults to build/cli/velmaro-cli, BOARD to the
demo board. For a small board the run is mostly the program's start: the
kernel's exec, its page faults and the loader; the turn itself is a few
thousand points.
"""
import os
import statistics
import sys
import tempfile

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
cli = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build/cli/velmaro-cli")
board = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "tests/boards/kicad_DEMO.PCB")
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 40


def measure(arguments):
    """The processor time (ms) and page faults of one run."""
    with open(os.devnull, "wb") as null:
        pid = os.posix_spawn(arguments[0], arguments, os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, null.fileno(), 1),
                                           (os.POSIX_SPAWN_DUP2, null.fileno(), 2)])
        _, status, usage = os.wait4(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"small_board.py: {arguments[0]} failed")
    return (usage.ru_utime + usage.ru_stime) * 1000, usage.ru_minflt


with tempfile.TemporaryDirectory() as work:
    out = os.path.join(work, "out.pcb")
    commands = {
        "velmaro-cli -q": [cli, "-q", board, out],
        "dd bs=64K conv=fsync": ["/usr/bin/dd", f"if={board}", f"of={out}", "bs=64K",
                                 "conv=fsync", "status=none"],
    }
    results = {name: [] for name in commands}
    for i in range(runs):
        # Each side goes first in every other round.
        order = list(commands) if i % 2 == 0 else list(reversed(commands))
        for name in order:
            results[name].append(measure(commands[name]))

print(f"{os.path.basename(board)}, {runs} runs each, load {os.getloadavg()[0]:.2f} "
      f"on {os.cpu_count()} cores")
medians = {}
for name, samples in results.items():
    times = [t for t, _ in samples]
    medians[name] = statistics.median(times)
    faults = statistics.median(f for _, f in samples)
    print(f"  {name:22s} median {medians[name]:6.2f} ms, lowest {min(times):6.2f} ms, "
          f"{faults:.0f} page faults")
print(f"  velmaro-cli / dd: {medians['velmaro-cli -q'] / medians['dd bs=64K conv=fsync']:.2f} "
      f"(target at most 2.5)")
