"""An engineering tool at work on the whole program, over real TCP. Usage: tool_test.py KEST [TEST...]"""

import gzip
import math
import random
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

from service_client import BAD, DENIED, LOCKED, NOT_WRITABLE, OK, OUT_OF_RANGE, STEP_TOO_LARGE, Client, single, text

KEST = sys.argv.pop(1)
PASSWORD = "correct horse"
CHANGE_TOKEN = "IFACE_MODE.CORVALIN.LOCK_WRITE"


def eventually(what, attempt):
    """The first result of `attempt` that is true."""
    for _ in range(600):
        try:
            if result := attempt():
                return result
        except ConnectionError:
            pass
        time.sleep(0.1)
    raise AssertionError("never happened: " + what)


def just_beyond(item, limit, direction):
    """The next value outside a limit; None when the type has none."""
    if item.type == "Integer":
        return limit + direction if -(2**31) <= limit + direction < 2**31 else None
    return single(limit + direction * max(abs(limit) * 2**-23, 2**-149))


class ToolTest(unittest.TestCase):
    def setUp(self):
        self.state = Path(self.enterContext(tempfile.TemporaryDirectory()))
        self.log = self.enterContext(tempfile.TemporaryFile("a+", errors="replace"))
        self.start()
        self.tool = self.connect()
        self.definition = self.tool.definition()
        self.items = self.definition.items

    def start(self):
        # A port found free is not held until the program binds it, so on the shared 127.0.0.1 another test's program
        # could take it, and that test's tools would sit among this program's sessions. A loopback address of its own
        # keeps every port of the program apart; tools still connect from 127.0.0.1.
        host = f"127.{random.randrange(1, 256)}.{random.randrange(256)}.{random.randrange(1, 255)}"
        with socket.create_server((host, 0)) as probe:
            self.address = probe.getsockname()
        options = ["--off-target", "--state", self.state, "--listen", host, "--port-offset", str(self.address[1] - 666)]
        self.program = subprocess.Popen([KEST, *options], stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)
        self.addCleanup(self.stop, self.program)

    def stop(self, program):
        program.terminate()
        self.assertEqual(program.wait(60), 0)

    def output(self):
        self.log.seek(0)
        return self.log.read()

    def connect(self):
        tool = eventually("a connect is answered", lambda: Client(self.address))
        self.addCleanup(tool.close)
        return tool

    def log_in(self, level, tool=None):
        name = f"user{level}"
        add = [KEST, "account", "add", name, str(level), "--state", self.state]
        subprocess.run(add, input=PASSWORD + "\n", text=True, check=True)
        self.assertEqual((tool or self.tool).request(0x61, text(name) + text(PASSWORD)), (OK, bytes([level])))

    def shut_down(self):
        """A turbine that is tripped and at rest permits it."""
        self.log_in(11)
        eventually("the shutdown is accepted", lambda: self.tool.request(0x11)[0] == OK)
        eventually("the outputs are locked", lambda: self.tool.results(0x12) == b"\1")

    def await_value(self, name, value):
        eventually(f"{name} is {value}", lambda: self.tool.read(self.items[name]) == value)

    def assert_statuses(self, items, statuses, expected):
        self.assertEqual(len(statuses), len(items))
        wrong = [(item.name, status) for item, status in zip(items, statuses) if status != expected(item)]
        self.assertEqual(wrong[:10], [])

    def test_the_definition_describes_this_build(self):
        image = self.tool.download()
        self.assertEqual(image[:10], bytes([0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 11]))
        self.assertTrue(gzip.decompress(image).startswith(b"\xef\xbb\xbf<?xml "))
        root = self.definition.root
        self.assertEqual(text(root.get("Identifier")), self.tool.results(0x54))
        self.assertEqual(root.get("Identifier"), self.tool.read(self.items["IFACE_MODE.CORVALIN.APP_ID"]))
        self.assertEqual(root.find(".//Command[@Name='Save Values']").get("Level"), "7")
        self.assertEqual(self.definition.constants["_SYS_VARS.Product Name"], "Kest 700")
        self.assertEqual(self.items[CHANGE_TOKEN].access, "DeviceOnlyWrite")
        self.assertEqual(self.tool.read(self.items["IFACE_MODE.CORVALIN.PROTOCOL_ID"]), "Corvalin Classic v2.05")

        # A pin of a compound may name a value of another sheet.
        self.assertEqual(self.items["AI_EVENT.PV8.QT_TSPEED"].handle, self.items["MPU.TURB_SPD.A_NAME"].handle)

        # A setting with a tool name is listed under that name only, and every enumeration that is named is there.
        self.assertIn("MASTER.QT_COMMANDS_IN_1", self.items)
        self.assertNotIn("MASTER.COMMANDS.IN_1", self.items)
        settings = [item.handle for item in self.items.values() if item.access]
        self.assertEqual(len(settings), len(set(settings)))
        named = {item.enumeration for item in self.items.values() if item.enumeration}
        self.assertEqual(named - set(self.definition.enumerations), set())

    def test_every_item_has_the_access_and_levels_that_are_listed(self):
        items = list(self.items.values())
        settings = [item for item in items if item.access == "ReadWrite"]
        stated = {level for item in items for level in (item.read_level, item.write_level) if level > 0}
        for level in sorted({0} | stated | {level - 1 for level in stated}):
            self.log_in(level)
            statuses, values = zip(*self.tool.read_all(items))
            self.assert_statuses(items, statuses, lambda item: OK if level >= item.read_level else DENIED)

            present = dict(zip(items, values))
            unchanged = [(item, item.default if present[item] is None else present[item]) for item in settings]
            # The control may have moved a setting of its own since it was read.
            statuses = [OK if status == STEP_TOO_LARGE else status for status in self.tool.write_all(unchanged)]
            self.assert_statuses(settings, statuses, lambda item: OK if level >= item.write_level else DENIED)

        outputs = [item for item in items if item.access is None]
        statuses = self.tool.write_all([(item, present[item]) for item in outputs])
        self.assert_statuses(outputs, statuses, lambda item: NOT_WRITABLE)

    def test_some_items_cannot_be_read_without_a_login(self):
        guarded = {name: (item.read_level, item.write_level) for name, item in self.items.items() if item.read_level}
        self.assertEqual(
            guarded,
            {
                "IFACE_MODE.A_PT_IN": (2, 2),
                "IFACE_MODE.A_PT.A_NAME": (2, 0),
                "IFACE_MODE.A_PT_OUT": (2, 0),
                "IFACE_MODE.B_PT_SERV": (11, 11),
                "IFACE_MODE.I_ENUM_SERV": (11, 11),
                "MASTER.QT_OPER_PW": (2, 2),
                "MASTER.OPERATOR_PASSWORD.S_NAME": (2, 0),
            },
        )

    def test_every_setting_has_the_limits_that_are_listed(self):
        self.shut_down()  # which ends the step rule
        self.log_in(15)
        limited = [item for item in self.items.values() if item.minimum is not None]
        requests, expected = [], []
        for item in limited:
            outside = [just_beyond(item, item.minimum, -1), just_beyond(item, item.maximum, 1)]
            outside = [value for value in outside if value is not None] + [math.nan] * (item.type == "Float")
            # In one request, so that no frame runs on an extreme setting.
            values = outside + [item.minimum, item.maximum, item.default]
            requests.append(b"\x29" + b"".join(item.encode(value) for value in values))
            expected.append(bytes([OUT_OF_RANGE] * len(outside) + [OK] * 3))
        statuses = [results for _, results in self.tool.requests(requests)]
        self.assert_statuses(limited, statuses, dict(zip(limited, expected)).get)

    def test_changes_are_logged_and_survive_only_when_saved(self):
        needed_level = self.items["IFACE_MODE.LOCAL_LVL.IN_2"]
        self.assertEqual(self.tool.request(0x26)[0], DENIED)
        self.log_in(7)
        self.assertEqual(self.tool.login("user7", "wrong"), DENIED)
        self.assertEqual(self.tool.login("nobody", PASSWORD), DENIED)

        self.assertEqual(self.tool.write(needed_level, 9), OK)
        self.tool.results(0x56, text("x" * 40))
        self.tool.results(0x26)
        self.assertEqual(self.tool.write(needed_level, 10), OK)
        self.assertEqual(self.tool.write(self.items["MASTER.QT_LOGOUT_TO_OPER"], False), OK)
        self.stop(self.program)
        self.assertIn("IFACE_MODE.LOCAL_LVL.IN_2, 3, (new)9, user7\n", self.output())
        # The log names a value by sheet, block and field, not by the name that tools list it under.
        self.assertIn("MASTER.LOGOUT_TO_OPERATOR.IN, 1, (new)0, user7\n", self.output())
        self.assertNotIn(PASSWORD, self.output() + (self.state / "accounts").read_text())

        self.start()
        self.tool = self.connect()
        self.assertEqual(self.tool.read(needed_level), 9)
        self.await_value("IFACE_MODE.CORVALIN.CONFIG_ID", "x" * 31)

    def test_the_local_display_is_the_last_session_from_the_loopback_address(self):
        display = self.connect()
        self.log_in(11, display)
        self.assertEqual(display.write(self.items[CHANGE_TOKEN], True), OK)
        self.assertEqual(self.tool.write(self.items["IFACE_MODE.LOCAL_LVL.IN_2"], 4), LOCKED)
        for name, value in {
            "LOCAL_DISP_WRITE.B_NAME": True,
            "LOCAL_DISP_SOCKET.I_NAME": 2,
            "SERV_USER.B_NAME": True,
            "LOCAL_LVL.GT": True,
            "CORVALIN.IP_ADDR_1": 0x7F000001,
            "CORVALIN.IP_STS_1": 1,
            "CORVALIN.IP_LEV_2": 11,
            "CORVALIN.IP_STS_3": 0,
        }.items():
            self.await_value("IFACE_MODE." + name, value)

    def test_event_lists_are_read_in_pages(self):
        lists = self.definition.event_lists
        self.assertEqual(
            {name: (entry.handle, len(entry.events)) for name, entry in lists.items()},
            {"SHUTDOWNS.ANY": (0xC0C08001, 43), "ALARMS.ANY": (0xC0C08002, 139), "CONF_LATCH.ANY": (0xC0C08003, 126)},
        )
        trips, errors = lists["SHUTDOWNS.ANY"], lists["CONF_LATCH.ANY"]
        self.assertEqual(trips.events[3], ["TRIP_03:  Overspeed", "500", "0", "SHUTDOWNS.ANY.SEL_3"])
        self.assertEqual(trips.events[42], ["All events cleared", "1", "2", "SHUTDOWNS.ANY"])
        self.assertEqual(errors.events[123][0], "No Message (SEL_123)")

        # The factory settings are no valid configuration, which trips the turbine.
        def latched(event_list, page):
            numbers = [entry[0] for entry in self.tool.events(event_list, page)]
            return [number for number in numbers if event_list.events[number][2] == "0"]

        self.await_value("SHUTDOWNS.ANY.SEL_12", True)
        for page in 0, 1, 3:
            self.assertEqual(latched(trips, page), [8, 1, 12])
            self.assertEqual(latched(errors, page), [93, 98, 79, 103])
        self.assertNotEqual(self.tool.results(0x23, struct.pack(">I", trips.counter)), bytes(4))

    def test_peers_that_hang_up_or_stall_lock_no_tool_out(self):
        stalled = socket.create_connection(self.address)
        stalled.sendall(b"\1\0")
        self.addCleanup(stalled.close)
        for _ in range(8):
            socket.create_connection(self.address).close()
        # Today's fault held a new tool off for 22 s.
        tool = Client(self.address, timeout=5)
        self.addCleanup(tool.close)
        self.assertEqual(tool.results(0x12), b"\0")
        self.assertEqual(self.tool.results(0x12), b"\0")

    def test_a_tool_that_hangs_up_is_answered_first_and_a_ninth_is_reset(self):
        def ninth_connects():
            try:
                Client(self.address, timeout=5).close()
            except ConnectionError:
                pass  # refused while the last slot still held frames to answer

        for _ in range(6):
            self.connect()
        setting = self.items["ACT_MUX.HP2_MA_0.SEL_3"]
        # Today's fault made 1 write in 10.
        for value in range(1, 6):
            writer = Client(self.address)
            writer.send(1, b"\x25" + setting.encode(value))
            writer.close()
            ninth_connects()
            eventually(f"the write of {value}", lambda: self.tool.read(setting) == value)

        pinger = Client(self.address)
        for _ in range(40):
            pinger.send(1, b"\0")
        pinger.socket.shutdown(socket.SHUT_WR)
        ninth_connects()
        self.assertEqual([pinger.receive() for _ in range(40)], [(1, b"\0")] * 40)
        pinger.close()

        self.connect()
        # Not an orderly close, which a tool could take for a session that was served. The reset may come before the
        # connect has returned.
        with self.assertRaises(ConnectionResetError):
            with socket.create_connection(self.address, timeout=5) as ninth:
                ninth.recv(1)

    def test_a_reset_follows_a_shutdown_and_restarts_the_control(self):
        self.log_in(11)
        self.assertEqual(self.tool.request(0x10)[0], BAD)
        self.shut_down()
        self.tool.results(0x10)
        self.connect()
        eventually("the control restarts", lambda: self.output().count("Application is running") == 2)
        self.assertIn("Resetting Control", self.output())
        self.assertEqual(self.connect().results(0x12), b"\0")


if __name__ == "__main__":
    unittest.main()
