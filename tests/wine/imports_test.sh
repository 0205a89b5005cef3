#!/usr/bin/env bash
# stage.exe needs only Windows' own DLLs: libgcc and libstdc++ are linked in.
# Usage: imports_test.sh OBJDUMP STAGE_EXE
set -euo pipefail
OBJDUMP=$1
EXE=$2
ALLOWED="kernel32.dll user32.dll gdi32.dll opengl32.dll msvcrt.dll"

dlls=$("$OBJDUMP" -p "$EXE" | awk '/DLL Name:/ {print tolower($3)}' | sort -u)
[ -n "$dlls" ] || { echo "FAIL: no imports found in $EXE" >&2; exit 1; }
for dll in $dlls; do
    case " $ALLOWED " in
    *" $dll "*) ;;
    *) echo "FAIL: $EXE imports $dll" >&2; exit 1 ;;
    esac
done
echo "imports: $(echo $dlls)"
echo "PASS"
