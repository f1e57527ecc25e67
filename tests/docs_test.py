#!/usr/bin/env python3
"""The README and its reference stay whole: every relative link of README.md
and docs/*.md (markdown links and images, HTML src and href) names a file
that is there, and a link to a heading of a markdown file names a heading it
has; `make help` lists every target of the Makefile's .PHONY list, and no
other; and plain `make` prints that list (it ran the installer silently).
Usage: docs_test.py <source folder>."""

import glob
import os
import re
import subprocess
import sys

LINK = re.compile(r"\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)|(?:src|href)=\"([^\"]+)\"")
CODE = re.compile(r"```.*?```|`[^`\n]*`", re.S)


def slug(heading):
    """A heading's anchor as the common markdown renderers make it."""
    text = re.sub(r"[^\w\- ]", "", heading.strip().lower())
    return text.replace(" ", "-")


def anchors(path):
    with open(path, encoding="utf-8") as f:
        text = CODE.sub("", f.read())
    return {slug(m.group(1)) for m in re.finditer(r"^#{1,6}\s+(.*)$", text, re.M)}


def broken_links(root):
    found = []
    pages = [os.path.join(root, "README.md")] + sorted(glob.glob(os.path.join(root, "docs", "*.md")))
    for page in pages:
        with open(page, encoding="utf-8") as f:
            text = CODE.sub("", f.read())
        for m in LINK.finditer(text):
            target = m.group(1) or m.group(2)
            if re.match(r"^[a-z]+:", target):
                continue  # http, https, mailto: not ours to check
            name, _, anchor = target.partition("#")
            file = os.path.normpath(os.path.join(os.path.dirname(page), name)) if name else page
            where = os.path.relpath(page, root) + ": " + target
            if not os.path.exists(file):
                found.append(where + " (no such file)")
            elif anchor and file.endswith(".md") and anchor not in anchors(file):
                found.append(where + " (no such heading)")
    return found


def phony_targets(root):
    with open(os.path.join(root, "Makefile"), encoding="utf-8") as f:
        text = f.read().replace("\\\n", " ")
    line = re.search(r"^\.PHONY:(.*)$", text, re.M)
    return set(line.group(1).split()) if line else set()


def make_says(root, *targets):
    return subprocess.run(["make", "-s", "--no-print-directory", "-C", root, *targets], capture_output=True,
                          text=True, check=True).stdout


def help_targets(root):
    return set(re.findall(r"^\s*make (\S+)\s", make_says(root, "help"), re.M))


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    failures = ["broken link: " + b for b in broken_links(root)]
    phony, listed = phony_targets(root), help_targets(root)
    failures += ["make help does not list " + t for t in sorted(phony - listed)]
    failures += ["make help lists " + t + ", which .PHONY does not" for t in sorted(listed - phony)]
    if not phony:
        failures.append("no .PHONY list in the Makefile")
    if make_says(root) != make_says(root, "help"):
        failures.append("plain make does not print what make help prints")
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    if failures:
        return 1
    pages = 1 + len(glob.glob(os.path.join(root, "docs", "*.md")))
    print("docs: the links of %d pages resolve; make help lists the %d targets" % (pages, len(listed)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
