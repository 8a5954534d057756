#!/bin/sh
# Checks scripts/setup.sh on saved inputs instead of on this machine: which
# Vulkan devices mean "keep the driver" or "Mesa from bookworm-backports",
# which systems count as Debian 12, which apt entry the backports entry copies,
# how root steps run; then runs every command set-up plans, through dash, on a
# scratch root with stand-ins for apt-get, vulkaninfo and npm (stand-ins/), as
# root and as a user who follows the printed steps. Installs nothing; needs
# only sh, awk, grep, sed, dpkg and make.
set -u
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/glintvale-setup-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
# The scratch root stands for / in everything set-up reads and writes itself.
root=$scratch/root
export GLINTVALE_SETUP_ROOT="$root"
# shellcheck source=SCRIPTDIR/../../scripts/setup.sh
GLINTVALE_SETUP_FUNCTIONS_ONLY=1 . "$repo/scripts/setup.sh"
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

log=$scratch/log

# --- The Vulkan driver: installed Mesa version x what vulkaninfo lists -------
# A "-" summary means vulkaninfo is not installed yet.
while IFS='|' read -r version summary force expected why; do
    file=""
    [ "$summary" = - ] || file=$here/vulkaninfo/$summary.txt
    actual=$(GLINTVALE_MESA=$force mesa_plan "$version" "$file")
    check "mesa_plan '$version' $summary '$force' ($why)" "$expected" "$actual"
done <<'CASES'
|lavapipe-only||backports|no Mesa yet and only a CPU device: Dawn needs Mesa 25
22.3.6-1+deb12u1|lavapipe-only||backports|Debian 12's own lavapipe is too old for Dawn
25.0.7-2~bpo12+1|lavapipe-only||keep|Mesa 25 is there already
25.0.7-2~bpo12+1|-||keep|Mesa 25 decides it before vulkaninfo is even installed
22.3.6-1+deb12u1|intel-and-lavapipe||keep|a GPU keeps its own driver
22.3.6-1+deb12u1|no-driver||backports|"Found no drivers!": a machine without a GPU
|no-driver||backports|nothing at all: a machine without a GPU
22.3.6-1+deb12u1|-||unknown|old Mesa and no vulkaninfo yet: wait until it is installed
22.3.6-1+deb12u1|intel-and-lavapipe|backports|backports|asked for, for a GPU whose driver Dawn refuses
25.0.7-2~bpo12+1|intel-and-lavapipe|backports|keep|asked for, but Mesa 25 is there already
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
    # Not "$bin"/*: chmod would follow the grep link to the system's grep.
    chmod +x "$bin/id"
    [ ! -e "$bin/sudo" ] || chmod +x "$bin/sudo"
    actual=$(PATH=$bin root_runner </dev/null)
    check "root_runner uid $uid sudo $sudo" "$expected" "${actual:-root}"
done <<'CASES'
0 none root
0 password root
1000 none none
1000 free sudo
1000 password none
CASES


# --- Every planned command, run on a scratch root -----------------------------
# PATH holds the stand-ins, the scratch root's /usr/bin (where the apt-get
# stand-in puts the vulkaninfo, node and npm stand-ins of the packages it
# "installs"), and the few tools set-up uses, with sh being dash as on Debian.
tools=$scratch/tools
mkdir -p "$tools"
for tool in awk grep sed cat cut head tail wc rm cp touch mkdir dirname chmod dpkg dpkg-query make nproc; do
    ln -s "$(command -v "$tool")" "$tools/$tool"
done
ln -s "$(command -v dash || command -v sh)" "$tools/sh"
stand_ins=$here/stand-ins
export STAND_IN_CALLS="$scratch/calls" STAND_IN_UID STAND_IN_VULKANINFO
unset DEBIAN_FRONTEND
run_path=$stand_ins:$root/usr/bin:$tools
project=$scratch/project
entry=$root/etc/apt/sources.list.d/glintvale-backports.sources

# A Debian 12 root with one deb822 source and nothing installed, and a
# project folder with a lock file.
fresh_root() {
    rm -rf "$root" "$project"
    mkdir -p "$root/etc/apt/sources.list.d" "$root/var/lib/dpkg" "$root/usr/bin" "$project"
    printf '%s\n' 'PRETTY_NAME="Debian GNU/Linux 12 (bookworm)"' 'ID=debian' 'VERSION_ID="12"' \
        >"$root/etc/os-release"
    printf '%s\n' 'Types: deb' 'URIs: http://mirror.example/debian' \
        'Suites: bookworm bookworm-updates' 'Components: main' \
        'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' \
        >"$root/etc/apt/sources.list.d/debian.sources"
    : >"$root/var/lib/dpkg/status"
    echo '{}' >"$project/package-lock.json"
    : >"$STAND_IN_CALLS"
    rm -f "$log"
}

# One run of set-up as user <uid>, in a process of its own as `make` starts
# it; its output in $scratch/out, its exit status in $status.
setup_as() { # <uid>
    rm -rf "$scratch/work"
    mkdir -p "$scratch/work"
    (
        cd "$project" || exit 1
        # shellcheck disable=SC2034 # read by setup_all
        work=$scratch/work steps=$scratch/work/steps undecided=$scratch/work/undecided again="make test"
        STAND_IN_UID=$1 PATH=$run_path setup_all
    ) >"$scratch/out" 2>&1
    status=$?
}

# Runs the commands of a printed list of steps in order, as its reader would:
# where a step says "skip steps A and B if vulkaninfo --summary ... lists a
# GPU", asks the vulkaninfo that the steps before it installed.
follow_printed_steps() { # <printed list>
    printf '%s\n' "$1" |
        awk 'BEGIN { RS = "" }
            /^  [0-9]+\. / {
                n = split($0, line, "\n")
                header = line[1]
                for (i = 2; i < n; i++) header = header " " line[i]
                print header "\t" line[n]
            }' \
            >"$scratch/printed"
    skip_from=0 skip_to=0
    while IFS='	' read -r header command; do
        n=$(echo "$header" | sed 's/^ *\([0-9]*\)\..*/\1/')
        case "$header" in
        *" -- skip step"*)
            if PATH=$run_path vulkaninfo --summary 2>/dev/null |
                grep -q 'deviceType *= *PHYSICAL_DEVICE_TYPE_[A-Z_]*_GPU'; then
                skip_from=$(echo "$header" | sed 's/.* -- skip steps\{0,1\} \([0-9]*\).*/\1/')
                skip_to=$(echo "$header" | sed -n 's/.* -- skip steps [0-9]* and \([0-9]*\) .*/\1/p')
                skip_to=${skip_to:-$skip_from}
            fi
            ;;
        esac
        [ "$n" -ge "$skip_from" ] && [ "$n" -le "$skip_to" ] && continue
        if ! PATH=$run_path sh -c "$command" </dev/null >"$scratch/followed" 2>&1; then
            failed=$((failed + 1))
            printf 'FAILED printed step %s: %s\n' "$n" "$command"
            cat "$scratch/followed"
        fi
    done <"$scratch/printed"
}

backports_entry='Types: deb
URIs: http://mirror.example/debian
Suites: bookworm-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg'
own_entry='# bookworm-backports, added by hand
Types: deb
URIs: http://other.mirror.example/debian
Suites: bookworm-backports
Components: main'

# <what vulkaninfo lists>|<already there: packages, and "entry" for a
# backports entry of the user's own>|<what the driver needs>|<the printed
# list's first backports step, when it has a condition>|<the steps that
# condition names>|<"it" or "them">
while IFS='|' read -r summary present mesa conditional which them; do
    name="$summary, with '$present'"
    STAND_IN_VULKANINFO=$here/vulkaninfo/$summary.txt
    missing=""
    for p in $packages nodejs npm; do
        case " $present " in *" $p "*) ;; *) missing="$missing $p" ;; esac
    done
    expected_calls=$(
        echo "apt-get update -q"
        echo "DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends$missing"
        if [ "$mesa" = backports ]; then
            echo "apt-get update -q"
            echo "DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends -t bookworm-backports mesa-vulkan-drivers"
        fi
        echo "npm ci --no-audit --no-fund --ignore-scripts"
    )
    expected_entry=""
    case " $present " in
    *" entry "*) expected_entry=$own_entry ;;
    *) [ "$mesa" = keep ] || expected_entry=$backports_entry ;;
    esac
    prepare() {
        fresh_root
        for p in $present; do
            if [ "$p" = entry ]; then
                printf '%s\n' "$own_entry" >"$entry"
            else
                PATH=$run_path apt-get install "$p"
            fi
        done
        : >"$STAND_IN_CALLS"
    }

    # As root: every step runs; a second run does nothing and keeps the log.
    prepare
    setup_as 0
    check "$name: status as root" 0 "$status"
    check "$name: apt-get and npm as root" "$expected_calls" "$(cat "$STAND_IN_CALLS")"
    check "$name: backports entry as root" "$expected_entry" "$(cat "$entry" 2>/dev/null)"
    contains "$name: the log holds the install" "$(cat "$log")" "=== install Debian packages:$missing"
    cp "$log" "$scratch/first-log"
    setup_as 0
    check "$name: status of a second run" 0 "$status"
    check "$name: a second run says nothing" "" "$(cat "$scratch/out")"
    check "$name: a second run installs nothing" "$expected_calls" "$(cat "$STAND_IN_CALLS")"
    check "$name: a second run keeps the log" "$(cat "$scratch/first-log")" "$(cat "$log")"

    # Without root or sudo: every step printed at once; followed as printed,
    # they leave the same machine, and set-up then has only npm left to run.
    prepare
    setup_as 1000
    check "$name: status when printing" 1 "$status"
    printed=$(cat "$scratch/out")
    contains "$name: step 1 and its command" "$printed" "
  1. install Debian packages:$missing:
     apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends$missing
"
    contains "$name: the command to run again" "$printed" "setup: then run 'make test' again."
    if [ -z "$conditional" ]; then
        case "$printed" in *skip*) check "$name: no condition" "" "$printed" ;; esac
    else
        contains "$name: the backports steps' condition" "$printed" "
  $conditional
     -- skip $which if \"vulkaninfo --summary\", run after step 1, lists a GPU
     (a deviceType ending in _GPU); run $them if it prints \"Found no drivers!\" or
     lists only a CPU device:
"
    fi
    follow_printed_steps "$printed"
    setup_as 1000
    check "$name: status after the printed steps" 0 "$status"
    check "$name: after the printed steps, set-up runs npm alone" \
        "setup: install the pinned npm packages into ./node_modules" "$(cat "$scratch/out")"
    check "$name: apt-get and npm by the printed steps" "$expected_calls" "$(cat "$STAND_IN_CALLS")"
    check "$name: backports entry by the printed steps" "$expected_entry" "$(cat "$entry" 2>/dev/null)"
done <<'CASES'
no-driver||backports|2. add the bookworm-backports suite (from http://mirror.example/debian)|steps 2 and 3|them
lavapipe-only||backports|2. add the bookworm-backports suite (from http://mirror.example/debian)|steps 2 and 3|them
intel-and-lavapipe||keep|2. add the bookworm-backports suite (from http://mirror.example/debian)|steps 2 and 3|them
no-driver|entry|backports|2. install mesa-vulkan-drivers (Mesa 25) from bookworm-backports|step 2|it
intel-and-lavapipe|entry|keep|2. install mesa-vulkan-drivers (Mesa 25) from bookworm-backports|step 2|it
lavapipe-only|vulkan-tools|backports|||
intel-and-lavapipe|vulkan-tools|keep|||
CASES

# --- make run without a display: a numbered step installs xvfb-run -------------
display_less_run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u MAKEFLAGS -u MAKELEVEL -u MFLAGS PATH="$run_path" \
        make -s -C "$repo" run >"$scratch/out" 2>&1
    status=$?
}
fresh_root
display_less_run
printed=$(cat "$scratch/out")
check "make run without a display fails" 2 "$status"
contains "make run names its display" "$printed" "Glintvale needs a graphical display to open its window, and none is set (DISPLAY is empty).
Run it from a desktop session, or under a virtual display: xvfb-run -s '-screen 0 1920x1080x24' make run
"
contains "make run's step for xvfb-run" "$printed" "
  1. install Debian packages: xvfb xauth:
     apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends xvfb xauth
"
follow_printed_steps "$printed"
check "make run's step installs xvfb" "apt-get update -q
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends xvfb xauth" "$(cat "$STAND_IN_CALLS")"
display_less_run
case "$(cat "$scratch/out")" in
*"install"*) check "make run with xvfb-run there names no install" "" "$(cat "$scratch/out")" ;;
esac

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
