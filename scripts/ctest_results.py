#!/usr/bin/python3
"""ctest_results.py -- reads the JUnit reports of `ctest --output-junit` and says what passed.

Usage: scripts/ctest_results.py [--expected-skips-only] [--expect-skip PATTERN]... [LABEL=]REPORT...

Prints "P passed, F failed, S skipped", then a line "failed: NAME" for each failed test and
"skipped: NAME" for each skipped one ("LABEL/NAME" for a report given with a label), then
"unexpected skip: NAME" for each skip no --expect-skip pattern (shell-style) matches, when
--expected-skips-only is given. Exits 0 when nothing failed and no skip was unexpected, 1 when
something did, 2 when a report cannot be read.

A test CTest could not start (its program missing, a fixture it needs failed) is reported by
CTest as "notrun" like a skip, but it is a failure: only the skip return code, the skip
expression and a disabled test count as skipped.
"""

import argparse
import fnmatch
import sys
import xml.etree.ElementTree as ElementTree

# The <skipped message> of a test that ended with its SKIP_RETURN_CODE or matched its
# SKIP_REGULAR_EXPRESSION.
SKIP_MESSAGES = ("SKIP_RETURN_CODE", "SKIP_REGULAR_EXPRESSION")


class UnreadableReport(Exception):
    pass


def outcomes(path):
    """The (name, outcome) of every test in a report, outcome "passed", "failed" or "skipped"."""
    try:
        suite = ElementTree.parse(path).getroot()
    except (OSError, ElementTree.ParseError) as error:
        raise UnreadableReport(f"{path}: {error}") from error
    if suite.tag != "testsuite":
        raise UnreadableReport(f"{path}: not a JUnit report of ctest (root <{suite.tag}>)")
    result = []
    for case in suite.iter("testcase"):
        name = case.get("name", "")
        status = case.get("status")
        if status == "run":
            outcome = "passed"
        elif status == "disabled":
            outcome = "skipped"
        elif status == "notrun":
            skipped = case.find("skipped")
            message = "" if skipped is None else skipped.get("message", "")
            outcome = "skipped" if message.startswith(SKIP_MESSAGES) else "failed"
        else:
            outcome = "failed"
        result.append((name, outcome))
    return result


def summarise(reports, expected_skips=None):
    """The lines to print and whether all is well; reports are (label or None, path) pairs,
    expected_skips a list of patterns, or None when any skip is fine."""
    counts = {"passed": 0, "failed": 0, "skipped": 0}
    named = {"failed": [], "skipped": []}
    unexpected = []
    for label, path in reports:
        for name, outcome in outcomes(path):
            counts[outcome] += 1
            shown = f"{label}/{name}" if label else name
            if outcome != "passed":
                named[outcome].append(shown)
            if outcome == "skipped" and expected_skips is not None and not any(
                    fnmatch.fnmatchcase(name, pattern) for pattern in expected_skips):
                unexpected.append(shown)
    lines = [f"{counts['passed']} passed, {counts['failed']} failed, {counts['skipped']} skipped"]
    lines += [f"failed: {name}" for name in named["failed"]]
    lines += [f"skipped: {name}" for name in named["skipped"]]
    lines += [f"unexpected skip: {name}" for name in unexpected]
    return lines, counts["failed"] == 0 and not unexpected


def main(argv):
    parser = argparse.ArgumentParser(description="Says what passed in ctest's JUnit reports.")
    parser.add_argument("--expected-skips-only", action="store_true",
                        help="a skip no --expect-skip pattern matches is a failure")
    parser.add_argument("--expect-skip", action="append", default=[], metavar="PATTERN")
    parser.add_argument("reports", nargs="+", metavar="[LABEL=]REPORT")
    arguments = parser.parse_args(argv)
    reports = []
    for report in arguments.reports:
        label, equals, path = report.partition("=")
        reports.append((label, path) if equals else (None, report))
    try:
        lines, good = summarise(reports,
                                arguments.expect_skip if arguments.expected_skips_only else None)
    except UnreadableReport as error:
        print(f"ctest_results: {error}", file=sys.stderr)
        return 2
    print("\n".join(lines))
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
