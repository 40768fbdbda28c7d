#!/usr/bin/env python3
"""Fails when a coroutine (a function or lambda giving an `engine::Sequence`) takes a parameter by
reference: a sequence runs on after its caller returns, so a reference parameter can outlive what it
names. Take a value, a pointer to something the screen owns, or a shared_ptr instead.

clang-tidy 15 has this as cppcoreguidelines-avoid-reference-coroutine-parameters (listed in
.clang-tidy); Debian 12's clang-tidy 14 has not, so this check stands in for it, in ./test.

Usage: check_coroutine_params.py ROOT"""
import os
import re
import sys

FOLDERS = ("src", "tests", "bench", "server")
# `Sequence Name(`, `engine::Sequence Class::Name(`, and lambdas `(...) -> engine::Sequence`.
FUNCTION = re.compile(r"\b(?:engine::)?Sequence\s+(?:[A-Za-z_]\w*::)*([A-Za-z_]\w*)\s*\(")
LAMBDA = re.compile(r"\]\s*\(([^()]*)\)[^{;]*->\s*(?:engine::)?Sequence\b")


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: re.sub(r"[^\n]", " ", m.group(0)), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def parameters(text, open_at):
    """The text between the parenthesis at `open_at` and its match."""
    depth = 0
    for i in range(open_at, len(text)):
        if text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
            if depth == 0:
                return text[open_at + 1:i]
    return ""


def references(params):
    # Split at top-level commas; a parameter with `&` outside template brackets is a reference.
    found, depth, current = [], 0, ""
    for ch in params + ",":
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth -= 1
        if ch == "," and depth == 0:
            if "&" in re.sub(r"<[^<>]*>", "", current):
                found.append(current.strip())
            current = ""
        else:
            current += ch
    return found


def main(root):
    faults = []
    for top in FOLDERS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8") as f:
                    text = strip_comments(f.read())
                hits = [(m.start(), m.group(1), references(parameters(text, m.end() - 1)))
                        for m in FUNCTION.finditer(text)]
                hits += [(m.start(), "a lambda", references(m.group(1))) for m in LAMBDA.finditer(text)]
                for at, what, refs in hits:
                    line = text.count("\n", 0, at) + 1
                    for ref in refs:
                        faults.append(f"{os.path.relpath(path, root)}:{line}: coroutine {what} takes '{ref}' "
                                      "by reference; it may outlive what it names")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")))
