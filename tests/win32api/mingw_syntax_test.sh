#!/usr/bin/env bash
# The program's folders (the list in cmake/program_dirs.cmake, which ctest passes) compile
# unchanged against the real Windows API: every .cpp is compiled, syntax only, by the mingw-w64
# cross-compiler against its own Windows headers (not the layer's windows.h), and no file there
# includes SDL, a POSIX-only header or the layer's own internals.
# Usage: mingw_syntax_test.sh SOURCE_DIR FOLDER...
set -euo pipefail

SRC=$1
shift
CXX=x86_64-w64-mingw32-g++
FOLDERS=("$@")

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

[ ${#FOLDERS[@]} -gt 0 ] || fail "no folders given"
command -v "$CXX" >/dev/null || fail "$CXX not found (Debian package g++-mingw-w64-x86-64)"
[ -d /usr/include/SOIL ] || fail "/usr/include/SOIL not found (Debian package libsoil-dev)"

TMP=$(mktemp -d "${TMPDIR:-/tmp}/stage-mingw.XXXXXX")
trap 'rm -rf "$TMP"' EXIT
# The only header from outside the Windows API and the standard library: SOIL's.
mkdir "$TMP/include"
ln -s /usr/include/SOIL "$TMP/include/SOIL"

# Headers that exist only on POSIX systems or belong to SDL, X11, EGL or the layer itself.
FORBIDDEN='SDL[^">]*|unistd\.h|sys/[^">]*|pthread\.h|dlfcn\.h|fcntl\.h|dirent\.h|strings\.h'
FORBIDDEN+='|poll\.h|termios\.h|libgen\.h|pwd\.h|grp\.h|sched\.h|semaphore\.h|spawn\.h|glob\.h'
FORBIDDEN+='|fnmatch\.h|regex\.h|syslog\.h|netdb\.h|arpa/[^">]*|netinet/[^">]*|linux/[^">]*'
FORBIDDEN+='|X11/[^">]*|GL/glx\.h|EGL/[^">]*|wordexp\.h|utime\.h|aio\.h|mqueue\.h|execinfo\.h'
FORBIDDEN+='|err\.h|getopt\.h|alloca\.h|endian\.h|byteswap\.h|features\.h'
FORBIDDEN+='|platform/(include|sdl|headless)/[^">]*|platform/backend\.h|backend\.h|headless\.h'
INCLUDE_RE="^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($FORBIDDEN)[\">]"

problems=0
sources=()
for folder in "${FOLDERS[@]}"; do
    dir=$SRC/$folder
    [ -d "$dir" ] || fail "$folder/ does not exist"
    while IFS= read -r -d '' file; do
        if bad=$(grep -nE "$INCLUDE_RE" "$file"); then
            echo "FORBIDDEN include in ${file#"$SRC"/}:" >&2
            echo "$bad" >&2
            problems=$((problems + 1))
        fi
        case $file in *.cpp) sources+=("$file") ;; esac
    done < <(find "$dir" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
done

[ ${#sources[@]} -gt 0 ] || fail "no sources found under $SRC"

for file in "${sources[@]}"; do
    if ! "$CXX" -fsyntax-only -std=c++17 -I"$SRC" -I"$TMP/include" "$file" 2>"$TMP/errors"; then
        echo "does not compile against the Windows API: ${file#"$SRC"/}" >&2
        head -n 20 "$TMP/errors" >&2
        problems=$((problems + 1))
    fi
done

[ "$problems" = 0 ] || fail "$problems problem(s)"
echo "PASS: ${#sources[@]} files compile against mingw-w64's Windows headers"
