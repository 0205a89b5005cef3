#!/usr/bin/env python3
"""docs/architecture.md's table of layers against the source tree: each folder named exists, every
folder with C or C++ sources is in the table, and no #include goes up the layers or from one
folder into another of the same layer (one tool's into another's). The tests, benchmarks and fuzz
targets of the top layer may include anything.
Usage: architecture_test.py SOURCE_DIR"""
import os
import re
import sys

SOURCES = ('.c', '.cpp', '.h', '.mm')
SKIPPED = {'.git', 'node_modules'}
ROW = re.compile(r'^\| (\d+) \| `([^`]+)/` \| .+ \|$')
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layers_of(page):
    """The table's folders and their layers, from the rows between the page's markers."""
    start = page.index('<!-- architecture: layers -->')
    end = page.index('<!-- architecture: end -->', start)
    layers = {}
    for line in page[start:end].splitlines():
        if line.startswith('| ') and not line.startswith('| Layer') and not line.startswith('|---'):
            m = ROW.match(line)
            if not m:
                raise SystemExit('docs/architecture.md: error: a row not of the form '
                                 '| N | `folder/` | what it holds |: ' + line)
            layers[m.group(2)] = int(m.group(1))
    return layers


def folder_of(path, layers):
    """The table's folder a file or folder belongs to: the longest one it lies in, or None."""
    best = None
    for folder in layers:
        if (path == folder or path.startswith(folder + '/')) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def source_files(root):
    for here, dirs, files in os.walk(root):
        rel = os.path.relpath(here, root)
        dirs[:] = sorted(d for d in dirs if d not in SKIPPED and not d.startswith('build')
                         and not (rel == '.' and d.startswith('.')))
        for name in sorted(files):
            if name.endswith(SOURCES):
                yield os.path.normpath(os.path.join(rel, name))


def resolved(root, source, included):
    """The file an include names, relative to root: from the root, beside the includer, or under
    tests/ (the tests' own include folder); None for a system or generated header."""
    for base in ('', os.path.dirname(source), 'tests'):
        candidate = os.path.normpath(os.path.join(base, included))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def main():
    root = sys.argv[1]
    with open(os.path.join(root, 'docs/architecture.md'), encoding='utf-8') as f:
        layers = layers_of(f.read())
    top = max(layers.values())
    errors = []
    for folder in layers:
        if not os.path.isdir(os.path.join(root, folder)):
            errors.append('docs/architecture.md: error: the table names %s/, which does not exist' % folder)
    files = list(source_files(root))
    unlisted = sorted({os.path.dirname(f) for f in files if folder_of(f, layers) is None})
    for folder in unlisted:
        errors.append('%s/: error: a folder of sources the table of docs/architecture.md leaves out' % folder)
    for source in files:
        mine = folder_of(source, layers)
        if mine is None or layers[mine] == top:
            continue
        with open(os.path.join(root, source), encoding='utf-8', errors='replace') as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolved(root, source, m.group(1))
                theirs = folder_of(target, layers) if target else None
                if theirs is None or theirs == mine:
                    continue
                if layers[theirs] > layers[mine]:
                    why = 'runs up the layers: %s/ (layer %d) includes %s/ (layer %d)' % (
                        mine, layers[mine], theirs, layers[theirs])
                elif layers[theirs] == layers[mine]:
                    why = '%s/ includes %s/, another folder of its layer (%d)' % (mine, theirs, layers[mine])
                else:
                    continue
                errors.append('%s:%d:%d: error: #include "%s" %s\n  %s\n  %s^' % (
                    source, number, m.start(1), m.group(1), why, line.rstrip('\n'), ' ' * (m.start(1) - 1)))
    for e in errors:
        print(e, file=sys.stderr)
    if errors:
        return 1
    print('PASS: %d folders in %d layers, %d source files, no include up the layers'
          % (len(layers), len(set(layers.values())), len(files)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
