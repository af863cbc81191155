"""The program kest as a process: its options, exit codes, signals and paced console."""

import os
import random
import signal
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

KEST = os.environ["KEST"]
PATIENCE = 120  # s


def kest(*arguments, script=""):
    return subprocess.run([KEST, *arguments], input=script, capture_output=True, text=True, timeout=PATIENCE)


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

    def test_a_script_that_ends_in_the_middle_of_a_save_lets_it_finish(self):
        save = "run 5\nset SYS_ID.SS_HOURS.IN 7\nset MASTER.SAVETUNES.IN_1 1\nuntil _MASTER._SYS_INFO.EE_BUSY == 1 1\n"
        self.assertEqual(kest("--script", "-", "--state", self.state, script=save).returncode, 0)
        result = kest("--script", "-", "--state", self.state, script="expect SYS_ID.SS_HOURS.IN == 7\n")
        self.assertEqual(result.returncode, 0, result.stderr[-500:])
        self.assertEqual([path.name for path in Path(self.state).rglob("*.tmp")], [])

    def test_a_power_off_that_gives_up_on_a_stalled_disk_names_what_is_left_and_exits_3(self):
        stall = Path(self.state) / "stall"
        # An instrumented program must not be told that its sanitizer comes second.
        environment = {**os.environ, "LD_PRELOAD": os.environ["KEST_STALLED_DISK"], "KEST_STALL_WHILE": str(stall),
                       "ASAN_OPTIONS": "verify_asan_link_order=0"}
        program = subprocess.Popen([KEST, "--state", self.state, "--port-offset", str(random.randrange(11000, 25000))],
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                   env=environment)
        self.enterContext(program)
        self.addCleanup(program.kill)
        self.addCleanup(stall.unlink, missing_ok=True)
        self.assertEqual(program.stdout.readline(), "ready\n")
        stall.touch()
        save = "run 5\nset SYS_ID.SS_HOURS.IN 7\nset MASTER.SAVETUNES.IN_1 1\nuntil _MASTER._SYS_INFO.EE_BUSY == 1 1\nquit\n"
        # The disk stays stalled: a program that waited for it at its exit would not end.
        _, errors = program.communicate(save, timeout=PATIENCE)
        file = Path(self.state) / "KEST700-0001_A.ee"
        self.assertEqual(program.returncode, 3, errors[-500:])
        self.assertEqual(errors.splitlines()[-3:],
                         ["kest: the power-off gave up, since the file work had got no further for 10 s",
                          f"kest: not written: {file}", f"kest: not written: {file}.tmp"])
        self.assertTrue(file.with_name(file.name + ".tmp").exists())


if __name__ == "__main__":
    unittest.main()
