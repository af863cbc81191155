"""A client of the service protocol, written from docs/service-protocol.md. It shares no code with the server."""

import gzip
import socket
import struct
from dataclasses import dataclass
from xml.etree import ElementTree

OK, BAD, OUT_OF_RANGE, STEP_TOO_LARGE, LOCKED, WRONG_TYPE, NOT_WRITABLE, DENIED = 0, 1, 2, 3, 4, 5, 6, 254

# The type element of an item: its type code and, but for a text, its layout.
TYPES = {
    "Boolean": (1, ">?"),
    "Integer": (4, ">i"),
    "Float": (32, ">f"),
    "HVTime": (64, ">II"),
    "String": (80, None),
}


def text(value):
    return value.encode() + b"\0"


def single(number):
    """Rounds to the nearest 32-bit float."""
    return struct.unpack(">f", struct.pack(">f", number))[0]


def handle_of(element, properties="CommunicationProperties"):
    return int(element.find(properties + "/Corvalin").get("Handle"))


class Item:
    def __init__(self, name, element):
        self.name = name
        self.type = element[0].tag
        self.enumeration = element[0].get("Enumeration")
        self.handle = handle_of(element)
        self.access = element.get("Access")
        self.default = self._parse(element.findtext("InitialValue"))
        self.minimum = self._parse(element.findtext("Minimum/Constant"))
        self.maximum = self._parse(element.findtext("Maximum/Constant"))
        levels = {entry.get("Operation"): int(entry.get("Level")) for entry in element.findall("Security")}
        self.read_level = levels.get("Read", 0)
        self.write_level = levels.get("Write", 0)

    def _parse(self, written):
        if written is None or self.type == "String":
            return written
        if self.type == "Boolean":
            return {"true": True, "false": False}[written]
        return single(float(written)) if self.type == "Float" else int(written)

    def encode(self, value):
        """The arguments of a write."""
        code, layout = TYPES[self.type]
        fields = value if isinstance(value, tuple) else (value,)
        return struct.pack(">IB", self.handle, code) + (struct.pack(layout, *fields) if layout else text(value))

    def decode(self, data):
        """The value at the start of `data`, and the rest."""
        layout = TYPES[self.type][1]
        if layout is None:
            value, rest = data.split(b"\0", 1)
            return value.decode(), rest
        fields = struct.unpack_from(layout, data)
        return fields if len(fields) > 1 else fields[0], data[struct.calcsize(layout):]


@dataclass
class EventList:
    handle: int
    counter: int
    events: dict  # by number: text, severity, category, source


class Definition:
    def __init__(self, document):
        self.root = ElementTree.fromstring(document)
        self.items, self.event_lists, self.enumerations, self.constants = {}, {}, {}, {}
        for namespace in self.root.findall("Namespace"):
            self._take(namespace, namespace.get("Name"))

    def _take(self, element, name):
        if element.tag == "Namespace":
            for child in element:
                self._take(child, name + "." + child.get("Name"))
        elif element.tag == "DataItem":
            assert name not in self.items, name + " is listed twice"
            self.items[name] = Item(name, element)
        elif element.tag == "Enumeration":
            self.enumerations[name] = {int(entry.get("Value")): entry.get("Name") for entry in element}
        elif element.tag == "Constant":
            self.constants[name] = element.findtext("Value")
        else:
            assert element.tag == "EventStatus", element.tag
            events = {int(event.get("Identifier")): [field.text for field in event] for event in element.iter("Event")}
            counter = handle_of(element, "StateCommunicationProperties")
            self.event_lists[name] = EventList(handle_of(element), counter, events)


class Client:
    def __init__(self, address, timeout=20):
        self.socket = socket.create_connection(address, timeout=timeout)
        self.stream = self.socket.makefile("rb")
        try:
            self.send(0, b"\0")
            kind, sizes = self.receive()
        except OSError:
            self.close()
            raise
        assert kind == 0
        self.largest_request = struct.unpack(">HH", sizes)[0]

    def close(self):
        self.stream.close()
        self.socket.close()

    def send(self, kind, payload):
        self.socket.sendall(struct.pack(">BH", kind, len(payload)) + payload)

    def receive(self):
        header = self.stream.read(3)
        if len(header) < 3:
            raise ConnectionResetError("the control closed the session")
        kind, length = struct.unpack(">BH", header)
        return kind, self.stream.read(length)

    def requests(self, payloads):
        """Sends several requests ahead, and gives the status and results of each."""
        answers = []
        for start in range(0, len(payloads), 16):
            window = payloads[start:start + 16]
            for payload in window:
                self.send(1, payload)
            for _ in window:
                kind, reply = self.receive()
                assert kind == 1, f"channel error {kind:02X}"
                answers.append((reply[0], reply[1:]))
        return answers

    def request(self, code, arguments=b""):
        return self.requests([bytes([code]) + arguments])[0]

    def results(self, code, arguments=b""):
        status, results = self.request(code, arguments)
        assert status == OK, f"request {code:02X} answered {status}"
        return results

    def download(self):
        """The interface definition, as it is served."""
        handle = self.results(0x20, text("__SID"))[:4]
        size = struct.unpack(">II", self.results(0x2B, handle + bytes(8)))[0]
        data = b""
        while len(data) < size:
            data += self.results(0x2B, handle + struct.pack(">II", len(data), size))
        return data

    def definition(self):
        return Definition(gzip.decompress(self.download()))

    def login(self, name, password):
        return self.request(0x61, text(name) + text(password))[0]

    def read_all(self, items):
        """The status and value of each item."""
        batches = [items[start:start + 90] for start in range(0, len(items), 90)]  # 90 texts fit a reply
        payloads = [b"\x28" + b"".join(struct.pack(">I", item.handle) for item in batch) for batch in batches]
        answers = []
        for batch, (_, data) in zip(batches, self.requests(payloads)):
            for item in batch:
                status, data = data[0], data[1:]
                value, data = item.decode(data) if status == OK else (None, data)
                answers.append((status, value))
            assert not data
        return answers

    def read(self, item):
        return item.decode(self.results(0x23, struct.pack(">I", item.handle)))[0]

    def write_all(self, writes):
        """The status of each write of a value to an item."""
        payloads = [b"\x29"]
        for item, value in writes:
            arguments = item.encode(value)
            if len(payloads[-1]) + len(arguments) > self.largest_request:
                payloads.append(b"\x29")
            payloads[-1] += arguments
        return [status for _, statuses in self.requests(payloads) for status in statuses]

    def write(self, item, value):
        return self.request(0x25, item.encode(value))[0]

    def events(self, event_list, page=0):
        """The number, seconds and microseconds of each entry."""
        entries = []
        while True:
            status, data = self.request(0x24, struct.pack(">IHH", event_list.handle, len(entries), page))
            if status == OUT_OF_RANGE:
                return entries
            assert status == OK
            entries += struct.iter_unpack(">HII", data)
