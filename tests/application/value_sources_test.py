"""Every name that the console lists has a line in the build's index of value sources, which names a file of the
source tree and a line within it, and so does each line that called a helper on the way. The board's own signals are no
values of the diagrams, and are left out."""

import pathlib
import subprocess
import sys
import unittest

KEST, INDEX, SOURCES = sys.argv[1:4]


class ValueSourcesTest(unittest.TestCase):
    def test_every_listed_name_leads_to_a_line_of_a_diagram(self):
        listing = subprocess.run([KEST, "--script", "-"], input="names\n", capture_output=True, text=True, timeout=60)
        self.assertEqual(listing.returncode, 0, listing.stderr)
        names = {line.split("\t")[0] for line in listing.stdout.splitlines()}
        names = {name for name in names if not name.startswith("board.")}

        sources = {}
        for line in pathlib.Path(INDEX).read_text().splitlines():
            name, *places = line.split("\t")
            sources[name] = places
        self.assertEqual(sorted(names - sources.keys()), [])

        line_counts = {}
        for name in sorted(names):
            self.assertTrue(sources[name], name)
            for place in sources[name]:
                file, _, number = place.rpartition(":")
                if file not in line_counts:
                    path = pathlib.Path(SOURCES, file)
                    line_counts[file] = len(path.read_text().splitlines()) if path.is_file() else 0
                self.assertTrue(number.isdigit() and 1 <= int(number) <= line_counts[file], f"{name}\t{place}")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
