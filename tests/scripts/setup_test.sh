#!/bin/sh
# Checks the decisions of scripts/setup.sh on saved inputs instead of on this
# machine: which Vulkan devices mean "keep the driver" or "Mesa from
# bookworm-backports", which systems count as Debian 12, which apt entry the
# backports entry copies, how root steps run, and that a user without root
# sees every step at once. Installs nothing; needs only sh, awk, grep, dpkg.
set -u
here=$(cd "$(dirname "$0")" && pwd)
GLINTVALE_SETUP_FUNCTIONS_ONLY=1 . "$here/../../scripts/setup.sh"
set +e

passed=0
failed=0
check() { # <name> <expected> <actual>
    if [ "$2" = "$3" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        printf 'FAILED %s: expected "%s", got "%s"\n' "$1" "$2" "$3"
    fi
}
contains() { # <name> <text> <needle>
    case "$2" in
    *"$3"*) passed=$((passed + 1)) ;;
    *)
        failed=$((failed + 1))
        printf 'FAILED %s: no "%s" in:\n%s\n' "$1" "$3" "$2"
        ;;
    esac
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/glintvale-setup-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
log=$scratch/log

# --- The Vulkan driver: installed Mesa version x what vulkaninfo lists -------
# A "-" summary means vulkaninfo is not installed yet.
while IFS='|' read -r version summary force expected; do
    file=""
    [ "$summary" = - ] || file=$here/vulkaninfo/$summary.txt
    actual=$(GLINTVALE_MESA=$force mesa_plan "$version" "$file")
    check "mesa_plan '$version' $summary '$force'" "$expected" "$actual"
done <<'CASES'
|lavapipe-only||backports
22.3.6-1+deb12u1|lavapipe-only||backports
25.0.7-2~bpo12+1|lavapipe-only||keep
25.0.7-2~bpo12+1|-||keep
22.3.6-1+deb12u1|intel-and-lavapipe||keep
22.3.6-1+deb12u1|no-driver||backports
|no-driver||backports
22.3.6-1+deb12u1|-||unknown
22.3.6-1+deb12u1|intel-and-lavapipe|backports|backports
25.0.7-2~bpo12+1|intel-and-lavapipe|backports|keep
CASES

# --- Which systems set-up installs on ------------------------------------------
while IFS='|' read -r text expected; do
    actual=no
    printf '%b\n' "$text" | is_debian_12 && actual=yes
    check "is_debian_12 '$text'" "$expected" "$actual"
done <<'CASES'
PRETTY_NAME="Debian GNU/Linux 12 (bookworm)"\nID=debian\nVERSION_ID="12"|yes
ID=debian\nVERSION_ID=12|yes
PRETTY_NAME="Debian GNU/Linux trixie/sid"\nID=debian|no
ID=debian\nVERSION_ID="13"|no
ID=ubuntu\nID_LIKE=debian\nVERSION_ID="22.04"|no
|no
CASES

# --- The apt entry that bookworm-backports copies ------------------------------
printf '%s\n' 'Types: deb' 'URIs: http://security.mirror.example/debian-security' \
    'Suites: bookworm-security' 'Components: main' '' \
    'Types: deb' 'URIs: http://mirror.example/debian' 'Suites: bookworm bookworm-updates' \
    'Components: main' >"$scratch/debian.sources"
printf '%s\n' '# a comment' 'deb http://old.mirror.example/debian bookworm main' >"$scratch/sources.list"
check "bookworm_uris from a deb822 file" "http://mirror.example/debian" \
    "$(bookworm_uris "$scratch/debian.sources" "$scratch/sources.list")"
check "bookworm_uris from a one-line file" "http://old.mirror.example/debian" \
    "$(bookworm_uris "$scratch/none.sources" "$scratch/sources.list")"
bookworm_uris "$scratch/none.sources" "$scratch/none.list" >/dev/null
check "bookworm_uris without any entry fails" 1 $?

# --- How root steps run: fake id and sudo in an otherwise empty PATH -----------
# <uid> <sudo: none | free | password> <expected runner>; stdin is no terminal,
# so a sudo that wants a password must not be asked.
while read -r uid sudo expected; do
    bin=$scratch/bin-$uid-$sudo
    mkdir -p "$bin"
    ln -sf "$(command -v grep)" "$bin/grep"
    printf '#!/bin/sh\necho %s\n' "$uid" >"$bin/id"
    case "$sudo" in
    free) printf '#!/bin/sh\nexit 0\n' >"$bin/sudo" ;;
    password) # refuses without a password; would prompt (and accept) otherwise
        printf '%s\n' '#!/bin/sh' 'case " $* " in *" -n "*)' \
            '    echo "sudo: a password is required" >&2; exit 1 ;; esac' 'exit 0' >"$bin/sudo" ;;
    esac
    chmod +x "$bin"/*
    actual=$(PATH=$bin root_runner </dev/null)
    check "root_runner uid $uid sudo $sudo" "$expected" "${actual:-root}"
done <<'CASES'
0 none root
0 password root
1000 none none
1000 free sudo
1000 password none
CASES

# --- Without root, every step at once, naming the command to run again ---------
work=$scratch
steps=$scratch/steps
again="make test"
printf '%s\t%s\n' "install Debian packages: vulkan-tools xvfb" "apt-get install vulkan-tools xvfb" \
    "add the bookworm-backports suite (from http://mirror.example/debian)" "printf ... > entry" \
    "install mesa-vulkan-drivers (Mesa 25) from bookworm-backports" "apt-get install -t bookworm-backports mesa-vulkan-drivers" \
    >"$steps"
echo unknown >"$work/mesa-plan"
output=$(print_root_steps)
contains "steps listed" "$output" "1. install Debian packages: vulkan-tools xvfb:
     apt-get install vulkan-tools xvfb"
contains "steps listed" "$output" "2. add the bookworm-backports suite"
contains "steps listed" "$output" "3. install mesa-vulkan-drivers (Mesa 25) from bookworm-backports"
contains "an undecided driver is conditional" "$output" "only if, after step 1"
contains "the command is named" "$output" "then run 'make test' again."

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
