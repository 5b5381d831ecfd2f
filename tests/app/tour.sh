#!/usr/bin/env bash
# The app's tour on the demo province: a fresh province, three service accounts and the
# spreadsheet emulator on a free loopback port, all in a temporary folder that goes afterwards.
# Usage: tour.sh BUILD_DIR PICTURES_DIR
set -euo pipefail
build=$1
pictures=$2

work=$(mktemp -d)
emulator=
cleanup() {
  if [ -n "$emulator" ]; then
    kill "$emulator" 2>/dev/null || true
    wait "$emulator" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

spreadsheet=selora-demo
"$build/kawero-demo-province" --out "$work/workbook.json" --spreadsheet-id "$spreadsheet" >/dev/null
for account in a b c; do
  "$build/kawero-sheets-emulator" make-account --data "$work/workbook.json" \
    --email "kawero-$account@selora-demo.iam.gserviceaccount.com" \
    --out "$work/account-$account.json" --spreadsheet "$spreadsheet" >/dev/null
done

"$build/kawero-sheets-emulator" serve --data "$work/workbook.json" --port 0 --port-file "$work/port" --quiet &
emulator=$!
for _ in $(seq 100); do
  [ -s "$work/port" ] && break
  kill -0 "$emulator" 2>/dev/null || { echo "tour: the emulator did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$work/port" ] || { echo "tour: the emulator did not report its port" >&2; exit 1; }

cat > "$work/settings.json" <<JSON
{
  "spreadsheetId": "$spreadsheet",
  "serviceAccountA": "account-a.json",
  "serviceAccountB": "account-b.json",
  "serviceAccountC": "account-c.json",
  "sheetsEndpoint": "http://127.0.0.1:$(cat "$work/port")"
}
JSON
chmod 600 "$work/settings.json"

rm -rf "$pictures"
"$build/kawero" --tour "$pictures" --settings "$work/settings.json" --data-dir "$work/data"
