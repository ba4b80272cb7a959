# lib.sh -- sourced by the project's shell scripts and shell tests: what they say, and how they
# end when they fail or cannot run. Set script_name first; every line starts with it.
# shellcheck shell=sh
#
# A test that cannot run here skips with CTest's skip status, 77 (its cmake case sets
# SKIP_RETURN_CODE 77); an optional step of CI that cannot run here skips its way instead:
# it says why and succeeds, as CI goes on without it.

SKIP_STATUS=77

# shellcheck disable=SC2154 # script_name is the sourcing script's
say() {
    echo "$script_name: $*"
}

fail() {
    # shellcheck disable=SC2154
    echo "$script_name: FAILED: $*" >&2
    exit 1
}

skip() {
    say "SKIPPED: $*"
    exit "$SKIP_STATUS"
}

skip_step() {
    say "SKIPPED: $*"
    exit 0
}
