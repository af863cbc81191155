"""Every name that the console lists has a line in the build's index of value sources, which names a file of the
source tree and a line within it, and so does each line that called a helper on the way. The board's own signals are no
values of the diagrams, and are left out. Each of those lines calls the function that holds the line before it, and the
last lies in the function of its diagram that the build calls."""

import bisect
import pathlib
import re
import subprocess
import sys
import unittest

KEST, INDEX, SOURCES = sys.argv[1:4]

NOT_FUNCTIONS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "alignof"}


def code_of(text):
    """The text with its comments and literals blanked, so that braces and names in them do not count; lines stay."""
    pattern = re.compile(
        r"""//[^\n]*|/\*.*?\*/|R"(?P<tag>[^(]*)\(.*?\)(?P=tag)"|"(?:\\.|[^"\\\n])*"|(?<![\w])'(?:\\.|[^'\\\n])+'""",
        re.DOTALL)
    return pattern.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def function_of_lines(code):
    """For each line (from 1), the name of the innermost function or named lambda around it, or None."""
    starts = [0] + [k + 1 for k, c in enumerate(code) if c == "\n"]
    line_at = lambda offset: bisect.bisect_right(starts, offset)
    bodies = []
    open_braces = []
    for match in re.finditer(r"[{}]", code):
        if match.group(0) == "{":
            open_braces.append((match.start(), opened_by(code, match.start())))
        elif open_braces:
            start, name = open_braces.pop()
            if name:
                bodies.append((line_at(start), line_at(match.start()), name))
    names = [None] * (len(starts) + 2)
    # Outer ones first, and inner ones over them.
    for first, last, name in sorted(bodies, key=lambda body: (body[0], -body[1])):
        names[first:last + 1] = [name] * (last - first + 1)
    return names


def opened_by(code, brace):
    """The name of the function or lambda whose body the brace opens, "<lambda>" for an unnamed lambda, else None."""
    before = code[:brace].rstrip()
    specifiers = re.search(r"\)\s*(?:const|noexcept|override|final|mutable|\s)*(?:->\s*[\w:<>,\s&*]+?)?\s*$", before)
    if not specifiers:
        return None
    depth, k = 0, specifiers.start()
    while k >= 0:
        depth += {")": 1, "(": -1}.get(code[k], 0)
        if depth == 0:
            break
        k -= 1
    head = code[:k].rstrip()
    if head.endswith("]"):
        named = re.search(r"(\w+)\s*=\s*\[[^\]]*\]$", head)
        return named.group(1) if named else "<lambda>"
    name = re.search(r"(~?\w+)$", head)
    return name.group(1) if name and name.group(1) not in NOT_FUNCTIONS else None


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


    def test_each_line_calls_the_function_that_holds_the_line_before_it_and_the_last_the_diagrams_own(self):
        files = {}

        def source(file):
            if file not in files:
                path = pathlib.Path(SOURCES, file)
                code = code_of(path.read_text()) if path.is_file() else ""
                files[file] = (code.splitlines(), function_of_lines(code))
            return files[file]

        wrong = []
        for line in pathlib.Path(INDEX).read_text().splitlines():
            name, *places = line.split("\t")
            if not places:
                continue
            for place, caller in zip(places, places[1:]):
                file, _, number = place.rpartition(":")
                function = source(file)[1][int(number)]
                caller_file, _, caller_number = caller.rpartition(":")
                called = source(caller_file)[0][int(caller_number) - 1]
                if not function or not re.search(rf"\b{re.escape(function)}\b", called):
                    wrong.append(f"{name}\t{place} is in {function}, which {caller} does not call")
                    break
            else:
                # The build calls some_topic.cpp's someTopic.
                file, _, number = places[-1].rpartition(":")
                own = re.sub(r"_(.)", lambda m: m.group(1).upper(), pathlib.Path(file).stem)
                function = source(file)[1][int(number)]
                if function != own:
                    wrong.append(f"{name}\t{places[-1]} is in {function}, not in {own}")
        self.assertEqual(wrong[:10], [], f"{len(wrong)} names")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
