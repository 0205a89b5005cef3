#!/usr/bin/env bash
# Installs the npm packages a folder's package-lock.json pins into its node_modules/, when any
# installed version differs from its pin (npm ci: exactly the lock file, nothing else).
# Usage: tools/sh/npm_deps.sh DIR
set -euo pipefail
dir=$1
stale=$(cd "$dir" && node -e '
  const lock = require("./package-lock.json");
  for (const [path, pin] of Object.entries(lock.packages)) {
    if (!path) continue;
    let version = "";
    try { version = require("./" + path + "/package.json").version; } catch (e) {}
    if (version !== pin.version) { console.log(path); break; }
  }')
if [ -n "$stale" ]; then
  (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
fi
