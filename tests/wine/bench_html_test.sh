#!/usr/bin/env bash
# stage-bench.html as a user finds it in the Windows zip: unpacked and opened from its folder
# (file://) in each browser engine installed here, it runs the shipped data (its first frame
# stage-record's, its findings stage-check's) and a folder given in it: the bench's own test of
# the one file (tests/web/bench_test.mjs), on the file from the zip.
# Usage: bench_html_test.sh ZIP SOURCE_DIR WEB_BUILD_DIR HOST_BUILD_DIR
set -euo pipefail
ZIP=$1
SOURCE_DIR=$2
WEB=$3
HOST=$4
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
(cd "$WORK" && cmake -E tar xf "$ZIP")
[ -f "$WORK/stage/stage-bench.html" ] || { echo "FAIL: the zip holds no stage/stage-bench.html"; exit 1; }
STAGE_ONE_FILE=$WORK/stage/stage-bench.html STAGE_SITE=$WEB/site STAGE_RECORD=$HOST/stage-record \
  STAGE_CHECK=$HOST/stage-check STAGE_CASE_FOLDERS=$HOST/tests/check/check_case_folders \
  STAGE_ASSETS=$SOURCE_DIR/assets STAGE_SERVE=$SOURCE_DIR/tools/web/serve.mjs \
  node --test --test-reporter=tap --test-name-pattern='stage-bench.html opened from disk' \
  "$SOURCE_DIR/tests/web/bench_test.mjs"
echo "PASS"
