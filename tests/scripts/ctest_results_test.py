"""ctest_results_test.py -- scripts/ctest_results.py on the JUnit report of a real ctest run of a
stand-in project, whose tests pass, fail, skip and cannot start in each way CTest knows.

Usage: python3 ctest_results_test.py SOURCE_DIR CMAKE CTEST
"""

import contextlib
import io
import os
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR, CMAKE, CTEST = sys.argv[1:4]
sys.path.insert(0, os.path.join(SOURCE_DIR, "scripts"))
import ctest_results  # noqa: E402

STAND_IN = """
cmake_minimum_required(VERSION 3.16)
project(stand_in NONE)
enable_testing()
add_test(NAME passes COMMAND true)
add_test(NAME fails COMMAND sh -c "echo '<b>&amp;'; exit 1")
add_test(NAME times_out COMMAND sleep 10)
set_tests_properties(times_out PROPERTIES TIMEOUT 1)
add_test(NAME skips.by_code COMMAND sh -c "exit 77")
set_tests_properties(skips.by_code PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME skips.by_output COMMAND echo "not here")
set_tests_properties(skips.by_output PROPERTIES SKIP_REGULAR_EXPRESSION "not here")
add_test(NAME off COMMAND true)
set_tests_properties(off PROPERTIES DISABLED TRUE)
add_test(NAME no_program COMMAND /nonexistent/program)
add_test(NAME sets_up COMMAND false)
set_tests_properties(sets_up PROPERTIES FIXTURES_SETUP the_fixture)
add_test(NAME needs_set_up COMMAND true)
set_tests_properties(needs_set_up PROPERTIES FIXTURES_REQUIRED the_fixture)
"""

EXPECTED = {
    "passes": "passed",
    "fails": "failed",
    "times_out": "failed",
    "skips.by_code": "skipped",
    "skips.by_output": "skipped",
    "off": "skipped",
    "no_program": "failed",
    "sets_up": "failed",
    "needs_set_up": "failed",
}


def run_main(arguments):
    """main's exit status and what it printed."""
    out, err = io.StringIO(), io.StringIO()
    with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
        status = ctest_results.main(arguments)
    return status, out.getvalue().splitlines(), err.getvalue()


class RealReport(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        source = os.path.join(cls.scratch.name, "source")
        build = os.path.join(cls.scratch.name, "build")
        os.mkdir(source)
        with open(os.path.join(source, "CMakeLists.txt"), "w", encoding="utf-8") as file:
            file.write(STAND_IN)
        subprocess.run([CMAKE, "-S", source, "-B", build], check=True, stdout=subprocess.DEVNULL)
        cls.report = os.path.join(cls.scratch.name, "report.xml")
        # ctest fails as some tests do; the report is what is read.
        subprocess.run([CTEST, "--test-dir", build, "--output-junit", cls.report],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def test_each_way_a_test_ends_is_read_as_ctest_means_it(self):
        self.assertEqual(dict(ctest_results.outcomes(self.report)), EXPECTED)

    def test_summary_names_what_failed_and_skipped_under_each_label(self):
        status, lines, _ = run_main(["arm=" + self.report, self.report])
        self.assertEqual(status, 1)
        self.assertEqual(lines[0], "2 passed, 10 failed, 6 skipped")
        self.assertIn("failed: arm/no_program", lines)
        self.assertIn("failed: needs_set_up", lines)
        self.assertIn("skipped: arm/off", lines)
        self.assertFalse(any(line.startswith("unexpected") for line in lines))

    def test_only_the_expected_skips_when_asked(self):
        cases = [
            (["skips.*", "off"], 1, []),
            (["skips.by_code"], 1, ["unexpected skip: skips.by_output", "unexpected skip: off"]),
            ([], 1, ["unexpected skip: skips.by_code", "unexpected skip: skips.by_output",
                     "unexpected skip: off"]),
        ]
        for patterns, status, unexpected in cases:
            with self.subTest(patterns=patterns):
                arguments = ["--expected-skips-only"]
                for pattern in patterns:
                    arguments += ["--expect-skip", pattern]
                got_status, lines, _ = run_main(arguments + [self.report])
                self.assertEqual(got_status, status)
                self.assertEqual([line for line in lines if line.startswith("unexpected")],
                                 unexpected)


class Verdicts(unittest.TestCase):
    def write(self, text):
        handle, path = tempfile.mkstemp(suffix=".xml")
        with os.fdopen(handle, "w", encoding="utf-8") as file:
            file.write(text)
        self.addCleanup(os.remove, path)
        return path

    def test_passes_with_only_expected_skips_and_fails_on_an_unreadable_report(self):
        good = self.write('<testsuite><testcase name="a" status="run"/>'
                          '<testcase name="e2e.x" status="notrun">'
                          '<skipped message="SKIP_RETURN_CODE=77"/></testcase></testsuite>')
        status, lines, _ = run_main(["--expected-skips-only", "--expect-skip", "e2e.*", good])
        self.assertEqual((status, lines), (0, ["1 passed, 0 failed, 1 skipped",
                                               "skipped: e2e.x"]))
        for text in ["<testsuite><testcase", "<html/>"]:
            with self.subTest(text=text):
                status, lines, err = run_main([self.write(text)])
                self.assertEqual((status, lines), (2, []))
                self.assertIn("ctest_results:", err)
        status, _, err = run_main(["/nonexistent/report.xml"])
        self.assertEqual(status, 2)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
