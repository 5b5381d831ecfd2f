# shellcheck shell=bash
# Sourced by the scripts that run the app against the spreadsheet emulator on the demo province.

# wait_for_port FILE PID: waits until the server PID has written its port to FILE (10 s at most).
wait_for_port() {
  local file=$1 pid=$2
  for _ in $(seq 200); do
    [ -s "$file" ] && return 0
    kill -0 "$pid" 2>/dev/null || { echo "the emulator exited before listening" >&2; return 1; }
    sleep 0.05
  done
  echo "the emulator reported no port in $file" >&2
  return 1
}

# make_demo_province BUILD DIR SPREADSHEET: a fresh province in DIR/workbook.json, shared with three
# service accounts whose key documents go to DIR/keys.
make_demo_province() {
  local build=$1 dir=$2 spreadsheet=$3
  mkdir -p "$dir"
  "$build/kawero-demo-province" --out "$dir/workbook.json.new" --spreadsheet-id "$spreadsheet"
  add_demo_accounts "$build" "$dir" "$spreadsheet" "$dir/workbook.json.new"
  mv "$dir/workbook.json.new" "$dir/workbook.json"
}

# add_demo_accounts BUILD DIR SPREADSHEET [WORKBOOK]: three service accounts, editors of SPREADSHEET
# in WORKBOOK (default DIR/workbook.json), their key documents in DIR/keys.
add_demo_accounts() {
  local build=$1 dir=$2 spreadsheet=$3 workbook=${4:-$2/workbook.json} account
  mkdir -p "$dir/keys"
  chmod 700 "$dir" "$dir/keys"
  for account in a b c; do
    "$build/kawero-sheets-emulator" make-account --data "$workbook" \
      --email "kawero-$account@selora-demo.iam.gserviceaccount.com" \
      --out "$dir/keys/account-$account.json" --spreadsheet "$spreadsheet" >/dev/null
  done
}

# start_demo_service BUILD DIR SPREADSHEET: serves DIR/workbook.json on a free loopback port and
# writes the app's DIR/settings.json for it. Sets emulator_pid and emulator_url.
start_demo_service() {
  local build=$1 dir=$2 spreadsheet=$3
  rm -f "$dir/port"
  "$build/kawero-sheets-emulator" serve --data "$dir/workbook.json" --port 0 --port-file "$dir/port" --quiet &
  emulator_pid=$!
  wait_for_port "$dir/port" "$emulator_pid" || return 1
  emulator_url="http://127.0.0.1:$(cat "$dir/port")"
  (
    umask 077
    cat > "$dir/settings.json" <<JSON
{
  "spreadsheetId": "$spreadsheet",
  "serviceAccountA": "keys/account-a.json",
  "serviceAccountB": "keys/account-b.json",
  "serviceAccountC": "keys/account-c.json",
  "sheetsEndpoint": "$emulator_url"
}
JSON
  )
}

# stop_demo_service: stops the emulator start_demo_service started, if any.
stop_demo_service() {
  [ -n "${emulator_pid:-}" ] || return 0
  kill "$emulator_pid" 2>/dev/null || true
  wait "$emulator_pid" 2>/dev/null || true
  emulator_pid=
}
