#!/usr/bin/env python3
"""The kill test of saved questionnaires: a phone saves answers and syncs its offline list against
the spreadsheet emulator, and is killed (SIGKILL) at random instants around the save and the sync,
then started again. After every run:

- every answer the app called safe ("Siap" let the officer go) is in the household's row of the
  emulator's workbook or in the offline list, and none older over newer: for each household, the
  count the app would show (the queued one, else the row's) is the newest count called safe, or a
  count saved after it;
- none twice: each household is one row of the worksheet, one entry of the list at most;
- the badge counts the entries of the list.

At the end an unkilled sync sends what is left: the list is empty and every row holds its newest
safe count.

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


def check(phone, promised, attempted, final=False):
    state = json.loads(phone.run("check").strip().splitlines()[-1])
    rows, entries = state["rows"], state["list"]
    if state["badge"] != len(entries):
        fail("the badge says %d, the list holds %d" % (state["badge"], len(entries)))
    ids = [e.get("id") for e in entries]
    if len(ids) != len(set(ids)):
        fail("a household is queued twice: %s" % ids)
    if final and entries:
        fail("the sync left entries: %s" % entries)
    for no in HOUSEHOLDS:
        if len(rows.get(no, [])) != 1:
            fail("household %s has %d rows" % (no, len(rows.get(no, []))))
        queued = next((count_of(e) for e in entries if e.get("id") == no), None)
        shown = queued if queued is not None else int(rows[no][0])
        newest = promised.get(no)
        if newest is None:
            continue
        if shown < newest:
            fail("household %s shows count %d, older than %d called safe" % (no, shown, newest))
        if shown not in attempted[no]:
            fail("household %s shows count %d, which no save gave" % (no, shown))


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
        phone = Phone(build, service, os.path.join(folder, "phone"))
        # How long an unkilled save takes: kills fall anywhere from its start to a little after.
        started = time.monotonic()
        out = phone.run("save", HOUSEHOLDS[0], "1000")
        span = time.monotonic() - started
        if "safe 1 1000" not in out or "sent" not in out:
            fail("the first save did not go through: %r" % out)
        promised = {HOUSEHOLDS[0]: 1000}
        attempted = {no: set() for no in HOUSEHOLDS}
        attempted[HOUSEHOLDS[0]].add(1000)
        figures = {"runs": 0, "saves": 0, "syncs": 0, "killed": 0, "killed_before_safe": 0,
                   "killed_after_safe": 0, "safe": 1, "checks": 0}

        for run in range(1, args.runs + 1):
            value = 1000 + run
            no = rng.choice(HOUSEHOLDS)
            saving = rng.random() < 0.75
            step = ("save", no, str(value)) if saving else ("sync",)
            if saving:
                attempted[no].add(value)
            process = phone.start(*step)
            try:
                process.wait(timeout=rng.uniform(0, span * 1.3))
                killed = False
            except subprocess.TimeoutExpired:
                process.send_signal(signal.SIGKILL)
                process.wait()
                killed = True
            out = process.stdout.read()
            safe = ("safe %s %d" % (no, value)) in out
            figures["runs"] += 1
            figures["saves" if saving else "syncs"] += 1
            if killed:
                figures["killed"] += 1
                if saving:
                    figures["killed_after_safe" if safe else "killed_before_safe"] += 1
            elif process.returncode != 0:
                fail("%s exited with %d" % (" ".join(step), process.returncode))
            if safe:
                figures["safe"] += 1
                promised[no] = max(promised.get(no, 0), value)
            check(phone, promised, attempted)
            figures["checks"] += 1

        out = phone.run("sync")
        check(phone, promised, attempted, final=True)
        figures["checks"] += 1
        print("kill test passed (seed %d, an unkilled save %.0f ms): %s"
              % (args.seed, span * 1000, json.dumps(figures)), flush=True)
    finally:
        service.stop()
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
