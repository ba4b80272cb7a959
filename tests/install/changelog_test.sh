#!/bin/sh
# changelog_test.sh -- the newest entry of debian/changelog is this version of the project,
# released on the day the software-centre metadata gives.
# Usage: changelog_test.sh CHANGELOG VERSION RELEASE_DATE   (RELEASE_DATE as YYYY-MM-DD)
set -eu

changelog=$1 version=$2 release_date=$3
export LC_ALL=C
script_name=packaging.changelog_version
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/../../scripts/lib.sh"

heading=$(sed -n 1p "$changelog")
entry_version=$(echo "$heading" | sed -n 's/^orbitshard (\([^)]*\)) [a-z-]*; urgency=[a-z]*$/\1/p')
[ -n "$entry_version" ] || fail "the first line is not an orbitshard entry heading: $heading"
[ "$entry_version" = "$version" ] ||
    fail "debian/changelog is at $entry_version, the project at $version"

# The entry's trailer line: " -- Name <address>  Day, DD Mon YYYY HH:MM:SS +ZZZZ".
trailer=$(sed -n '/^ -- /{p;q}' "$changelog")
stamp=${trailer#*>  }
[ "$stamp" != "$trailer" ] || fail "no date in the trailer line: $trailer"
# The day as written, in the entry's own time zone.
day_month_year=$(echo "$stamp" | awk '{ print $2, $3, $4 }')
entry_date=$(date -u -d "$day_month_year" +%Y-%m-%d) || fail "unreadable date: $stamp"
[ "$entry_date" = "$release_date" ] ||
    fail "debian/changelog dates $version $entry_date, the metadata $release_date"
echo "debian/changelog: $entry_version of $entry_date"
