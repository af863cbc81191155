"""python-can, joined to --can by two pseudo-terminals, sees the heartbeat and reads the dictionary."""
import os
import select
import subprocess
import sys
import tempfile
import threading
import time
import tty
import unittest

import can

KEST = sys.argv.pop(1)
NODE = 55


def null_modem():
    """The paths of two terminals, each of which receives what is written to the other."""
    pairs = [os.openpty(), os.openpty()]
    other = {pairs[0][0]: pairs[1][0], pairs[1][0]: pairs[0][0]}
    for _, terminal in pairs:
        tty.setraw(terminal)

    def carry():
        while True:
            for end in select.select(list(other), [], [])[0]:
                os.write(other[end], os.read(end, 4096))

    threading.Thread(target=carry, daemon=True).start()
    return [os.ttyname(terminal) for _, terminal in pairs]


class SlcanTool(unittest.TestCase):
    def receive(self, bus, identifier, wanted=lambda data: True):
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            message = bus.recv(1)
            if message is not None and message.arbitration_id == identifier and wanted(bytes(message.data)):
                return bytes(message.data)
        self.fail(f"no frame {identifier:#x}")

    def upload(self, bus, index, sub=0, node=NODE):
        request = b"\x40" + index.to_bytes(2, "little") + bytes([sub]) + bytes(4)
        bus.send(can.Message(arbitration_id=0x600 + node, is_extended_id=False, data=request))
        return self.receive(bus, 0x580 + node).hex()

    def started(self, script="/dev/null"):
        """The bus, once the program's node on network 3 has booted and gone operational, and the program."""
        ours, theirs = null_modem()
        bus = can.Bus(interface="slcan", channel=ours, bitrate=1000000, sleep_after_open=0)
        self.addCleanup(bus.shutdown)
        arguments = [KEST, "--script", script, "--stay", "--port-offset", str(20000 + os.getpid() % 20000)]
        program = subprocess.Popen(arguments + ["--can", f"3={theirs}"], stdin=subprocess.PIPE)
        self.addCleanup(program.wait)
        self.addCleanup(program.terminate)
        return bus, program

    def test_heartbeat_and_dictionary(self):
        bus, _ = self.started()
        self.assertEqual(self.receive(bus, 0x700 + NODE), b"\x00")
        self.receive(bus, 0x700 + NODE, lambda state: state == b"\x05")
        self.assertEqual(self.upload(bus, 0x1017), "4b171000f4010000")
        self.assertEqual(self.upload(bus, 0x2000), "8000200000000206")

    def test_every_entry_of_the_dictionary(self):
        """Each object of network 3's node, as a CANopen master reads it: (index, sub-index, command, value)."""
        node = NODE
        rows = [
            (0x1000, 0, 0x43, 0),  # device type
            (0x1001, 0, 0x4F, 0),  # error register
            (0x1001, 1, 0x80, 0x06090011),
            (0x1002, 0, 0x43, 0),  # manufacturer status register
            (0x1005, 0, 0x43, 0x80),  # COB-ID SYNC
            (0x1017, 0, 0x4B, 500),  # producer heartbeat time
            (0x1018, 0, 0x4F, 4),
            (0x1018, 5, 0x80, 0x06090011),
            (0x1018, 255, 0x4B, 0x0623),
            (0x1200, 0, 0x4F, 2),  # the server
            (0x1200, 1, 0x43, 0x600 + node),
            (0x1200, 2, 0x43, 0x580 + node),
            (0x1200, 255, 0x4B, 0x0622),
            (0x1280, 0, 0x4F, 3),  # two clients
            (0x1281, 0, 0x4F, 3),
            (0x1282, 0, 0x80, 0x06020000),
            (0x1403, 1, 0x43, 0x500 + node),  # the one receive PDO that is not configured
            (0x1404, 0, 0x80, 0x06020000),
            (0x1800, 1, 0x43, 0x180 + node),  # transmit PDOs 1 to 4 by the predefined connection set
            (0x1801, 1, 0x43, 0x280 + node),
            (0x1802, 1, 0x43, 0x380 + node),
            (0x1803, 1, 0x43, 0x480 + node),
            (0x1804, 1, 0x43, 0x0C000181),  # the fifth, unassigned
            (0x1805, 0, 0x80, 0x06020000),
        ]
        for pdo in [0x1400, 0x1401, 0x1402, 0x1403, 0x1800, 0x1801, 0x1802, 0x1803, 0x1804]:
            rows += [(pdo, 0, 0x4F, 5), (pdo, 2, 0x4F, 254), (pdo, 3, 0x4B, 0), (pdo, 4, 0x80, 0x06090011),
                     (pdo, 5, 0x4B, 0), (pdo, 255, 0x4B, 0x2020)]
        bus, _ = self.started()
        self.receive(bus, 0x700 + node, lambda state: state == b"\x05")
        for index, sub, command, value in rows:
            expected = bytes([command]) + index.to_bytes(2, "little") + bytes([sub]) + value.to_bytes(4, "little")
            self.assertEqual(self.upload(bus, index, sub), expected.hex(), f"{index:#x}/{sub}")

    def test_node_id_127(self):
        """The highest node id is taken: its boot-up, its heartbeat and its SDO server."""
        script = tempfile.NamedTemporaryFile("w", suffix=".kest")
        self.addCleanup(script.close)
        script.write("set CNFG_CAN3.NETWORK3.NODE_ID 127\n")
        script.flush()
        bus, _ = self.started(script.name)
        self.assertEqual(self.receive(bus, 0x77F), b"\x00")
        self.receive(bus, 0x77F, lambda state: state == b"\x05")
        self.assertEqual(self.upload(bus, 0x1200, 1, 127), "430012017f060000")


unittest.main()
