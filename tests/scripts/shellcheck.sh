#!/bin/sh
# lint.shellcheck -- shellcheck over every shell file of the source tree (the settings are its
# .shellcheckrc): the scripts named *.sh or *.sh.in, and every file that starts with a shell's #!.
# Build trees (any directory with a CMakeCache.txt), debian/ (debhelper's working files, in a
# package build) and git's own files are left out.
# Usage: shellcheck.sh SOURCE_DIR
set -eu
script_name=lint.shellcheck
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/../../scripts/lib.sh"

cd "$1"
command -v shellcheck >/dev/null 2>&1 ||
    skip "shellcheck is not installed (Debian package shellcheck; ./test.sh installs it)"

files=$(find . \( -name .git -o -path ./debian -o -exec test -e '{}/CMakeCache.txt' \; \) -prune \
    -o -type f -print |
    while IFS= read -r file; do
        case $file in
            *.sh | *.sh.in) echo "$file" ;;
            *) head -n 1 "$file" 2>/dev/null | grep -Eq '^#! ?/(usr/)?bin/(env )?(ba|da)?sh( |$)' &&
                echo "$file" ;;
        esac
    done | sort)
[ -n "$files" ] || fail "no shell files found in $1"
# The source directives name files from the top of the tree, where shellcheck runs.
printf '%s\n' "$files" | xargs shellcheck --external-sources || fail "shellcheck found the above"
say "$(printf '%s\n' "$files" | wc -l | tr -d ' ') shell files are clean"
