#!/usr/bin/env python3
"""Checks that what README.md and docs/*.md name exists.

Three kinds of text are read: the spans in backticks, the command lines of
the indented code blocks, and the file names in double quotes.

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

Every line of an indented code block (four spaces, after a blank line) is
read as shell commands (split at "&&", ";" and "|"). Of each command:
  - the program: a path of the tree, a program built into a build folder
    (`build-test/tools/objtool`: its name must be a target of the sources)
    or a name the sources use (`cmake`, `ctest`); a command after
    `cd BUILD-FOLDER` runs in the build tree, whose programs are the
    build's (`./graphics_tests`): only their names are looked for;
  - its arguments that are paths (with a "/", not absolute) must exist as
    a backticked path would, unless they lie in a build folder;
  - of the tree's own programs (its scripts and its tools), every option
    (`--shuffle`) and a sub-command (`objtool normalize`) must occur in the
    program's source; the targets after `--target` must be named in the
    sources.

A file name in double quotes ("Stats.dat", "Caskwel Tessaline.CFG"; a name
with one of FILE_EXTENSIONS or QUOTED_EXTENSIONS, outside backticks) must
be a file of the tree or be spelled in the sources, as the game's own file
names are; "*" and "NN" in it match any part.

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
    ("Caskwel TessalineCD.INI", "the settings file of an installed game: the title and \"CD.INI\""),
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
# The extensions of the game's own files, named in double quotes.
QUOTED_EXTENSIONS = (".Demo", ".Commercial", ".VantorelKV", ".Tutorial.txt", ".TGA", ".jpg", ".Frame", ".ZIP",
                     ".QMD", ".DAT", ".BrickStyleSheet", ".PowerUp", ".Object.txt", ".Demo")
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


BUILD_FOLDERS = ("build/", "build-test/", "build-bench/", "build-fuzz/", "build-fuzz-ub/")


def code_lines(text):
    """(line number, text) of every line of the indented code blocks: four
    spaces after a blank line, and the indented lines that follow."""
    lines = text.split("\n")
    found = []
    in_block = False
    for i, line in enumerate(lines):
        indented = line.startswith("    ") and line.strip()
        if indented and (in_block or i == 0 or not lines[i - 1].strip()):
            in_block = True
            found.append((i + 1, line.strip()))
        elif line.strip():
            in_block = False
    return found


def program_source(program, root, paths):
    """The text of the tree's own program a command names, or None: a script
    of the tree (`./test.sh`, `tools/fuzz.sh`) or a tool built into a build
    folder (`build-test/tools/objtool` is `tools/objtool.cpp` or the
    `tools/objtool/` folder)."""
    program = program[2:] if program.startswith("./") else program
    if program in paths and not program.endswith("/"):
        candidates = [program]
    elif (program.startswith(BUILD_FOLDERS) and "/tools/" in program) or re.fullmatch(r"[a-z][a-z-]*", program):
        name = program.rsplit("/", 1)[-1]
        candidates = [p for p in paths if p == f"tools/{name}.cpp" or p.startswith(f"tools/{name}/")]
    else:
        return None
    text = []
    for p in sorted(candidates):
        if not p.endswith("/") and p.endswith(SOURCE_EXTENSIONS + (".sh",)):
            with open(os.path.join(root, p), encoding="utf-8", errors="replace") as f:
                text.append(f.read())
    return "\n".join(text) if text else None


def check_program_words(program, args, source):
    """The options and the sub-command of one of the tree's own programs
    that its source does not know."""
    problems = []
    for i, arg in enumerate(a.strip("[]") for a in args):
        if arg.startswith("--"):
            option = arg.split("=")[0]
            if option not in source:
                problems.append(f"{program} has no option {option}")
        elif i == 0 and re.fullmatch(r"[a-z][a-z-]*", arg) and not program.endswith(".sh"):
            if f'"{arg}"' not in source:
                problems.append(f"{program} has no sub-command {arg}")
    return problems


def check_command_line(line, root, paths, tails, top_level, words, state):
    """What is wrong with one code line, as a list of reasons. state["build"]
    is true after `cd` into a build folder (for the rest of the block)."""
    import shlex
    try:
        tokens = shlex.split(line, comments=True)
    except ValueError:
        return [f"not a command line: {line}"]
    commands = [[]]
    for t in tokens:
        if t in ("&&", "||", ";", "|"):
            commands.append([])
        else:
            commands[-1].append(t)
    problems = []
    for command in commands:
        while command and re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*=.*", command[0]):
            name = command[0].split("=")[0]
            if name not in words:
                problems.append(f"no such variable named in the sources: {name}")
            command = command[1:]
        if not command:
            continue
        program, args = command[0], command[1:]
        if program == "cd":
            target = args[0] if args else ""
            if target.rstrip("/") + "/" in BUILD_FOLDERS or target.startswith(BUILD_FOLDERS):
                state["build"] = True
            elif state.get("build"):
                pass  # a folder of the build tree
            elif target and not path_exists(target, paths, tails, top_level):
                problems.append(f"no such folder in the tree: {target}")
            continue
        if "/" in program or program.startswith("."):
            bare = program[2:] if program.startswith("./") else program
            if state.get("build") or bare.startswith(BUILD_FOLDERS):
                name = bare.rsplit("/", 1)[-1]
                if name not in words:
                    problems.append(f"no such program built by the sources: {program}")
            elif not path_exists(bare, paths, tails, top_level):
                problems.append(f"no such program in the tree: {program}")
                continue
        elif program not in words:
            problems.append(f"no such command named in the sources: {program}")
            continue
        source = None if state.get("build") else program_source(program, root, paths)
        if source is not None:
            problems += check_program_words(program, args, source)
        after_target = False
        for arg in args:
            if arg.startswith("-"):
                after_target = arg == "--target"
                continue
            if after_target:
                if arg not in words:
                    problems.append(f"no such target named in the sources: {arg}")
                continue
            if "/" in arg and not arg.startswith("/") and "=" not in arg and not state.get("build") and \
                    not arg.startswith(BUILD_FOLDERS) and not any(arg.startswith(p) for p, _ in EXCEPTIONS):
                if not path_exists(arg, paths, tails, top_level):
                    problems.append(f"no such path in the tree: {arg}")
    return problems


# A file name in double quotes: a few words, then an extension.
QUOTED_FILE = re.compile(r'"([^"`]{1,60}?\.[A-Za-z][A-Za-z0-9]{1,15}(?:\.txt)?)"')


def check_quoted_file(name, paths, tails, top_level, source_text):
    """None when the quoted file name is a file of the tree or spelled in the
    sources, else why not."""
    if not name.endswith(FILE_EXTENSIONS + QUOTED_EXTENSIONS) or name.startswith(("/", "-")) or "=" in name:
        return None
    if any(name.startswith(prefix) for prefix, _ in EXCEPTIONS):
        return None
    if path_exists(name, paths, tails, top_level):
        return None
    # "Stats.dat damaged NN" style numbers and "*" stand for any part.
    pattern = re.escape(name).replace(r"\*", ".*")
    pattern = re.sub(r"(?:\\ )?\d\d(?=\\\.)", r"(?:\\ ?(?:\\d\\d|%0?2d|%02u|%\\w+))?", pattern)
    if re.search(pattern, source_text):
        return None
    return "no such file in the tree, nor named in the sources"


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
            span = " ".join(match.group(1).split())
            line = text.count("\n", 0, match.start()) + 1
            why = check_span(span, paths, tails, top_level, words)
            if why:
                failures.append(f"{page}:{line}: `{span}`: {why}")
            elif " " in span:
                # A command of the tree's own programs: its sub-command and options.
                words_of_span = span.split(" ")
                source = program_source(words_of_span[0], root, paths)
                if source is not None:
                    for why in check_program_words(words_of_span[0], words_of_span[1:], source):
                        failures.append(f"{page}:{line}: `{span}`: {why}")
        state = {}
        last = 0
        for number, line in code_lines(text):
            if number != last + 1:
                state = {}  # a new block
            last = number
            for why in check_command_line(line, root, paths, tails, top_level, words, state):
                failures.append(f"{page}:{number}: code line `{line}`: {why}")
        # The prose outside backticks and code blocks.
        code = {number for number, _ in code_lines(text)}
        prose = "\n".join("" if i + 1 in code else l for i, l in enumerate(text.split("\n")))
        prose = re.sub(r"`[^`]+`", lambda m: " " * len(m.group(0)), prose)
        for match in QUOTED_FILE.finditer(prose):
            name = " ".join(match.group(1).split())
            why = check_quoted_file(name, paths, tails, top_level, source_text)
            if why:
                line = prose.count("\n", 0, match.start()) + 1
                failures.append(f'{page}:{line}: "{name}": {why}')
    if failures:
        print("Names that do not exist (in backticks, code lines or quotes):")
        print("\n".join(failures))
        return 1
    print(f"Every name in backticks, code lines and quoted file names of {', '.join(pages)} exists")
    return 0


if __name__ == "__main__":
    sys.exit(main())
