"""python-can, joined to --can by two pseudo-terminals, sees the heartbeat and reads the dictionary."""
import os
import select
import subprocess
import sys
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

    def upload(self, bus, index):
        request = b"\x40" + index.to_bytes(2, "little") + bytes(5)
        bus.send(can.Message(arbitration_id=0x600 + NODE, is_extended_id=False, data=request))
        return self.receive(bus, 0x580 + NODE).hex()

    def test_heartbeat_and_dictionary(self):
        ours, theirs = null_modem()
        bus = can.Bus(interface="slcan", channel=ours, bitrate=1000000, sleep_after_open=0)
        self.addCleanup(bus.shutdown)
        arguments = [KEST, "--script", "/dev/null", "--stay", "--port-offset", str(20000 + os.getpid() % 20000)]
        with subprocess.Popen(arguments + ["--can", f"3={theirs}"], stdin=subprocess.PIPE) as program:
            try:
                self.assertEqual(self.receive(bus, 0x700 + NODE), b"\x00")
                self.receive(bus, 0x700 + NODE, lambda state: state == b"\x05")
                self.assertEqual(self.upload(bus, 0x1017), "4b171000f4010000")
                self.assertEqual(self.upload(bus, 0x2000), "8000200000000206")
            finally:
                program.terminate()


unittest.main()
