#!/usr/bin/env python3
"""Checks that every #include stays inside the including target's link closure.

Usage: check-layering.py LAYERING_FILE SOURCE_DIR

LAYERING_FILE is written by CMake at configure time (cmake/Layering.cmake):
every target's folder, sources and link libraries. The check (CTest's
"layering" test) reads each target's files, and for every quoted include that
names a file of the repository it asks which target owns that file; that
target must be the includer itself or in the includer's dependency closure
(its link libraries, and their public link libraries, transitively). A
failure names the file, the include line and the target it reaches.

Who owns a file:
  - a library made with orv_library(NAME DEPS ...) owns every file below its
    folder, except those below a nested folder that is a library of its own;
  - any other target (test programs, the program, hand-made libraries) owns
    its sources and the headers beside its .cpp files that no library owns.

A new library declares its dependencies where it is made, and nowhere else:
    orv_library(audio DEPS orv_core orv_engine PRIVATE_DEPS PkgConfig::OPENAL)
DEPS are public: targets that link the new library may include them too.
PRIVATE_DEPS are for the library's own files only. Add its folder to
ORV_FOLDERS in the top-level CMakeLists.txt, lowest layer first.
"""

import os
import re
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
LINK_ONLY = re.compile(r"^\$<LINK_ONLY:(.*)>$")
CODE = (".h", ".hpp", ".cpp", ".cc", ".inl")


def read_targets(path):
    targets = defaultdict(dict)
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            name, key, value = line.rstrip("\n").split("\t", 2)
            targets[name][key] = [v for v in value.split(";") if v]
    return targets


def closure(targets, name, memo):
    """The target and what it may include: its links, then their public links."""
    if name in memo:
        return memo[name]
    memo[name] = {name}
    info = targets[name]
    own = info.get("links") or info.get("interface", [])
    result = {name}
    for item in own:
        result |= public_closure(targets, item, {})
    memo[name] = result
    return result


def public_closure(targets, item, seen):
    if LINK_ONLY.match(item) or item not in targets or item in seen:
        return set()
    seen[item] = True
    result = {item}
    for dep in targets[item].get("interface", []):
        result |= public_closure(targets, dep, seen)
    return result


def files_below(folder, skip):
    for root, dirs, files in os.walk(folder):
        dirs[:] = [d for d in dirs if os.path.join(root, d) not in skip]
        for f in files:
            if f.endswith(CODE):
                yield os.path.normpath(os.path.join(root, f))


def owners_of(targets, repo):
    owners = defaultdict(set)
    folders = {
        os.path.normpath(info["folder"][0]): name
        for name, info in targets.items()
        if "folder" in info
    }
    for folder, name in folders.items():
        nested = {f for f in folders if f != folder and f.startswith(folder + os.sep)}
        for path in files_below(folder, nested):
            owners[path].add(name)
    listed = set()
    sources = {}
    for name, info in targets.items():
        base = info.get("source_dir", [repo])[0]
        paths = [os.path.normpath(os.path.join(base, s)) for s in info.get("sources", [])]
        paths = [p for p in paths if p.startswith(repo + os.sep) and os.path.isfile(p)]
        sources[name] = paths
        listed.update(paths)
    library_files = set(owners)
    for name, paths in sources.items():
        if name in folders.values():
            continue
        for path in paths:
            owners[path].add(name)
        # Unlisted headers beside the .cpp files belong to every target there.
        for folder in {os.path.dirname(p) for p in paths if p.endswith(".cpp")}:
            for f in os.listdir(folder):
                path = os.path.join(folder, f)
                if f.endswith(CODE) and path not in listed and path not in library_files:
                    owners[path].add(name)
    # Library-owned files are checked as a whole; other targets from their
    # sources through the files they own.
    return owners, folders, sources


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as lines:
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, line.strip(), match.group(1)


def resolve(repo, including, name):
    for base in (repo, os.path.dirname(including)):
        path = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(path):
            return path
    return None


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    targets = read_targets(sys.argv[1])
    repo = os.path.normpath(sys.argv[2])
    owners, folders, sources = owners_of(targets, repo)
    owned = defaultdict(set)
    for path, names in owners.items():
        for name in names:
            owned[name].add(path)
    memo = {}
    failures = []
    for name in sorted(targets):
        allowed = closure(targets, name, memo)
        if name in folders.values():
            todo = sorted(owned[name])
        else:
            todo = [p for p in sources[name] if p.endswith(".cpp")]
        seen = set(todo)
        while todo:
            path = todo.pop()
            for number, line, include in includes(path):
                target = resolve(repo, path, include)
                if not target or target not in owners:
                    continue
                reached = owners[target]
                if not reached & allowed:
                    failures.append(
                        f"{os.path.relpath(path, repo)}:{number}: {line} reaches "
                        f"{' or '.join(sorted(reached))}, outside what {name} links"
                    )
                elif name in reached and target not in seen and name not in folders.values():
                    seen.add(target)
                    todo.append(target)
    for failure in sorted(set(failures)):
        print(failure)
    if failures:
        print(f"layering: {len(set(failures))} include(s) outside the link closure")
        return 1
    print(f"layering: {len(targets)} targets, every include inside its link closure")
    return 0


if __name__ == "__main__":
    sys.exit(main())
