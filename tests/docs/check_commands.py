#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The two commands README.md gives, one that sets up, builds and starts the editor and one that
sets up, builds and runs every test, are the ones that do so: the test command is the one
.ci/run runs, both scripts set up first, and the building page gives the same two.
check_commands.py ROOT
"""

import re
import sys
from pathlib import Path


def commands(path):
    """The `bash scripts/...` lines of a page's shell blocks, without their comments, by what
    the comment says they do."""
    found = {}
    in_block = False
    for line in path.read_text(encoding="utf-8").splitlines():
        if line.startswith("```"):
            in_block = line.strip() in ("```sh", "```bash") if not in_block else False
            continue
        match = re.match(r"^(bash scripts/\S+)[^#]*#\s*(.*)$", line) if in_block else None
        if not match:
            continue
        if "start the editor" in match.group(2):
            found.setdefault("start", []).append(match.group(1))
        elif "run every test" in match.group(2):
            found.setdefault("test", []).append(match.group(1))
    return found


def script_lines(path):
    return [line.strip() for line in path.read_text(encoding="utf-8").splitlines()
            if line.strip() and not line.lstrip().startswith("#")]


def outside_branches(lines):
    """The lines run whatever the arguments: those outside `if ... fi` blocks, such as the one
    of scripts/run --web, which serves the web edition instead."""
    depth, kept = 0, []
    for line in lines:
        if re.match(r"^if\b", line):
            depth += 1
        elif line == "fi":
            depth -= 1
        elif depth == 0:
            kept.append(line)
    return kept


def main():
    root = Path(sys.argv[1]).resolve()
    faults = []
    readme = commands(root / "README.md")
    for role in ("start", "test"):
        if len(readme.get(role, [])) != 1:
            faults.append(f"README.md: expected one command that does \"{role}\" in a shell "
                          f"block, found {readme.get(role, [])}")
    if faults:
        print("\n".join(faults), file=sys.stderr)
        return 1
    start, test = readme["start"][0], readme["test"][0]

    ci = script_lines(root / ".ci/run")
    if test not in ci:
        faults.append(f"README.md gives \"{test}\" to run every test, but .ci/run runs {ci[-1:]}")

    for command, must in ((start, [r"^bash scripts/setup$", r"^exec build/bin/gauntry \"\$@\"$"]),
                          (test, [r"^bash scripts/setup$", r"^ctest .*--test-dir build"])):
        script = root / command.split()[1]
        if not script.is_file():
            faults.append(f"README.md gives \"{command}\", but there is no {script.relative_to(root)}")
            continue
        lines = script_lines(script)
        for pattern in must:
            if not any(re.search(pattern, line) for line in lines):
                faults.append(f"{script.relative_to(root)} has no line matching {pattern}, "
                              f"which \"{command}\" stands on")
        # Setting up comes first: the rest needs what it installs and builds.
        plain = outside_branches(lines)
        if plain and not any(re.search(must[0], line) for line in plain[:3]):
            faults.append(f"{script.relative_to(root)} does not set up before anything else")

    building = commands(root / "docs/building.md")
    for role, command in (("start", start), ("test", test)):
        if building.get(role) != [command]:
            faults.append(f"docs/building.md gives {building.get(role)} where README.md gives "
                          f"\"{command}\"")

    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        return 1
    print(f"README.md's commands: \"{start}\" and \"{test}\", as .ci/run and the scripts have them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
