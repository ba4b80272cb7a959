#!/usr/bin/env bash
# Runs ./test.sh --quick in fresh clones of the current commit, once for each set-up a newcomer
# may have: root with the clone under a directory only root may enter, an ordinary user without
# sudo, a clone named orbitshard, and the C locale (LANG and every LC_ unset). The quick run is
# the part of the suites that can depend on the set-up: the Release build and every test of it
# but those labelled slow (the whole suite once more in one process, which repeats the tests run
# here, and the frame-cost count, which reads no file). The sanitized build and the fuzzers give
# the same verdict in any set-up; CI runs them once, in its own clone.
# Usage: scripts/check-setups.sh [SETUP...]   (private-root ordinary-user named-orbitshard
#        c-locale; all by default). The packages must be installed already. As root it creates a
#        temporary user for the ordinary-user set-up and removes it again; run by anyone else,
#        the two set-ups that need root are skipped. ORBITSHARD_CHECK_LOGS names a directory to
#        keep each set-up's output in; without it the output of a failed set-up is shown in part.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$repo" rev-parse HEAD)
setups=("$@")
if [ ${#setups[@]} -eq 0 ]; then
    setups=(private-root ordinary-user named-orbitshard c-locale)
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/orbitshard-setups-XXXXXX")
chmod 755 "$scratch"
logs=${ORBITSHARD_CHECK_LOGS:-$scratch}
mkdir -p "$logs"
user=""
cleanup() {
    if [ -n "$user" ]; then
        userdel "$user" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

# A fresh clone of the commit at $1, owned by whoever runs it there.
clone_to() {
    mkdir -p "$(dirname "$1")"
    git clone --quiet --no-local "$repo" "$1"
    git -C "$1" checkout --quiet --detach "$commit"
}

results=()
status=0
record() { # SETUP LOG SECONDS STATUS
    local verdict=passed
    if [ "$4" -ne 0 ]; then
        verdict="FAILED (status $4)"
        status=1
    fi
    results+=("$(printf '%-17s %s in %d min %02d s' "$1" "$verdict" $(($3 / 60)) $(($3 % 60)))")
    echo "== $1: $verdict"
    if [ "$4" -ne 0 ]; then
        tail -n 80 "$2"
    else
        sed -n '/^Summary of .\/test.sh:$/,$p' "$2"
    fi
}

for setup in "${setups[@]}"; do
    log=$logs/$setup.log
    dir=$scratch/$setup
    started=$SECONDS
    code=0
    case $setup in
        private-root)
            if [ "$(id -u)" -ne 0 ]; then
                results+=("$(printf '%-17s skipped: needs root' "$setup")")
                continue
            fi
            mkdir -m 700 "$dir"
            clone_to "$dir/private/clone"
            "$dir/private/clone/test.sh" --quick >"$log" 2>&1 || code=$?
            ;;
        ordinary-user)
            if [ "$(id -u)" -ne 0 ]; then
                results+=("$(printf '%-17s skipped: needs root to create the user' "$setup")")
                continue
            fi
            user=orbitshard-check-$$
            mkdir -p "$dir/home"
            useradd --home-dir "$dir/home" --no-create-home --shell /bin/sh --user-group "$user"
            clone_to "$dir/clone"
            chown -R "$user:" "$dir"
            # A login's environment, not root's.
            runuser -u "$user" -- env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$dir/home" \
                ${LANG:+LANG="$LANG"} "$dir/clone/test.sh" --quick >"$log" 2>&1 || code=$?
            userdel "$user"
            user=""
            ;;
        named-orbitshard)
            clone_to "$dir/orbitshard"
            "$dir/orbitshard/test.sh" --quick >"$log" 2>&1 || code=$?
            ;;
        c-locale)
            clone_to "$dir/clone"
            locale_vars=$(env | sed -n 's/^\(LANG\|LANGUAGE\|LC_[A-Z_]*\)=.*/-u \1/p' | tr '\n' ' ')
            # shellcheck disable=SC2086 # one -u NAME pair a variable
            env $locale_vars "$dir/clone/test.sh" --quick >"$log" 2>&1 || code=$?
            ;;
        *)
            echo "check-setups: unknown set-up $setup" >&2
            exit 2
            ;;
    esac
    record "$setup" "$log" $((SECONDS - started)) "$code"
    rm -rf "$dir"
done

echo
echo "Set-ups of commit $commit:"
printf '  %s\n' "${results[@]}"
exit $status
