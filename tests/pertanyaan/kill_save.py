#!/usr/bin/env python3
"""The kill test of saved questionnaires: a phone saves answers and syncs its offline list against
the spreadsheet emulator, and is killed (SIGKILL) at random instants around the save and the sync,
then started again. Some runs start the sync while the save's send is under way; in others a second
phone (its own store, the same accounts) saves the same household at the same moment, and either
may be killed. Counts are 2 * (1000 + run) + phone, so that each tells its run and its phone.
After every run:

- every answer a phone called safe ("Siap" let the officer go) is in the household's row of the
  emulator's workbook or in that phone's offline list, and none older over newer: for each
  household, the count the phone would show (its queued one, else the row's) is its newest count
  called safe, a count saved after it, or the other phone's;
- none twice: each household is one row of the worksheet, one entry of a list at most;
- none in another household's row: every row's count is one saved for that household;
- the badge counts the entries of the list.

At the end an unkilled sync of each phone sends what is left: the lists are empty.

    kill_save.py BUILD_DIR [--runs N] [--seed S] [--keep DIR]

Prints the figures (runs, kills before/after "safe", saves called safe, checks) and exits non-zero
at the first broken rule, saying which.
"""
import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HOUSEHOLDS = ["1", "2", "3"]
SPREADSHEET = "kill-test-spreadsheet"


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


class Service:
    """The demo province's workbook, served by the emulator on a free loopback port."""

    def __init__(self, build, folder):
        self.folder = folder
        workbook = os.path.join(folder, "workbook.json")
        # Few households: the reload of the samples after each send stays short.
        subprocess.run([os.path.join(build, "kawero-demo-province"), "--out", workbook, "--spreadsheet-id",
                        SPREADSHEET, "--households", "30"], check=True, stdout=subprocess.DEVNULL)
        os.makedirs(os.path.join(folder, "keys"), mode=0o700, exist_ok=True)
        for account in "abc":
            subprocess.run([os.path.join(build, "kawero-sheets-emulator"), "make-account", "--data", workbook,
                            "--email", "kawero-%s@kill-test.iam.gserviceaccount.com" % account, "--out",
                            os.path.join(folder, "keys", "account-%s.json" % account), "--spreadsheet",
                            SPREADSHEET], check=True, stdout=subprocess.DEVNULL)
        port_file = os.path.join(folder, "port")
        self.process = subprocess.Popen([os.path.join(build, "kawero-sheets-emulator"), "serve", "--data",
                                         workbook, "--port", "0", "--port-file",
                                         port_file, "--quiet"])
        for _ in range(200):
            if os.path.exists(port_file) and os.path.getsize(port_file) > 0:
                break
            time.sleep(0.05)
        else:
            fail("the emulator reported no port")
        with open(port_file) as f:
            port = f.read().strip()
        settings = {
            "spreadsheetId": SPREADSHEET,
            "serviceAccountA": "keys/account-a.json",
            "serviceAccountB": "keys/account-b.json",
            "serviceAccountC": "keys/account-c.json",
            "sheetsEndpoint": "http://127.0.0.1:" + port,
        }
        self.settings = os.path.join(folder, "settings.json")
        with open(os.open(self.settings, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
            json.dump(settings, f)

    def stop(self):
        self.process.terminate()
        self.process.wait()


class Phone:
    def __init__(self, build, service, folder):
        self.saver = os.path.join(build, "tests", "pertanyaan", "kill_saver")
        self.base = [self.saver, "--settings", service.settings, "--data-dir", folder]

    def start(self, *step):
        return subprocess.Popen(self.base + list(step), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

    def run(self, *step):
        done = subprocess.run(self.base + list(step), capture_output=True, text=True, timeout=120)
        if done.returncode != 0:
            fail("%s exited with %d: %s" % (" ".join(step), done.returncode, done.stderr.strip()))
        return done.stdout


def count_of(entry):
    value = entry.get("r203k")
    return int(value) if value not in (None, "") else None


def check(phones, promised, attempted, initial, final=False):
    rows = None
    for p, phone in enumerate(phones):
        state = json.loads(phone.run("check").strip().splitlines()[-1])
        rows, entries = state["rows"], state["list"]
        if state["badge"] != len(entries):
            fail("phone %d: the badge says %d, the list holds %d" % (p, state["badge"], len(entries)))
        ids = [e.get("id") for e in entries]
        if len(ids) != len(set(ids)):
            fail("phone %d: a household is queued twice: %s" % (p, ids))
        if final and entries:
            fail("phone %d: the sync left entries: %s" % (p, entries))
        for no in HOUSEHOLDS:
            if len(rows.get(no, [])) != 1:
                fail("household %s has %d rows" % (no, len(rows.get(no, []))))
            row = int(rows[no][0])
            if row not in attempted[no] and row != initial[no]:
                fail("household %s holds count %d, which no save for it gave" % (no, row))
            queued = next((count_of(e) for e in entries if e.get("id") == no), None)
            if queued is not None and queued not in attempted[no]:
                fail("phone %d queues count %d for household %s, which no save for it gave" % (p, queued, no))
            newest = promised[p].get(no)
            if newest is None:
                continue
            shown = queued if queued is not None else row
            # Older than its own newest safe count, and not the other phone's: lost.
            if shown < newest and (shown == initial[no] or shown % 2 == p):
                fail("phone %d: household %s shows count %d, older than %d called safe" % (p, no, shown, newest))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=300)
    parser.add_argument("--seed", type=int, default=int(time.time()))
    parser.add_argument("--keep", help="keep the workbook and the store in this folder")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    rng = random.Random(args.seed)

    folder = args.keep or tempfile.mkdtemp(prefix="kawero-kill-")
    os.makedirs(folder, exist_ok=True)
    os.chmod(folder, 0o700)
    service = Service(build, folder)
    try:
        phones = [Phone(build, service, os.path.join(folder, "phone%d" % p)) for p in (0, 1)]
        # How long an unkilled save takes: kills fall anywhere from its start to a little after.
        started = time.monotonic()
        out = phones[0].run("save", HOUSEHOLDS[0], "2000")
        span = time.monotonic() - started
        if "safe 1 2000" not in out or "sent" not in out:
            fail("the first save did not go through: %r" % out)
        promised = [{HOUSEHOLDS[0]: 2000}, {}]
        attempted = {no: set() for no in HOUSEHOLDS}
        attempted[HOUSEHOLDS[0]].add(2000)
        state = json.loads(phones[0].run("check").strip().splitlines()[-1])
        initial = {no: int(state["rows"][no][0]) for no in HOUSEHOLDS}
        initial[HOUSEHOLDS[0]] = None
        figures = {"runs": 0, "saves": 0, "saves_with_sync": 0, "syncs": 0, "two_phones": 0, "killed": 0,
                   "killed_before_safe": 0, "killed_after_safe": 0, "safe": 1, "checks": 0}

        for run in range(1, args.runs + 1):
            no = rng.choice(HOUSEHOLDS)
            draw = rng.random()
            kind = "save" if draw < 0.5 else "save-sync" if draw < 0.7 else "sync"
            # Now and then the second phone saves the same household at the same moment.
            both = kind != "sync" and rng.random() < 0.3
            steps = []
            for p in ((0, 1) if both else (rng.choice((0, 1)),)):
                value = 2 * (1000 + run) + p
                steps.append((p, value, (kind, no, str(value)) if kind != "sync" else ("sync",)))
                if kind != "sync":
                    attempted[no].add(value)
            processes = [(p, value, phones[p].start(*step)) for p, value, step in steps]
            deadline = time.monotonic() + rng.uniform(0, span * 1.3)
            for p, value, process in processes:
                try:
                    process.wait(timeout=max(0.0, deadline - time.monotonic()))
                    killed = False
                except subprocess.TimeoutExpired:
                    process.send_signal(signal.SIGKILL)
                    process.wait()
                    killed = True
                out = process.stdout.read()
                safe = kind != "sync" and ("safe %s %d" % (no, value)) in out
                if killed:
                    figures["killed"] += 1
                    if kind != "sync":
                        figures["killed_after_safe" if safe else "killed_before_safe"] += 1
                elif process.returncode != 0:
                    fail("phone %d: %s exited with %d" % (p, kind, process.returncode))
                if safe:
                    figures["safe"] += 1
                    promised[p][no] = max(promised[p].get(no, 0), value)
            figures["runs"] += 1
            figures[{"save": "saves", "save-sync": "saves_with_sync", "sync": "syncs"}[kind]] += 1
            figures["two_phones"] += 1 if both else 0
            check(phones, promised, attempted, initial)
            figures["checks"] += 1

        for phone in phones:
            phone.run("sync")
        check(phones, promised, attempted, initial, final=True)
        figures["checks"] += 1
        print("kill test passed (seed %d, an unkilled save %.0f ms): %s"
              % (args.seed, span * 1000, json.dumps(figures)), flush=True)
    finally:
        service.stop()
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
