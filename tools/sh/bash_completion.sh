#!/bin/sh
# Writes a tool's bash completion from its --help, so that what completes is what the help lists.
# Usage: tools/sh/bash_completion.sh NAME HELP_FILE > completion
#   Each "--option" of the help completes; its argument (one space after it) completes as
#   folders (DIR), as the words listed (--format text, --format json), or as files (anything
#   else but N, WxH and X,Y). A "[DIR]" or "DIR..." on a usage line makes the other words
#   complete as folders, a FILE as files; "NAME WORD" usage lines make WORD a command to complete.
set -eu
name=$1
help=$2

awk -v name="$name" '
function add_value(opt, v) {
    if (!(opt in kind)) { order[++n] = opt; kind[opt] = "" }
    if (v == "") return
    if (v == "DIR" || v ~ /^DIR\.*$/) kind[opt] = "dirs"
    else if (v ~ /^[a-z][a-z0-9-]*$/) { kind[opt] = "words"; words[opt] = words[opt] " " v }
    else if (v == "N" || v == "K" || v ~ /^[A-Z]x[A-Z]$/ || v ~ /^[A-Z],[A-Z]$/) { if (kind[opt] == "") kind[opt] = "none" }
    else if (kind[opt] != "dirs" && kind[opt] != "words") kind[opt] = "files"
}
{
    line = $0
    usage = (line ~ /^Usage:/ || line ~ "^ +" name " ")
    if (usage) {
        rest = line
        sub(/^Usage: */, "", rest)
        sub(/^ +/, "", rest)
        if (index(rest, name " ") == 1) {
            split(substr(rest, length(name) + 2), w, " ")
            if (w[1] ~ /^[a-z]+$/ && !(w[1] in cmds)) { cmds[w[1]] = 1; cmdlist = cmdlist " " w[1] }
            if (rest ~ /\[DIR\]|DIR\.\.\./) positional = "dirs"
            else if (rest ~ /FILE|OUT\./ && positional == "") positional = "files"
        }
    }
    while (match(line, /--[a-z][a-z0-9-]*( [^ |\[\]()]+)?/)) {
        tok = substr(line, RSTART, RLENGTH)
        before = RSTART > 1 ? substr(line, RSTART - 1, 1) : " "
        line = substr(line, RSTART + RLENGTH)
        if (before != " " && before != "[" && before != "(") continue
        sp = index(tok, " ")
        opt = sp ? substr(tok, 1, sp - 1) : tok
        v = sp ? substr(tok, sp + 1) : ""
        sub(/[.,;:]$/, "", v)
        # A word value is followed by the description two spaces or more on ("--format text
        # compiler-style"); a lowercase word one space on is prose ("--raster draws anyway").
        if (v ~ /^[a-z]/ && substr(line, 1, 2) != "  " && line != "") v = ""
        add_value(opt, v)
    }
}
END {
    fn = "_" name; gsub(/-/, "_", fn)
    print "# bash completion for " name ", made from its --help by tools/sh/bash_completion.sh."
    print fn "() {"
    print "    local cur=${COMP_WORDS[COMP_CWORD]} prev="
    print "    [ \"$COMP_CWORD\" -gt 0 ] && prev=${COMP_WORDS[COMP_CWORD-1]}"
    print "    COMPREPLY=()"
    print "    case $prev in"
    for (i = 1; i <= n; ++i) {
        o = order[i]
        if (kind[o] == "dirs") print "        " o ") compopt -o filenames; mapfile -t COMPREPLY < <(compgen -d -- \"$cur\"); return ;;"
        else if (kind[o] == "files") print "        " o ") compopt -o filenames; mapfile -t COMPREPLY < <(compgen -f -- \"$cur\"); return ;;"
        else if (kind[o] == "words") print "        " o ") mapfile -t COMPREPLY < <(compgen -W \"" substr(words[o], 2) "\" -- \"$cur\"); return ;;"
        else if (kind[o] == "none") print "        " o ") return ;;"
    }
    print "    esac"
    opts = ""
    for (i = 1; i <= n; ++i) opts = opts (i > 1 ? " " : "") order[i]
    print "    if [[ $cur == -* ]]; then"
    print "        mapfile -t COMPREPLY < <(compgen -W \"" opts "\" -- \"$cur\")"
    print "        return"
    print "    fi"
    if (cmdlist != "") {
        print "    if [ \"$COMP_CWORD\" -eq 1 ]; then"
        print "        mapfile -t COMPREPLY < <(compgen -W \"" substr(cmdlist, 2) "\" -- \"$cur\")"
        print "        return"
        print "    fi"
    }
    if (positional == "dirs") print "    compopt -o filenames; mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")"
    else if (positional == "files") print "    compopt -o filenames; mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")"
    print "}"
    print "complete -F " fn " " name
}' "$help"
