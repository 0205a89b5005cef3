#!/usr/bin/env bash
# The list of test folders in tests/CMakeLists.txt leaves none out: every folder under tests/
# with a CMakeLists.txt is in it (a folder left out would build and run nothing, silently).
# Usage: test_folders_test.sh TESTS_DIR LISTED_FOLDER...
set -euo pipefail

TESTS=$1
shift
listed=" $* "
missing=0
for list in "$TESTS"/*/CMakeLists.txt; do
    folder=$(basename "$(dirname "$list")")
    case $listed in
        *" $folder "*) ;;
        *) echo "FAIL: tests/$folder/ is not in the list of test folders" >&2; missing=$((missing + 1)) ;;
    esac
done
[ "$missing" = 0 ] || exit 1
echo "PASS: every test folder is listed"
