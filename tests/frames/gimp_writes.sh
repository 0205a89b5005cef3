#!/usr/bin/env bash
# Writes the pictures writers.py made through GIMP in batch mode (script-fu) with its TGA and PNG
# defaults (TGA: run-length encoded, bottom-left origin): RGBA, an indexed copy and a grey one.
# Usage: gimp_writes.sh OUTDIR (after writers.py OUTDIR). Adds its files to OUTDIR/cases.txt with
# their expected pixels beside them. GIMP's TGA plug-in opens a display even in batch mode, so
# it runs on a private Xvfb server.
source "$(dirname "$0")/../window/xvfb_lib.sh"
out=$(cd "$1" && pwd)
start_xvfb
export HOME="$WORK/home"   # GIMP's settings folder, thrown away with WORK
mkdir -p "$HOME"

save() {  # save IMAGE NAME: TGA and PNG of the image's drawable, with GIMP's defaults
    echo "(let ((d (car (gimp-image-get-active-drawable $1))))
            (file-tga-save RUN-NONINTERACTIVE $1 d \"$out/$2.tga\" \"$2.tga\" 1 0)
            (file-png-save-defaults RUN-NONINTERACTIVE $1 d \"$out/$2.png\" \"$2.png\"))"
}
load() { echo "(car (gimp-file-load RUN-NONINTERACTIVE \"$out/$1\" \"$1\"))"; }

script="(let* ((rgba $(load pil_rgba.png)) (rgb $(load pil_rgb.png)) (grey $(load pil_grey8.png)))
  $(save rgba gimp_rgba)
  (gimp-image-convert-indexed rgb CONVERT-DITHER-NONE CONVERT-PALETTE-GENERATE 255 FALSE FALSE \"\")
  $(save rgb gimp_indexed)
  $(save grey gimp_grey))
(gimp-quit 0)"
timeout 300 gimp -i -b - <<<"$script" >"$WORK/gimp.log" 2>&1 || { cat "$WORK/gimp.log" >&2; fail "gimp failed"; }
for pair in gimp_rgba:pil_rgba.png gimp_indexed:pil_rgb.png gimp_grey:pil_grey8.png; do
    name=${pair%%:*} from=${pair#*:}
    for ext in tga png; do
        [ -s "$out/$name.$ext" ] || { cat "$WORK/gimp.log" >&2; fail "GIMP wrote no $name.$ext"; }
        cp "$out/$from.rgba" "$out/$name.$ext.rgba"
        echo "$name.$ext" >>"$out/cases.txt"
    done
done
