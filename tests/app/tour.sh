#!/usr/bin/env bash
# The app's tour on the demo province: a fresh province, three service accounts and the
# spreadsheet emulator on a free loopback port, all in a temporary folder that goes afterwards.
# Usage: tour.sh BUILD_DIR PICTURES_DIR
# Renders offscreen unless QT_QPA_PLATFORM names another platform, so it runs without a display.
set -euo pipefail
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# shellcheck source=../../scripts/lib/demo-service.sh
source "$(dirname "$0")/../../scripts/lib/demo-service.sh"
build=$1
pictures=$2

work=$(mktemp -d)
cleanup() {
  stop_demo_service
  rm -rf "$work"
}
trap cleanup EXIT

make_demo_province "$build" "$work" selora-demo >/dev/null
start_demo_service "$build" "$work" selora-demo
mkdir -m 755 "$work/data"
"$build/kawero" --tour "$pictures" --settings "$work/settings.json" --data-dir "$work/data"

# What the tour left is its user's alone: every folder 0700, every file 0600 (the store, the log,
# the workbooks).
bad=$(find "$work/data" \( -type d ! -perm 700 \) -o \( -type f ! -perm 600 \) -printf '%m %p\n')
if [ -n "$bad" ]; then
  echo "tour: readable by other users:" >&2
  echo "$bad" >&2
  exit 1
fi
