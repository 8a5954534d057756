#!/bin/sh
# Installs what building and testing Glintvale needs, and nothing twice.
#
# - Debian 12 packages (compiler, CMake, libraries, Xvfb, vulkaninfo) through apt-get;
# - a Vulkan driver that Dawn accepts. Vulkan itself is asked which devices it
#   offers (vulkaninfo --summary): a machine with any device that is not a CPU
#   keeps its driver. Where only a software device (or none) is offered, Mesa's
#   lavapipe must be version 25 or later, since Debian 12's own (22) lacks
#   features Dawn requires; mesa-vulkan-drivers then comes from the
#   bookworm-backports suite, whose entry copies the URIs of the machine's
#   existing Debian source entry. GLINTVALE_MESA=backports asks for it anyway,
#   for a GPU whose driver Dawn refuses;
# - the pinned npm packages (Dawn's library, the editor font) into ./node_modules.
#
# A second run finds everything present and does no install work. Install work
# is logged to $GLINTVALE_SETUP_LOG; the terminal sees one line per step. Steps
# that need root are run directly as root or through sudo; a user with neither
# gets every such step printed at once. Knows nothing of the game's sources.
#
# Usage: setup.sh [the command to name when asking to run it again]
#
# GLINTVALE_SETUP_ROOT (default /) is the folder that stands for / in the files
# set-up reads and writes itself: /etc/os-release, apt's sources, dpkg's
# database. The commands it runs (apt-get, npm, vulkaninfo) are the ones on
# PATH. Tests use the two to run every planned command on a scratch folder.

# shellcheck disable=SC2016 # dpkg-query's ${Field} formats are not the shell's
set -eu

packages="build-essential cmake make git pkg-config ca-certificates \
libgtest-dev libgmock-dev libbenchmark-dev libspdlog-dev libfmt-dev \
libglfw3-dev libxrandr-dev libimgui-dev libtinygltf-dev libstb-dev libgif-dev \
libx11-dev libvulkan1 vulkan-tools xvfb xauth xdotool xclip imagemagick"

sysroot=${GLINTVALE_SETUP_ROOT:-/}
sysroot=${sysroot%/}
backports_file=$sysroot/etc/apt/sources.list.d/glintvale-backports.sources

say() { printf 'setup: %s\n' "$*"; }

# --- Decisions, from plain inputs ------------------------------------------

# Reads `vulkaninfo --summary` on stdin; true when it lists a device that is
# not a CPU (a discrete, integrated or virtual GPU, or one of another type).
offers_non_cpu_device() {
    grep -E '^[[:space:]]*deviceType[[:space:]]*=' |
        grep -qv 'PHYSICAL_DEVICE_TYPE_CPU'
}

# mesa_plan <installed mesa-vulkan-drivers version, or empty> <summary file, or
# empty when vulkaninfo cannot run yet> prints what the Vulkan driver needs:
# "keep", "backports" (Mesa 25 from bookworm-backports) or "unknown".
mesa_plan() {
    if [ -n "$1" ] && dpkg --compare-versions "$1" ge 25; then
        echo keep
    elif [ "${GLINTVALE_MESA-}" = backports ]; then
        echo backports
    elif [ -z "$2" ]; then
        echo unknown
    elif offers_non_cpu_device <"$2"; then
        echo keep
    else
        echo backports
    fi
}

# Reads /etc/os-release-style text on stdin; true on Debian 12.
is_debian_12() {
    awk -F= '
        $1 == "ID" { gsub(/"/, "", $2); id = $2 }
        $1 == "VERSION_ID" { gsub(/"/, "", $2); version = $2 }
        END { exit !(id == "debian" && version == "12") }'
}

# Prints the URIs of the first Debian bookworm entry in the apt sources given
# as arguments (deb822 .sources files, or one-line sources.list files).
bookworm_uris() {
    for f in "$@"; do
        [ -e "$f" ] || continue
        case "$f" in
        *.sources)
            uris=$(awk '
                /^URIs:/ { u = $0; sub(/^URIs:[ \t]*/, "", u) }
                /^Suites:/ && /(^|[ \t])bookworm([ \t]|$)/ { found = 1 }
                /^$/ { if (found && u != "" && !done) { print u; done = 1 } found = 0; u = "" }
                END { if (found && u != "" && !done) print u }' "$f")
            ;;
        *) uris=$(awk '$1 == "deb" && $3 == "bookworm" { print $2; exit }' "$f") ;;
        esac
        if [ -n "$uris" ]; then
            echo "$uris"
            return 0
        fi
    done
    return 1
}

# --- Finding out what is missing -------------------------------------------

dpkg_query() { dpkg-query --admindir="$sysroot/var/lib/dpkg" "$@"; }

installed() { # package -> true when dpkg has it installed
    dpkg_query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing_packages() {
    # One dpkg-query for the whole list: it is slow to start.
    # shellcheck disable=SC2086 # a list of names
    present=$(dpkg_query -W -f='${Package} ${Status}\n' $packages 2>/dev/null |
        awk '/ install ok installed$/ { print $1 }' || true)
    for p in $packages; do
        echo "$present" | grep -qx "$p" || printf ' %s' "$p"
    done
    command -v node >/dev/null 2>&1 || printf ' nodejs'
    command -v npm >/dev/null 2>&1 || printf ' npm'
}

current_mesa_plan() {
    version=$(dpkg_query -W -f='${Version}' mesa-vulkan-drivers 2>/dev/null || true)
    installed mesa-vulkan-drivers || version=""
    summary=""
    # Asking Vulkan takes seconds; with Mesa 25 present the answer is "keep" anyway.
    if [ "$(mesa_plan "$version" "")" = unknown ] && command -v vulkaninfo >/dev/null 2>&1; then
        summary=$work/vulkaninfo.txt
        # A machine without any Vulkan driver makes vulkaninfo fail: no device.
        vulkaninfo --summary >"$summary" 2>"$work/vulkaninfo.err" || true
    fi
    mesa_plan "$version" "$summary"
}

# --- Running steps as root -------------------------------------------------

# How commands run as root here: "" (we are root), "sudo", or "none". sudo is
# used when it needs no password, or at a terminal when it asks for one (and
# the user may have the right); a refused password falls back to "none".
root_runner() {
    if [ "$(id -u)" = 0 ]; then
        echo ""
    elif ! command -v sudo >/dev/null 2>&1; then
        echo none
    elif sudo -n true 2>/dev/null; then
        echo sudo
    elif [ -t 0 ] && sudo -n -l 2>&1 | grep -qi 'password is required' &&
        sudo -v -p "setup: [sudo] password for %u, to install packages: "; then
        echo sudo
    else
        echo none
    fi
}

apt_install_command() {
    echo "apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $*"
}

backports_command() {
    uris=$1
    keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    # printf, not echo: dash's echo would turn the \n meant for the printf
    # that runs later into a line break, and split the command.
    printf '%s\n' "printf '%s\\n' 'Types: deb' 'URIs: $uris' 'Suites: bookworm-backports' \
'Components: main' 'Signed-By: $keyring' > $backports_file"
}

# run_logged <what> <command line>: runs it as root with its output in the log;
# on failure shows the log's end and stops.
run_logged() {
    say "$1"
    # The log holds the last run that installed something: a run with nothing
    # to do leaves it as it was.
    if [ -z "${log_started-}" ]; then
        : >"$log"
        log_started=1
    fi
    printf '\n=== %s\n$ %s\n' "$1" "$2" >>"$log"
    if ! $root sh -c "$2" >>"$log" 2>&1 </dev/null; then
        say "failed: $1; the end of its log ($log):"
        tail -n 25 "$log" | sed 's/^/    /'
        exit 1
    fi
}

# --- The steps -------------------------------------------------------------

# Collects the root steps still needed, as "what<TAB>command" lines: in $steps
# those to run now; in $undecided the backports steps while the driver waits
# for vulkaninfo (which the packages of $steps bring) to tell whether there is
# a GPU.
plan_root_steps() {
    : >"$steps"
    : >"$undecided"
    missing=$(missing_packages)
    if [ -n "$missing" ]; then
        printf 'install Debian packages:%s\t%s\n' "$missing" \
            "$(apt_install_command "${missing# }")" >>"$steps"
    fi
    plan=$(current_mesa_plan)
    if [ "$plan" = keep ]; then
        return 0
    fi
    into=$steps
    [ "$plan" = backports ] || into=$undecided
    if [ ! -e "$backports_file" ]; then
        if ! uris=$(bookworm_uris "$sysroot"/etc/apt/sources.list.d/*.sources \
            "$sysroot/etc/apt/sources.list"); then
            say "no Debian bookworm entry found in /etc/apt to copy for bookworm-backports"
            exit 1
        fi
        printf 'add the bookworm-backports suite (from %s)\t%s\n' "$uris" \
            "$(backports_command "$uris")" >>"$into"
    fi
    printf 'install mesa-vulkan-drivers (Mesa 25) from bookworm-backports\t%s\n' \
        "$(apt_install_command -t bookworm-backports mesa-vulkan-drivers)" >>"$into"
}

# Prints the steps of $steps, then those of $undecided with their condition.
print_root_steps() {
    say "these steps need root, and this user can use neither root nor sudo without a password."
    say "Run them as root (for example after 'su -'), in this order:"
    first=0
    if [ -s "$undecided" ]; then
        first=$(($(wc -l <"$steps") + 1))
        last=$((first + $(wc -l <"$undecided") - 1))
        if [ "$first" = "$last" ]; then
            which="step $first" them=it
        else
            which="steps $first and $last" them=them
        fi
    fi
    n=0
    while IFS='	' read -r what command; do
        n=$((n + 1))
        printf '\n  %d. %s' "$n" "$what"
        if [ "$n" = "$first" ]; then
            printf '\n     -- skip %s if "vulkaninfo --summary", run after step 1, lists a GPU\n' "$which"
            printf '     (a deviceType ending in _GPU); run %s if it prints "Found no drivers!" or\n' "$them"
            printf '     lists only a CPU device'
        fi
        printf ':\n     %s\n' "$command"
    done <<EOF
$(cat "$steps" "$undecided")
EOF
    printf '\n'
    say "then run '$again' again."
}

run_root_steps() {
    while IFS='	' read -r what command; do
        run_logged "$what" "$command"
    done <"$steps"
}

# Runs the steps planned now; where the driver waited for vulkaninfo, which
# they brought, decides it and runs what that needs.
run_all_root_steps() {
    run_root_steps
    if [ -s "$undecided" ]; then
        plan_root_steps
        if [ -s "$undecided" ]; then
            say "vulkaninfo is still missing after installing vulkan-tools; see $log"
            exit 1
        fi
        run_root_steps
    fi
}

npm_packages() {
    stamp=node_modules/.glintvale-installed
    if [ -e "$stamp" ] && [ ! package-lock.json -nt "$stamp" ]; then
        return 0
    fi
    if ! command -v npm >/dev/null 2>&1; then
        say "npm is missing: install Node.js and npm, then run '$again' again."
        exit 1
    fi
    root=""
    run_logged "install the pinned npm packages into ./node_modules" \
        "npm ci --no-audit --no-fund --ignore-scripts"
    touch "$stamp"
}

# Everything set-up does, from the project's folder.
setup_all() {
    if is_debian_12 <"$sysroot/etc/os-release" 2>/dev/null; then
        plan_root_steps
        if [ -s "$steps" ] || [ -s "$undecided" ]; then
            root=$(root_runner)
            if [ "$root" = none ]; then
                print_root_steps
                exit 1
            fi
            run_all_root_steps
        fi
    else
        name=$(sed -n 's/^PRETTY_NAME="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$sysroot/etc/os-release" 2>/dev/null)
        say "this machine runs ${name:-an unknown system}, not Debian 12, so set-up installs no"
        say "system packages here. The build needs the equivalents of these Debian packages:"
        # shellcheck disable=SC2086 # one line of names
        say "  "$packages nodejs npm
        say "and a Vulkan driver that Dawn accepts (Mesa 25 or later for lavapipe). Going on with what is installed."
    fi
    npm_packages
}

main() {
    here=$(cd "$(dirname "$0")/.." && pwd)
    cd "$here"
    again=${1:-sh scripts/setup.sh}
    log=${GLINTVALE_SETUP_LOG:-$here/build/setup.log}
    mkdir -p "$(dirname "$log")"
    work=$(mktemp -d "${TMPDIR:-/tmp}/glintvale-setup.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    steps=$work/steps undecided=$work/undecided
    setup_all
}

[ "${GLINTVALE_SETUP_FUNCTIONS_ONLY-}" = 1 ] || main "$@"
