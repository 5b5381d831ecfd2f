#!/usr/bin/env bash
# Runs the official Node.js client against kawero-sheets-emulator served from a fresh workbook:
#   conformance.sh EMULATOR_BINARY CONFORMANCE_DIR
# Exits with node's status; fails outright when the client's packages are not installed.
set -uo pipefail
# shellcheck source=../../scripts/lib/demo-service.sh
source "$(dirname "$0")/../../scripts/lib/demo-service.sh"

emulator="$1"
conformance="$2"
spreadsheet=SPREADSHEET_ID
email=conformance@kawero-conformance.iam.gserviceaccount.com

for package in @googleapis/sheets google-auth-library; do
  if [ ! -d "$conformance/node_modules/$package" ]; then
    echo "conformance: $conformance/node_modules/$package is missing; run scripts/setup (npm ci in tools/conformance)" >&2
    exit 1
  fi
done
command -v node >/dev/null || { echo "conformance: node is not installed" >&2; exit 1; }

work="$(mktemp -d)"
server=""
cleanup() {
  if [ -n "$server" ] && kill -0 "$server" 2>/dev/null; then
    kill -TERM "$server"
    wait "$server" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

cat > "$work/workbook.json" <<JSON
{
  "accounts": {},
  "spreadsheets": {
    "$spreadsheet": {
      "title": "Survey Selora",
      "editors": [],
      "sheets": [
        { "sheetId": 0, "title": "garis kemiskinan", "rowCount": 1000, "columnCount": 26,
          "rows": [["key", "nilai"], ["key1", 10], ["key2", "teks"]] },
        { "sheetId": 1, "title": "Sheet1", "rowCount": 1000, "columnCount": 26, "rows": [] }
      ]
    }
  }
}
JSON

"$emulator" make-account --data "$work/workbook.json" --email "$email" --out "$work/key.json" \
  --spreadsheet "$spreadsheet" || exit 1
"$emulator" serve --data "$work/workbook.json" --port 0 --port-file "$work/port" --quiet --quota &
server=$!

wait_for_port "$work/port" "$server" || exit 1

node "$conformance/conformance.mjs" --base-url "http://127.0.0.1:$(cat "$work/port")" \
  --key "$work/key.json" --spreadsheet "$spreadsheet"
status=$?

kill -TERM "$server"
wait "$server"
served=$?
server=""
if [ "$served" -ne 0 ]; then
  echo "conformance: the emulator exited with status $served on SIGTERM" >&2
  exit 1
fi
grep -q '"key9"' "$work/workbook.json" || { echo "conformance: the appended row is not in the workbook file" >&2; exit 1; }
exit "$status"
