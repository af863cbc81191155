"""The program kest as a process: its options, exit codes, signals and paced console."""

import itertools
import os
import random
import re
import resource
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parents[2] / "service"))
from service_client import OK, Client, text  # noqa: E402

KEST = os.environ["KEST"]
PATIENCE = 120  # s
# The application asks for a save of a changed setting, and the save begins.
SAVE_REQUESTED = ("run 5\nset SYS_ID.SS_HOURS.IN 7\nset MASTER.SAVETUNES.IN_1 1\n"
                  "until _MASTER._SYS_INFO.EE_BUSY == 1 1\n")
GAVE_UP = "kest: the power-off gave up, since the file work had got no further for 10 s"
REFUSED_STOP = ("error: expected the module to stop, found that the application withholds its stop permissive: "
                "trip the turbine and wait for a standstill")
CLOSED = "kest: the console has closed at the end of its input; the controller runs on until Ctrl-C or SIGTERM"
# The disk holds every write to the event log.
EVENT_LOG_HELD = {"KEST_STALL_WRITES": "1", "KEST_STALL_NAMES": "ae_eventlog.csv"}
# Every write, but no sync: a sync of lines already written, which may still be to come when the stall begins, is let
# through, so that the write held is that of the next event.
EVENT_LOG_WRITES_HELD = {"KEST_STALL_ONLY_WRITES": "1", "KEST_STALL_NAMES": "ae_eventlog.csv"}
# Two events in the log: "Reset command activated", of the alarms and of the shutdowns. One in the first seconds after a
# start is ignored.
RESET = "set board.key.RESET 1\nrun 0.5\nset board.key.RESET 0\n"
# Both data logs begin to write their first file about 24 s after the start.
BOTH_PRINTING = "until DATALOG_FAST.DLOG.PRINTING == 1 40\nuntil DATALOG_SLOW.TREND_DLOG.PRINTING == 1 40\n"
# What the event log gets at every start, after the power-up trip.
EVENTS_OF_A_START = ["Reset command activated", "Reset command activated", "TRIP_08:  Power Up Trip",
                     "TRIP_01:  External Trip Input 1", "TRIP_12:  Configuration Error"]


def kest(*arguments, script="", env=None, **options):
    return subprocess.run([KEST, *arguments], input=script, capture_output=True, text=True, timeout=PATIENCE, env=env,
                          **options)


def with_file_size_limit():
    """A process whose files may grow to 4 KiB, and which is told so by its writes failing, not by a signal."""
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))


def on_faulty_disk(**faults):
    """The environment of a program whose disk stalls or fails as the preloaded library is told."""
    # An instrumented program must not be told that its sanitizer comes second.
    return {**os.environ, "LD_PRELOAD": os.environ["KEST_STALLED_DISK"], "ASAN_OPTIONS": "verify_asan_link_order=0",
            **faults}


def is_error(line):
    return line.startswith("error")


def own_lines(errors):
    """The program's own lines, but for a port that another test's program happens to hold."""
    return [line for line in errors
            if line.startswith("kest: ") and not re.match(r"kest: cannot open (TCP|UDP) port ", line)]


def eventually(what, condition, patience=PATIENCE):
    deadline = time.monotonic() + patience
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError(f"not within {patience} s: {what}")
        time.sleep(0.05)


def session_with(address):
    """A tool's session, once the service port answers."""
    deadline = time.monotonic() + PATIENCE
    while True:
        try:
            return Client(address)
        except ConnectionError:
            if time.monotonic() > deadline:
                raise
            time.sleep(0.05)


class Lines:
    """What a program writes to one of its streams, gathered as it comes."""

    def __init__(self, stream):
        self.lines = []
        self.reader = threading.Thread(target=lambda: self.lines.extend(line.rstrip("\n") for line in stream))
        self.reader.start()

    def await_line(self, line, patience=PATIENCE):
        eventually(f"the line {line!r}", lambda: line in self.lines, patience)

    def picked(self, keep, count, patience=PATIENCE):
        """The lines that keep picks, once there are count of them: the other stream's reader may be ahead of this
        one's, so a line on it says nothing of what this one has read yet."""
        try:
            eventually(f"{count} lines", lambda: len([line for line in self.lines if keep(line)]) >= count, patience)
        except AssertionError as error:
            raise AssertionError(f"{error}, after {self.lines[-10:]}") from None
        return [line for line in self.lines if keep(line)]

    def all(self):
        self.reader.join(PATIENCE)
        return self.lines


class ProgramTest(unittest.TestCase):
    def setUp(self):
        self.state = self.enterContext(tempfile.TemporaryDirectory())

    def start_paced(self, *arguments):
        offset = str(random.randrange(11000, 25000))
        program = subprocess.Popen(
            [KEST, "--state", self.state, "--port-offset", offset, *arguments],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.enterContext(program)
        self.addCleanup(program.kill)
        self.assertEqual(program.stdout.readline(), "ready\n")
        return program

    def test_a_script_gives_the_same_output_on_every_run(self):
        names = [line.split("\t")[0] for line in kest("--script", "-", script="names").stdout.splitlines()]
        script = "run 20\n" + "".join(f'get "{name}"\n' for name in names)
        first, second = (kest("--script", "-", script=script) for _ in range(2))
        self.assertEqual((first.returncode, len(first.stdout.splitlines())), (0, len(names)))
        self.assertEqual((first.stdout, first.stderr), (second.stdout, second.stderr))

    def test_a_mistake_ends_a_script(self):
        result = kest("--script", "-", "--stay", "--port-offset", "25001", script="run 1\nset board.estop on\nhelp\n")
        self.assertEqual((result.returncode, result.stdout), (1, ""))
        self.assertIn("\n-:2: expected 0 or 1, found on\n", result.stderr)

    def test_a_bad_option_gets_one_line(self):
        for arguments in ["--fast", "--stay", "extra", "account", "--port-offset -1", "--port-offset 65000",
                          "--listen here", "--peer 1.2.3.4", "--peer 1.2.3.4=127.0.0.1:70000", "--can 2=/dev/null",
                          "--serial /nowhere", "--script - --peer 1.2.3.4=127.0.0.1:1", "--state /dev/null/state",
                          "--script /nowhere", "--script /", "--serial /dev/null", "--can 1=/dev/null"]:
            with self.subTest(arguments):
                result = kest(*arguments.split())
                self.assertEqual((result.returncode, result.stdout), (2, ""))
                self.assertRegex(result.stderr, r"\Akest: .+\n\Z")

    def test_a_bad_option_is_named_as_typed(self):
        near, far = os.openpty()
        for end in (near, far):
            self.addCleanup(os.close, end)
        terminal = os.ttyname(far)
        wrong_word = "kest: expected an option or account add (see --help), found "
        offset = "kest: --port-offset: expected a whole number from 0 to 60000, found "
        for arguments, line in [
                (["--scrpt", "x"], wrong_word + '"--scrpt"'),
                (["acount", "add", "bob", "3"], wrong_word + '"acount"'),
                (["--script", "-", "extra", "more"], wrong_word + '"extra"'),
                (["--port-offset", "abc"], offset + '"abc"'),
                (["--port-offset", "60001"], offset + '"60001"'),
                (["--can", f"3={terminal}", "--can", f"3={terminal}"],
                 f'kest: --can: expected one device for network 3, found "3={terminal}"')]:
            with self.subTest(arguments):
                result = kest(*arguments)
                self.assertEqual((result.returncode, result.stdout, result.stderr), (2, "", line + "\n"))

    def test_account_names_its_only_subcommand(self):
        for arguments, found in [("account remove engineer", '"remove"'), ("account", "none")]:
            with self.subTest(arguments):
                result = kest(*arguments.split())
                self.assertEqual((result.returncode, result.stderr),
                                 (2, f"kest: account: expected the subcommand add, found {found}\n"))

    def test_the_paced_console_survives_mistakes_and_a_stopped_process(self):
        program = self.start_paced()
        self.assertIn("in use", kest("--state", self.state).stderr)
        program.stdin.write("expect board.estop == 1\n" + "x" * 200_000 + "\nget board.estop\n")
        program.stdin.flush()
        self.assertEqual(program.stdout.readline(), "board.estop = 0\n")

        program.send_signal(signal.SIGSTOP)
        time.sleep(1)
        program.send_signal(signal.SIGCONT)
        commands = "until _MASTER._SYS_INFO.M_TOT_LOAD >= 1 5\nrun 1.5\nget _MASTER._SYS_INFO.RG_SLIP\nquit\n"
        out, errors = program.communicate(commands, timeout=PATIENCE)
        self.assertEqual((program.returncode, out), (0, "_MASTER._SYS_INFO.RG_SLIP = 0\n"))
        self.assertEqual([line for line in errors.splitlines() if line.startswith("error")],
                         ["error: expected board.estop == 1, found 0",
                          "error: expected a line of at most 65536 characters, found a longer one"])

    def test_it_runs_on_after_a_script_and_the_end_of_input_until_a_signal(self):
        for power_off in [signal.SIGINT, signal.SIGTERM]:
            with self.subTest(power_off), tempfile.NamedTemporaryFile("w") as script:
                script.write("run 5\nset board.contact.1 1\n")
                script.flush()
                program = self.start_paced("--script", script.name, "--stay")
                program.stdin.write("get board.contact.1")
                program.stdin.close()
                self.assertEqual(program.stdout.readline(), "board.contact.1 = 1\n")
                self.assertRaises(subprocess.TimeoutExpired, program.wait, 0.5)
                program.send_signal(power_off)
                self.assertEqual(program.wait(PATIENCE), 0)
                self.assertEqual(own_lines(program.stderr.read().splitlines()), [CLOSED])

    def test_only_a_desk_permits_the_simulator_from_the_first_frame_of_every_start(self):
        # The first load is measured 2 s into a start, so the button is pressed and the permissive watched before that.
        samples = 30
        press_and_watch = ("set SPEED_SIM.INTERNAL_SIM.IN_1 1\n"
                           + "get MASTER.NO_HARDWARE.EQ IFACE_MODE.SIM_PERM.B_NAME\nrun 0.1\n" * samples
                           + "get SPEED_SIM.SIM_MODE_ACTS.B_NAME\n")
        for site, desk in [((), 0), (("--off-target",), 1)]:
            for restart in ["", "run 3\nstop\nstart\n"]:
                with self.subTest(site=site, restart=restart):
                    self.state = self.enterContext(tempfile.TemporaryDirectory())
                    program = self.start_paced(*site)
                    program.stdin.write(restart + press_and_watch)
                    program.stdin.flush()
                    answers = [int(program.stdout.readline().split(" = ")[1]) for _ in range(2 * samples + 1)]
                    hardware, permitted, simulating = answers[0:-1:2], answers[1::2], answers[-1]
                    # The 80 ms group sees the figure through a copy, so on a desk its permissive comes a little later.
                    self.assertEqual((set(hardware), set(permitted[samples // 2:]), simulating), ({desk}, {desk}, desk))
                    if not desk:
                        self.assertEqual(set(permitted), {0})
                    program.kill()

    def test_a_script_that_ends_in_the_middle_of_a_save_lets_it_finish(self):
        self.assertEqual(kest("--script", "-", "--state", self.state, script=SAVE_REQUESTED).returncode, 0)
        result = kest("--script", "-", "--state", self.state, script="expect SYS_ID.SS_HOURS.IN == 7\n")
        self.assertEqual(result.returncode, 0, result.stderr[-500:])
        self.assertEqual([path.name for path in Path(self.state).rglob("*.tmp")], [])


class FaultyDiskTest(unittest.TestCase):
    """The program on a disk that stops answering or fails, on which no stop, save or power-off may hang or hide a
    save that is lost."""

    def setUp(self):
        self.state = Path(self.enterContext(tempfile.TemporaryDirectory()))
        self.file = self.state / "KEST700-0001_A.ee"
        self.temporary = self.file.with_name(self.file.name + ".tmp")
        self.stall = self.state / "stall"
        self.addCleanup(self.stall.unlink, missing_ok=True)
        self.log = self.state / "ae_eventlog.csv"

    def save_hours(self, hours, further=""):
        result = kest("--script", "-", "--state", self.state, script=f"set SYS_ID.SS_HOURS.IN {hours}\n{further}save\n")
        self.assertEqual(result.returncode, 0, result.stderr[-500:])

    def assert_hours(self, hours):
        result = kest("--script", "-", "--state", self.state, script=f"expect SYS_ID.SS_HOURS.IN == {hours}\n")
        self.assertEqual(result.returncode, 0, result.stderr[-500:])

    def stop_module(self, program, errors):
        """Gives `stop` until the module takes it. The application withholds its stop permissive for a moment after a
        start, and the executive takes the permissive only from a pass in which every rate group has run since the last
        slip, which a busy machine can keep from coming for longer."""
        deadline = time.monotonic() + PATIENCE
        while True:
            taken, refused = errors.lines.count("tRGEnd Done"), errors.lines.count(REFUSED_STOP)
            program.stdin.write("stop\n")
            program.stdin.flush()
            eventually("the answer to a stop", lambda: errors.lines.count("tRGEnd Done") > taken
                       or errors.lines.count(REFUSED_STOP) > refused, patience=150)
            if errors.lines.count("tRGEnd Done") > taken:
                return
            self.assertLess(time.monotonic(), deadline, errors.lines[-10:])
            program.stdin.write("run 1\n")

    def start_stalling(self, commands, hold=True, **faults):
        """A paced program whose fsync of a temporary file, or what `faults` choose, waits for as long as the file
        `stall` exists, which it does from `ready` on if `hold`, or from before the program begins if `hold` is
        "launch", so that the disk's first such step is held, however soon it comes."""
        self.port_offset = random.randrange(11000, 25000)
        if hold == "launch":
            self.stall.touch()
        program = subprocess.Popen([KEST, "--state", self.state, "--port-offset", str(self.port_offset)],
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                   env=on_faulty_disk(KEST_STALL_WHILE=str(self.stall), **faults))
        self.enterContext(program)
        self.addCleanup(program.kill)
        out, errors = Lines(program.stdout), Lines(program.stderr)
        out.await_line("ready")
        if hold is True:
            self.stall.touch()
        program.stdin.write(commands)
        program.stdin.flush()
        return program, out, errors

    def test_a_stop_ends_while_a_save_never_does_and_a_power_off_then_names_that_file(self):
        self.save_hours(5)
        self.assert_stop_gives_up_the_save(SAVE_REQUESTED)

    def test_a_stop_ends_while_the_save_that_it_makes_itself_never_does(self):
        # The command stays on in the file, so a stop before the terminal task's first pass makes that save itself.
        self.save_hours(5, "set MASTER.SAVETUNES.IN_1 1\n")
        self.assert_stop_gives_up_the_save("set SYS_ID.SS_HOURS.IN 7\n")

    def assert_stop_gives_up_the_save(self, commands):
        program, out, errors = self.start_stalling(commands + "stop\nget board.contact.1\n")
        # The stop gives the save up after a minute, and ends soon after. Then the console answers.
        out.await_line("board.contact.1 = 0", patience=150)
        errors.await_line("tRGEnd Done")
        self.assertLess(errors.lines.index("Save of EE file KEST700-0001_A.ee did not end in time and may be lost"),
                        errors.lines.index("tRGEnd Done"))

        # The sync that the stop gave up on is still under way.
        program.send_signal(signal.SIGTERM)
        self.assertEqual(program.wait(PATIENCE), 3)
        self.assertEqual(own_lines(errors.all()),
                         [GAVE_UP, f"kest: not written: {self.file}", f"kest: not written: {self.temporary}"])
        # The file is whole, with the setting of before, whatever the sync that never ended does later.
        self.stall.unlink()
        self.assert_hours(5)

    def test_events_that_a_stop_leaves_unwritten_are_noted(self):
        # Each start latches the same five trips and alarms, and the first of them holds the log's writes. The held
        # write lands before the next start, so that it takes no place that the next log's writes have taken.
        program, out, errors = self.start_stalling("run 5\nstop\nget board.contact.1\n", hold="launch",
                                                   **EVENT_LOG_HELD)
        out.await_line("board.contact.1 = 0")
        self.stall.unlink()
        log = self.state / "ae_eventlog.csv"
        eventually("the held write", lambda: log.exists() and log.stat().st_size > 0)
        program.stdin.write("start\nrun 5\nquit\n")
        program.stdin.flush()
        self.assertEqual(program.wait(PATIENCE), 0, errors.all()[-5:])

        log = log.read_text()
        events = re.findall(r"^[0-9]{4}-[A-Z][a-z]{2}-[0-9]{2} [0-9:.]{12},[A-Z_.0-9]+,[^\n]+,,(?:1|500)$", log, re.M)
        noted = sum(int(count) for count in re.findall(r"^([0-9]+) LATCH_AE events were not captured", log, re.M))
        self.assertEqual((len(events) + noted, len(log.splitlines())), (10, len(events) + (noted > 0)), log)

    def test_a_data_log_that_a_stop_leaves_unwritten_says_so(self):
        # Either neither print ends, or both have ended before the stop, which then has nothing to say of them.
        names = ["DATALOG_FAST_DLOG1", "TREND_DLOG1"]
        for ended in [False, True]:
            with self.subTest(ended=ended):
                self.state = Path(self.enterContext(tempfile.TemporaryDirectory()))
                self.stall = self.state / "stall"
                program, out, errors = self.start_stalling("" if ended else BOTH_PRINTING, hold=not ended,
                                                           KEST_STALL_NAMES="DLOG1.tmp")
                if ended:
                    eventually("both files", lambda: all((self.state / f"{name}.log").exists() for name in names))
                program.stdin.write("stop\nget board.contact.1\n")
                program.stdin.flush()
                out.await_line("board.contact.1 = 0")
                lost = [] if ended else [f"event 3: Print of {name}.log did not end before the stop and may be lost"
                                         for name in names]
                def unended(line):
                    return "did not end before the stop" in line

                self.assertCountEqual(errors.picked(unended, len(lost)), lost)
                self.stall.unlink(missing_ok=True)
                program.stdin.write("quit\n")
                program.stdin.flush()
                program.wait(PATIENCE)
                # An empty list above can be read before a wrong line has come; once the program has ended, all has.
                self.assertCountEqual(filter(unended, errors.all()), lost)

    def test_the_console_waits_a_minute_at_most_for_a_save(self):
        # The second waits for the first, which waits for the disk.
        self.save_hours(5)
        program, out, errors = self.start_stalling("set SYS_ID.SS_HOURS.IN 7\nsave\nsave\nget board.contact.1\n")
        out.await_line("board.contact.1 = 0", patience=150)
        self.assertEqual(errors.picked(is_error, 2),
                         ["error: expected the tunables to be saved within 60 s, found that the save goes on and may be "
                          "lost"] * 2)
        program.send_signal(signal.SIGTERM)
        self.assertEqual(program.wait(PATIENCE), 3)
        self.stall.unlink()
        self.assert_hours(5)

    def test_the_console_waits_a_minute_at_most_for_a_call(self):
        # The function reads a file, behind a held write of the event log. Once the disk answers, it ends.
        program, out, errors = self.start_stalling("run 5\ncall NVLogReadBuffer\nget board.contact.1\n",
                                                   hold="launch", **EVENT_LOG_HELD)
        out.await_line("board.contact.1 = 0", patience=150)
        self.assertEqual(errors.picked(is_error, 1),
                         ["error: expected NVLogReadBuffer to return within 60 s, found that it goes on and may be "
                          "lost"])
        # A power-off would give up at once on a write that has taken this long, so the work is let end first.
        self.stall.unlink()
        program.stdin.write("run 5\nquit\n")
        program.stdin.flush()
        self.assertEqual(program.wait(PATIENCE), 0, errors.lines[-5:])

    def test_the_console_waits_a_minute_at_most_for_a_start_and_lets_nothing_run_beside_it(self):
        # The stop leaves a write of the event log held, and the next start reads the tunables behind it. Then either
        # the power goes off, or the disk answers.
        for disk_answers in [False, True]:
            with self.subTest(disk_answers=disk_answers):
                self.state = Path(self.enterContext(tempfile.TemporaryDirectory()))
                self.stall, self.log = self.state / "stall", self.state / "ae_eventlog.csv"
                program, out, errors = self.start_stalling("run 5\n", hold="launch", **EVENT_LOG_HELD)
                self.stop_module(program, errors)
                program.stdin.write("start\nstop\nsave\nstart\nget board.contact.1\n")
                program.stdin.flush()
                out.await_line("board.contact.1 = 0", patience=150)
                self.assertEqual(errors.picked(lambda line: is_error(line) and line != REFUSED_STOP, 4),
                                 ["error: expected the module to start within 60 s, found that the start goes on and "
                                  "its save may be lost",
                                  "error: expected a started module, found one whose start goes on",
                                  "error: expected a started module, found one whose start goes on",
                                  "error: expected a stopped module, found one whose start goes on"])
                if not disk_answers:
                    program.send_signal(signal.SIGTERM)
                    self.assertEqual(program.wait(PATIENCE), 3)
                    self.assertEqual(own_lines(errors.all()),
                                     [GAVE_UP, f"kest: not written: {self.log}"])
                    continue
                # The start ends, and the next stop is that of a module that runs, whose log has noted what the last
                # stop dropped.
                self.stall.unlink()
                eventually("the start", lambda: errors.lines.count("state 9: Application is running") == 2)
                eventually("the note of lost events", lambda: "were not captured" in self.log.read_text())
                self.stop_module(program, errors)
                program.stdin.write("quit\n")
                program.stdin.flush()
                self.assertEqual(program.wait(PATIENCE), 0, errors.lines[-5:])
                self.assertEqual(errors.all().count("tRGEnd Done"), 2)

    def test_a_setting_is_refused_until_a_start_that_the_disk_holds_has_loaded_it(self):
        # As above, the start reads the tunables behind a held write of the event log.
        self.save_hours(5)
        asked = "get board.contact.1 SYS_ID.SS_HOURS.IN\nget board.contact.1 _MASTER._SYS_INFO.EE_BUSY\n"
        program, out, errors = self.start_stalling("run 5\nstop\nstart\n" + asked, **EVENT_LOG_HELD)
        refused = ("error: expected the setting SYS_ID.SS_HOURS.IN, found that the start goes on and the settings are "
                   "not loaded yet")
        errors.await_line(refused, patience=150)
        out.await_line("_MASTER._SYS_INFO.EE_BUSY = 0")
        self.assertEqual(out.lines, ["ready", "board.contact.1 = 0", "_MASTER._SYS_INFO.EE_BUSY = 0"])
        self.assertEqual([line for line in errors.lines if line.startswith("error")],
                         ["error: expected the module to start within 60 s, found that the start goes on and its save "
                          "may be lost", refused])

        # Once the disk answers, the start loads the file, and the same question is answered from it.
        self.stall.unlink()
        deadline = time.monotonic() + PATIENCE
        while "SYS_ID.SS_HOURS.IN = 5" not in out.lines:
            self.assertLess(time.monotonic(), deadline)
            answers = len(out.lines) + errors.lines.count(refused)
            program.stdin.write("get SYS_ID.SS_HOURS.IN\n")
            program.stdin.flush()
            eventually("an answer", lambda: len(out.lines) + errors.lines.count(refused) > answers)
        program.stdin.write("quit\n")
        program.stdin.flush()
        program.wait(PATIENCE)

    def test_a_save_on_a_full_disk_says_how_much_room_it_needs(self):
        # The store finds that there is no room before it writes anything.
        self.save_hours(5)
        result = kest("--script", "-", "--state", self.state, script="set SYS_ID.SS_HOURS.IN 7\nsave\n",
                      env=on_faulty_disk(KEST_FULL_DISK="1"))
        lines = result.stderr.splitlines()
        self.assertEqual((result.returncode, own_lines(lines)), (3, [f"kest: not written: {self.file}"]), lines[-6:])
        no_room = "Insufficient memory space for EE date file"
        mistake = next(line for line in lines if line.startswith("-:2: "))
        needed = re.fullmatch("-:2: expected the tunables to be saved, found that their file could not be written: "
                              f"{no_room}, ([0-9]+) bytes are needed", mistake)
        self.assertIsNotNone(needed, mistake)
        self.assertEqual(lines[lines.index(mistake) - 2:lines.index(mistake)],
                         [f"event 6: {no_room}", f"event 6: {needed[1]} bytes are needed"])
        # Enough for the file that it would have written.
        self.assertGreaterEqual(int(needed[1]), self.file.stat().st_size)
        self.assertFalse(self.temporary.exists())
        self.assert_hours(5)

    def test_the_console_refuses_at_once_while_a_tools_restart_goes_on(self):
        # A tool shuts the control down and resets it. The restart's stop leaves a write of the event log held, and its
        # start reads the tunables behind it. Then the disk answers.
        engineer = ("engineer", "a password")
        subprocess.run([KEST, "account", "add", engineer[0], "11", "--state", self.state], input=engineer[1] + "\n",
                       text=True, check=True, capture_output=True)
        program, out, errors = self.start_stalling("", hold="launch", **EVENT_LOG_HELD)
        address = ("127.0.0.1", self.port_offset + 666)
        tool = session_with(address)
        self.addCleanup(tool.close)
        self.assertEqual(tool.request(0x61, text(engineer[0]) + text(engineer[1]))[0], OK)
        eventually("the shutdown is accepted", lambda: tool.request(0x11)[0] == OK)
        eventually("the outputs are locked", lambda: tool.results(0x12) == b"\1")
        tool.results(0x10)
        # The reset takes effect at the next connect.
        self.addCleanup(session_with(address).close)
        errors.await_line("tRGEnd Done")
        eventually("the restart's start", lambda: errors.lines.count("state 8: Application is initializing") == 2)

        commands = ["set SYS_ID.SS_HOURS.IN 7", "save", "start", "call GetCountNumWrites", "stop",
                    "get board.contact.1"]
        program.stdin.write("\n".join(commands) + "\n")
        program.stdin.flush()
        out.await_line("board.contact.1 = 0")
        restarting = "one whose restart goes on"
        self.assertEqual(errors.picked(is_error, 5),
                         [f"error: expected a started module, found {restarting}"] * 2
                         + [f"error: expected a stopped module, found {restarting}"]
                         + [f"error: expected a started module, found {restarting}"] * 2)

        # Once the restart has ended, and its log has noted what the stop dropped, the console is at work again.
        self.stall.unlink()
        eventually("the restart", lambda: errors.lines.count("state 9: Application is running") == 2)
        eventually("the note of lost events", lambda: "were not captured" in self.log.read_text())
        program.stdin.write("set SYS_ID.SS_HOURS.IN 7\nsave\nquit\n")
        program.stdin.flush()
        self.assertEqual(program.wait(PATIENCE), 0, errors.lines[-5:])
        self.assertEqual(len([line for line in errors.all() if line.startswith("error")]), 5)
        self.assert_hours(7)

    def test_a_power_off_names_the_event_log_that_has_lost_events_unnoted(self):
        # As above, the stop drops what the log has queued behind the held write, and no later log notes it: the other
        # four events of a start, or, once those are on the disk, the second of a reset's two.
        def lines():
            return len(self.log.read_text().splitlines()) if self.log.exists() else 0

        for reset, lines_written in [(False, 1), (True, 6)]:
            with self.subTest(reset=reset):
                self.state = Path(self.enterContext(tempfile.TemporaryDirectory()))
                self.stall, self.log = self.state / "stall", self.state / "ae_eventlog.csv"
                program, out, errors = self.start_stalling(
                    "until MASTER.EE_UPDATE.B_NAME == 0 10\nrun 5\nget board.contact.1\n",
                    hold=False if reset else "launch", **(EVENT_LOG_WRITES_HELD if reset else EVENT_LOG_HELD))
                out.await_line("board.contact.1 = 0")
                if reset:
                    eventually("the events of the start", lambda: lines() == 5)
                    self.stall.touch()
                    program.stdin.write(RESET + "run 2\n")
                self.stop_module(program, errors)
                self.stall.unlink()
                eventually("the held write", lambda: lines() == lines_written)
                program.stdin.write("quit\n")
                program.stdin.flush()
                self.assertEqual(program.wait(PATIENCE), 3, errors.lines[-5:])
                self.assertEqual(own_lines(errors.all()), [f"kest: not written: {self.log}"])
                self.assertNotIn("not captured", self.log.read_text())

    def test_a_line_that_the_disk_fails_after_a_stop_is_noted_or_named(self):
        # A trip's line is on its way to the disk as the stop comes, and the disk fails it once the stop has ended. The
        # next start's log notes it, or a power-off before that names the log.
        trip = {"KEST_STALL_TEXT": "Tunable Trip", "KEST_FAIL_STALLED": "1"}
        held_write = {**EVENT_LOG_HELD, **trip}
        held_sync = {"KEST_STALL_NAMES": "ae_eventlog.csv", **trip}
        for faults, start_anew in itertools.product([held_write, held_sync], [True, False]):
            with self.subTest(faults=faults, start_anew=start_anew):
                self.state = Path(self.enterContext(tempfile.TemporaryDirectory()))
                self.stall, self.log = self.state / "stall", self.state / "ae_eventlog.csv"
                program, out, errors = self.start_stalling(
                    "until MASTER.EE_UPDATE.B_NAME == 0 10\nrun 5\nget board.contact.1\n", hold=False, **faults)
                out.await_line("board.contact.1 = 0")
                eventually("the events of the start", lambda: len(self.log.read_text().splitlines()) == 5)
                self.stall.touch()
                program.stdin.write("set SHUTDOWNS.TUNABLE_TRIP.IN 1\nrun 2\nstop\n")
                program.stdin.flush()
                errors.await_line("tRGEnd Done")
                self.stall.unlink()
                program.stdin.write("start\nrun 5\nquit\n" if start_anew else "quit\n")
                program.stdin.flush()
                self.assertEqual(program.wait(PATIENCE), 0 if start_anew else 3, errors.lines[-5:])
                self.assertEqual(own_lines(errors.all()), [] if start_anew else [f"kest: not written: {self.log}"])
                log = self.log.read_text()
                noted = re.findall(r"^([0-9]+) LATCH_AE events were not captured", log, re.M)
                self.assertEqual(noted, ["1"] if start_anew else [], log)
                if "KEST_STALL_WRITES" in faults:
                    self.assertNotIn("Tunable Trip", log)

    def test_a_power_off_names_the_tunables_that_a_stop_gave_up_until_a_start_has_loaded_them(self):
        # The stop's save waits behind a held write of the event log, and is given up. Then a start begins, which the
        # disk holds too, or which the disk lets load the file.
        for disk_answers in [False, True]:
            with self.subTest(disk_answers=disk_answers):
                self.state = Path(self.enterContext(tempfile.TemporaryDirectory()))
                self.file = self.state / "KEST700-0001_A.ee"
                self.stall, self.log = self.state / "stall", self.state / "ae_eventlog.csv"
                program, out, errors = self.start_stalling(
                    "run 5\nset SYS_ID.SS_HOURS.IN 7\nset MASTER.SAVETUNES.IN_1 1\nstop\nget board.contact.1\n",
                    hold="launch", **EVENT_LOG_HELD)
                out.await_line("board.contact.1 = 0", patience=150)
                errors.await_line("Save of EE file KEST700-0001_A.ee did not end in time and may be lost")
                program.stdin.write("start\n")
                program.stdin.flush()
                eventually("the start", lambda: errors.lines.count("state 8: Application is initializing") == 2)
                if disk_answers:
                    self.stall.unlink()
                    eventually("the start", lambda: errors.lines.count("state 9: Application is running") == 2)
                    eventually("the note of lost events", lambda: "were not captured" in self.log.read_text())
                program.send_signal(signal.SIGTERM)
                if disk_answers:
                    self.assertEqual(program.wait(PATIENCE), 0, errors.lines[-5:])
                    self.assertEqual(own_lines(errors.all()), [])
                    continue
                self.assertEqual(program.wait(PATIENCE), 3, errors.lines[-5:])
                self.assertEqual(own_lines(errors.all()),
                                 [GAVE_UP, f"kest: not written: {self.file}", f"kest: not written: {self.log}"])

    def power_off_while_saving(self, commands, saving, power_off=None):
        """Once `saving` holds, switches the power off. The disk stays stalled, so a program that waited for it would
        not end."""
        program, _, errors = self.start_stalling(commands)
        eventually("a save is under way", lambda: saving(errors.lines))
        if power_off:
            program.send_signal(power_off)
        self.assertEqual(program.wait(PATIENCE), 3, errors.lines[-5:])
        self.assertEqual(own_lines(errors.all()),
                         [GAVE_UP, f"kest: not written: {self.file}", f"kest: not written: {self.temporary}"])
        self.assertTrue(self.temporary.exists())

    def test_a_power_off_gives_up_on_a_stalled_save_of_the_application(self):
        self.power_off_while_saving(SAVE_REQUESTED + "quit\n", lambda _: True)

    def test_a_power_off_gives_up_on_a_stalled_save_of_the_console(self):
        self.power_off_while_saving("set SYS_ID.SS_HOURS.IN 7\nsave\n", lambda _: self.temporary.exists(),
                                    signal.SIGTERM)

    def test_a_power_off_gives_up_on_a_stalled_save_that_a_stop_waits_for(self):
        self.power_off_while_saving(SAVE_REQUESTED + "stop\n", lambda errors: "Begin tRGEnd" in errors, signal.SIGINT)

    def test_a_power_off_after_a_save_that_failed_names_the_file_and_exits_3(self):
        written_but_not_for_sure = f"kest: written but may not survive a power cut: {self.file}"
        for fault, line, hours_after in [("KEST_FAIL_FILE_SYNC", f"kest: not written: {self.file}", 5),
                                         ("KEST_FAIL_FOLDER_SYNC", written_but_not_for_sure, 7)]:
            with self.subTest(fault):
                self.save_hours(5)
                failing = on_faulty_disk(**{fault: "1"})
                result = kest("--script", "-", "--state", self.state, script=SAVE_REQUESTED, env=failing)
                self.assertEqual((result.returncode, own_lines(result.stderr.splitlines())), (3, [line]),
                                 result.stderr[-500:])
                # With nothing to save, the same disk is no matter.
                result = kest("--script", "-", "--state", self.state, script="run 5\n", env=failing)
                self.assertEqual((result.returncode, own_lines(result.stderr.splitlines())), (0, []),
                                 result.stderr[-500:])
                self.assert_hours(hours_after)

    def test_a_failed_save_says_why(self):
        # A folder in the way, or a limit on the size of files, needs no fault of the disk.
        closing, renaming = f"Error closing EE file {self.temporary.name}", f"Error renaming EE file {self.temporary.name}"
        for fault, step, found in [
                ("KEST_FAIL_FILE_WRITES", f"{closing}: No space left on device",
                 "could not be written: No space left on device"),
                ("KEST_FAIL_FILE_SYNC", f"{closing}: Input/output error", "could not be written: Input/output error"),
                ("KEST_FAIL_FOLDER_SYNC", f"Error syncing the folder of EE file {self.file.name}: Input/output error",
                 "was written but may not survive a power cut: Input/output error"),
                ("size limit", f"{closing}: File too large", "could not be written: File too large"),
                ("folder", f"{renaming}: Is a directory", "could not be written: Is a directory")]:
            with self.subTest(step):
                state = Path(self.enterContext(tempfile.TemporaryDirectory()))
                options = {"env": on_faulty_disk(**{fault: "1"})} if fault.startswith("KEST_") else {}
                if fault == "size limit":
                    options = {"preexec_fn": with_file_size_limit}
                if fault == "folder":
                    (state / self.file.name).mkdir()
                result = kest("--script", "-", "--state", state, script="set SYS_ID.SS_HOURS.IN 7\nsave\n", **options)
                lines = result.stderr.splitlines()
                named = [f"kest: not written: {state / self.file.name}"]
                if fault == "KEST_FAIL_FOLDER_SYNC":
                    # Nor can the event log be made there, so the events that it holds go with the program.
                    named = [f"kest: not written: {state / 'ae_eventlog.csv'}",
                             f"kest: written but may not survive a power cut: {state / self.file.name}"]
                self.assertEqual((result.returncode, own_lines(lines)), (3, named), lines[-6:])
                # Printed, and as an event.
                mistake = lines.index(f"-:2: expected the tunables to be saved, found that their file {found}")
                self.assertEqual(lines[mistake - 2:mistake], [step, f"event 6: {step}"], lines[-6:])
        with self.subTest("on the paced console, where the disk's work runs beside the tasks"):
            program, _, errors = self.start_stalling("set SYS_ID.SS_HOURS.IN 7\nsave\nquit\n", hold=False,
                                                     KEST_FAIL_FILE_SYNC="1")
            self.assertEqual(program.wait(PATIENCE), 3)
            lines = errors.all()
            self.assertIn(f"event 6: {closing}: Input/output error", lines)
            self.assertIn("error: expected the tunables to be saved, found that their file could not be written: "
                          "Input/output error", lines)

    def test_a_write_held_over_a_stop_and_a_start_lands_before_what_the_next_module_writes(self):
        program, out, _ = self.start_stalling(
            "until MASTER.EE_UPDATE.B_NAME == 0 10\nrun 5\nget board.contact.1\n", hold=False,
            **EVENT_LOG_WRITES_HELD)
        # The start's own save is over, and its events are in the log.
        out.await_line("board.contact.1 = 0")
        eventually("the events of the start", lambda: len(self.log.read_text().splitlines()) == 5)
        # A reset's events are held, and the next module finds the log without them.
        self.stall.touch()
        program.stdin.write(RESET + "run 2\nstop\nstart\n")
        program.stdin.flush()
        time.sleep(10)  # long enough for the new module to find the log and write to it, were it let
        # Until the disk answers, the log has only the events of the first start.
        self.assertEqual(len(self.log.read_text().splitlines()), 5)
        self.stall.unlink()
        eventually("the events of the second start", lambda: self.log.read_text().count("Configuration Error") == 2)
        program.stdin.write("quit\n")
        program.stdin.flush()
        self.assertEqual(program.wait(PATIENCE), 0)

        notes = [line for line in self.log.read_text().splitlines() if "LATCH_AE events were not captured" in line]
        lines = [line for line in self.log.read_text().splitlines() if line not in notes]
        self.assertTrue(all(len(line.split(",")) == 5 for line in lines), lines)
        texts = [line.split(",")[2] for line in lines]
        resets = EVENTS_OF_A_START[:2]
        # What was held lands in its place, whatever of it a stop lets be written, and the rest is counted.
        self.assertEqual((texts[:5], texts[-5:]), (EVENTS_OF_A_START, EVENTS_OF_A_START), lines)
        self.assertIn(texts[5:-5], [resets[:1], resets], lines)
        lost = sum(int(note.split()[0]) for note in notes)
        self.assertEqual(len(texts[5:-5]) + lost, len(resets), notes)

    def test_a_power_off_names_the_data_logs_being_replaced_and_their_temporaries(self):
        # Also after a stop, which leaves their work under way.
        for commands, power_off in [("", signal.SIGTERM), ("stop\nquit\n", None)]:
            with self.subTest(commands=commands):
                self.state = Path(self.enterContext(tempfile.TemporaryDirectory()))
                self.stall = self.state / "stall"
                logs = [self.state / "DATALOG_FAST_DLOG1.log", self.state / "TREND_DLOG1.log"]
                # Once each print has begun, its file is open or its first step is asked for.
                program, out, errors = self.start_stalling(BOTH_PRINTING + "get board.contact.1\n")
                out.await_line("board.contact.1 = 0")
                program.stdin.write(commands)
                program.stdin.flush()
                if power_off:
                    program.send_signal(power_off)
                self.assertEqual(program.wait(PATIENCE), 3, errors.lines[-5:])
                lines = own_lines(errors.all())
                self.assertEqual(lines[:1], [GAVE_UP])
                self.assertCountEqual(lines[1:], [f"kest: not written: {file}" for log in logs
                                                  for file in (log, log.with_suffix(".tmp"))])
                self.stall.unlink()

    def test_a_program_that_cannot_have_its_threads_says_so(self):
        for arguments in [[], ["--script", "-"]]:
            with self.subTest(arguments):
                result = kest("--state", self.state, "--port-offset", str(random.randrange(11000, 25000)),
                              *arguments, script="quit\n", env=on_faulty_disk(KEST_FAIL_THREADS="1"))
                self.assertEqual((result.returncode, result.stdout), (2, ""))
                self.assertRegex(result.stderr, r"\Akest: cannot start a worker thread: .+\n\Z")


if __name__ == "__main__":
    unittest.main()
