#!/usr/bin/env python3
"""Checks that what README.md and docs/*.md name in backticks exists.

Every `...` span of those pages is one of:
  - a path (it holds a "/", or names a file by a known extension): it must
    exist in the source tree, from the root when its first folder is a
    top-level folder of the tree (`ui/window/window.h`), else as the end of
    some path there (`audio/`, `fs.h`, `Power Ups/`, `text/string`, which is
    a file's name without its extension); "<...>", "*" and the words of
    PLACEHOLDERS in it match any part of one name
    (`tests/editor/*_under_xvfb.sh`, `data/Resources/Bricks/-NAME/`);
  - a symbol (a C++ name such as `CFile::ReadLine`, `RegisterAllClasses()`,
    `kDead`, a macro, an environment variable, a CTest name such as
    `layering.IncludeRulesKept`): each of its names must occur as a word in
    the sources (C++, CMake, shell and Python files);
  - a command line (words with spaces): its first word must be a path of
    the tree or occur in the sources, as the tools' and programs' names do.
What is made at build or run time, or lives outside the tree, is listed in
EXCEPTIONS below with the reason. A span that names nothing (an option,
an extension, a naming prefix) is not checked.

Run as: check_doc_names.py ROOT. Exits 1 and lists every name that does
not exist, with its page and line.
"""
import fnmatch
import os
import re
import sys

# Prefixes of spans that are not in the source tree, each with its reason.
EXCEPTIONS = [
    # Made by the build or by a run: the build and fuzz folders and what
    # lies in them, and the game folder's data folder the data build
    # assembles from data/.
    ("build/", "the game's build folder"),
    ("build-test/", "the test build folder"),
    ("build-bench/", "the bench build folder"),
    ("build-fuzz/", "the fuzz build folder"),
    ("build-fuzz-ub/", "the UBSan fuzz build folder"),
    ("fuzz-runs/", "the fuzzers' corpus and findings, kept between runs"),
    ("test-output/", "pictures the tests write into their build folder"),
    ("failed.png", "the picture a failing Xvfb walk leaves in its build folder"),
    ("install_manifest.txt", "written by cmake --install into the build folder"),
    ("caskwel-tessaline_1.0_", "the package cpack writes into the build folder"),
    ("Data/", "the game folder's data folder, assembled by the data build"),
    ("Data.ZIP", "a main archive a player may place beside the game"),
    ("Data.DAT", "a main archive a player may place beside the game"),
    ("*.QMD", "add-on archives a player may place beside the game"),
    ("Rounds/", "the player's round sets, beside the game"),
    ("AVIs/", "written by a sequence's export at run time"),
    (".NAME.~PID-N.tmp", "the form of a temporary file of a save cut short"),
    ("editor.htm", "written by tools/editor-docs in the data build"),
    # Outside the tree: the installed system and the user's folders.
    ("/usr", "where the game is installed"),
    ("lib/caskwel-tessaline/", "below the install prefix"),
    ("bin/", "below the install prefix"),
    ("share/", "below the install prefix"),
    ("~/", "the user's folders"),
    ("$XDG_", "the user's folders"),
    # Forms, not names.
    ("// ---- Name ----", "the form of a section mark in a header"),
    ("int* p", "the layout of a declaration"),
]

SOURCE_EXTENSIONS = (".h", ".cpp", ".cxx", ".c", ".cmake", ".sh", ".py", ".in")
FILE_EXTENSIONS = SOURCE_EXTENSIONS + (
    ".txt", ".md", ".htm", ".png", ".ppm", ".ignorelist", ".ini", ".INI", ".CFG", ".dat", ".tmp", ".deb",
    ".xml", ".desktop", ".Demo", ".ttf")
SKIPPED_FOLDERS = {"build", "build-test", "build-bench", "build-fuzz", "build-fuzz-ub", "fuzz-runs"}


def tree_of(root):
    """Every path below root (files and folders, '/'-separated, relative)
    and the text of the sources."""
    paths = set()
    source_text = []
    for folder, subfolders, files in os.walk(root):
        rel_folder = os.path.relpath(folder, root)
        if rel_folder == ".":
            rel_folder = ""
            subfolders[:] = [s for s in subfolders if s not in SKIPPED_FOLDERS and not s.startswith(".")]
        for s in subfolders:
            paths.add(f"{rel_folder}/{s}/".lstrip("/"))
        for f in files:
            rel = f"{rel_folder}/{f}".lstrip("/")
            paths.add(rel)
            if f.endswith(SOURCE_EXTENSIONS) or f in ("CMakeLists.txt", "Makefile") or \
                    (rel_folder == "" and f.endswith(".sh")):
                with open(os.path.join(folder, f), encoding="utf-8", errors="replace") as text:
                    source_text.append(text.read())
    return paths, "\n".join(source_text)


def suffixes(paths):
    """Every tail of every path ('window/window.h', 'window.h', 'window/'),
    also without a file's extension ('text/string')."""
    tails = set()
    for p in paths:
        is_folder = p.endswith("/")
        parts = p.rstrip("/").split("/")
        for i in range(len(parts)):
            tail = "/".join(parts[i:]) + ("/" if is_folder else "")
            tails.add(tail)
            if not is_folder:
                stem, dot, _ = tail.rpartition(".")
                if dot and "/" not in tail[len(stem):]:
                    tails.add(stem)
    return tails


# Words that stand for a name in a path: `Rounds/NAME.VantorelKV`.
PLACEHOLDERS = r"\b(NAME|PATH|FOLDER|GAMEFOLDER|FILE|TARGET|LAYER|SUITE)\b"


def pattern_of(path):
    """A glob for a path with "<placeholders>", NAME-like words and "*"."""
    return re.sub(PLACEHOLDERS, "*", re.sub(r"<[^<>/]*>", "*", path))


def path_exists(path, paths, tails, top_level):
    path = path[2:] if path.startswith("./") else path
    pattern = pattern_of(path)
    rooted = path.split("/")[0] + "/" in top_level or path in top_level
    if "*" in pattern:
        if rooted:
            return any(fnmatch.fnmatchcase(p, pattern) for p in paths)
        return any(fnmatch.fnmatchcase(p, pattern) or fnmatch.fnmatchcase(p, "*/" + pattern) for p in paths)
    if rooted:
        return path in paths or (not path.endswith("/") and path + "/" in paths)
    return path in tails or (not path.endswith("/") and path + "/" in tails)


IDENTIFIER = r"[A-Za-z_][A-Za-z0-9_]*"


def symbol_names(span):
    """The names a symbol span is made of, or None when it is no symbol:
    `C<Layer>Context::Current()` gives nothing to check for its placeholder
    part, `CFile::ReadLine` gives both names, `WriteIni*` the prefix."""
    s = span.strip('"')
    s = s.split("=")[0].lstrip("$")
    s = re.sub(r"\(\)$", "", s)
    s = re.sub(r"<[^<>]*>$", "", s)
    s = s.rstrip("*")
    if not re.fullmatch(r"[A-Za-z_<>][A-Za-z0-9_<>]*((::|\.)[A-Za-z_<>][A-Za-z0-9_<>]*)*", s):
        return None
    names = []
    for part in re.split(r"::|\.", s):
        if "<" in part or re.fullmatch(r"[A-Z][A-Z0-9_]*", part) and "." in s:
            continue  # a placeholder: `LAYER.SUITE`, `C<Layer>Context`
        names.append(part)
    return names


def check_span(span, paths, tails, top_level, words):
    """None when the span's name exists (or it names nothing), else why not."""
    span = " ".join(span.split())
    if span.startswith("-") or len(span) <= 2 or re.fullmatch(r"\.[A-Za-z0-9]+", span):
        return None  # an option, a naming prefix (`g_`, `C`), an extension (`.cpp`)
    if any(span.startswith(prefix) for prefix, _ in EXCEPTIONS):
        return None
    if re.fullmatch(r"<[a-z0-9_/*]+\.h>", span):
        return None  # a system header: `<unistd.h>`, `<sys/*.h>`
    if " " in span:
        first = span.split(" ")[0]
        if "/" in span and not re.search(r" (-|<|>|&&|\[)", span) and not re.fullmatch(r"[a-z0-9.-]+", first):
            return None if path_exists(span, paths, tails, top_level) else "no such path in the tree"
        if "/" in first or first.startswith("."):
            if any(first.startswith(prefix) for prefix, _ in EXCEPTIONS):
                return None
            return None if path_exists(first, paths, tails, top_level) else f"no such program in the tree: {first}"
        return None if first in words else f"no such command named in the sources: {first}"
    stripped = span.strip('"')
    if "/" in stripped and "::" not in stripped:
        return None if path_exists(stripped, paths, tails, top_level) else "no such path in the tree"
    if stripped.endswith(FILE_EXTENSIONS) or stripped.startswith("."):
        return None if path_exists(stripped, paths, tails, top_level) else "no such file in the tree"
    names = symbol_names(stripped)
    if names is None:
        if re.fullmatch(r"[a-z0-9]+(-[a-z0-9]+)+", stripped):  # a command or target: `vfs-ls`, `game-folder`
            return None if stripped in words else "no such command or target named in the sources"
        return None
    missing = [n for n in names if n not in words]
    return f"not in the sources: {', '.join(missing)}" if missing else None


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    paths, source_text = tree_of(root)
    tails = suffixes(paths)
    top_level = {p for p in paths if "/" not in p.rstrip("/")}
    words = set(re.findall(r"[A-Za-z0-9_]+(?:-[A-Za-z0-9_]+)*", source_text)) | \
        set(re.findall(IDENTIFIER, source_text))
    pages = ["README.md"] + sorted(f"docs/{f}" for f in os.listdir(os.path.join(root, "docs")) if f.endswith(".md"))
    failures = []
    for page in pages:
        with open(os.path.join(root, page), encoding="utf-8") as f:
            text = f.read()
        # `` ` `` names the backtick key itself.
        text = text.replace("`` ` ``", "       ")
        for match in re.finditer(r"`([^`]+)`", text):
            why = check_span(match.group(1), paths, tails, top_level, words)
            if why:
                line = text.count("\n", 0, match.start()) + 1
                failures.append(f"{page}:{line}: `{' '.join(match.group(1).split())}`: {why}")
    if failures:
        print("Names in backticks that do not exist:")
        print("\n".join(failures))
        return 1
    print(f"Every name in backticks of {', '.join(pages)} exists")
    return 0


if __name__ == "__main__":
    sys.exit(main())
