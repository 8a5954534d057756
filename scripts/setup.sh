#!/bin/sh
# Installs what building and testing Glintvale needs, and nothing twice.
#
# - Debian packages (compiler, CMake, libraries, Xvfb) through apt-get;
# - a Vulkan driver that Dawn accepts: Debian 12's own lavapipe (Mesa 22) is too
#   old, so where no hardware driver is present, mesa-vulkan-drivers comes from
#   the bookworm-backports suite, whose entry is made from the URIs of the
#   machine's existing Debian source entry;
# - the pinned npm packages (Dawn's library, the editor font) into ./node_modules.
#
# A second run finds everything present and does no install work.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

packages="build-essential cmake make git pkg-config ca-certificates \
libgtest-dev libgmock-dev libbenchmark-dev libspdlog-dev libfmt-dev \
libglfw3-dev libxrandr-dev libimgui-dev libtinygltf-dev libstb-dev \
libvulkan1 xvfb xauth imagemagick"

say() { printf 'setup: %s\n' "$*"; }

# How commands run as root here: directly, through sudo, or not at all.
if [ "$(id -u)" = 0 ]; then
    root=""
elif command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || [ -t 0 ]; }; then
    root="sudo"
else
    root="none"
fi

# Runs a shell command line as root, or prints it and stops.
as_root() {
    if [ "$root" = none ]; then
        say "this needs root; run this as root, then run this command again:"
        printf '    %s\n' "$1"
        exit 1
    fi
    $root sh -c "$1"
}

installed() { # package -> true when dpkg has it installed
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

apt_install() {
    as_root "apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $*"
}

# --- Debian packages -------------------------------------------------------
missing=""
for p in $packages; do
    installed "$p" || missing="$missing $p"
done
if ! command -v node >/dev/null 2>&1; then missing="$missing nodejs"; fi
if ! command -v npm >/dev/null 2>&1; then missing="$missing npm"; fi
if [ -n "$missing" ]; then
    say "installing Debian packages:$missing"
    # shellcheck disable=SC2086
    apt_install $missing
fi

# --- A Vulkan driver that Dawn accepts ------------------------------------
# A vendor's own driver (an ICD that Mesa did not install) is taken as it is;
# Mesa's drivers must come from Mesa 25 or later.
hardware_icd() {
    for f in /usr/share/vulkan/icd.d/*.json /etc/vulkan/icd.d/*.json; do
        [ -e "$f" ] || continue
        dpkg -S "$f" 2>/dev/null | grep -q '^mesa-vulkan-drivers' || return 0
    done
    return 1
}

mesa_is_recent() {
    v=$(dpkg-query -W -f='${Version}' mesa-vulkan-drivers 2>/dev/null || true)
    [ -n "$v" ] && dpkg --compare-versions "$v" ge 25
}

# Writes a bookworm-backports entry that copies the URIs of the existing
# Debian entry; the mirror is whatever the machine already uses.
add_backports() {
    target=/etc/apt/sources.list.d/glintvale-backports.sources
    [ -e "$target" ] && return 0
    uris=""
    keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -e "$f" ] || continue
        uris=$(awk '
            /^URIs:/ { u = $0; sub(/^URIs:[ \t]*/, "", u) }
            /^Suites:/ && /(^|[ \t])bookworm([ \t]|$)/ { found = 1 }
            /^$/ { if (found && u != "" && !done) { print u; done = 1 } found = 0; u = "" }
            END { if (found && u != "" && !done) print u }' "$f")
        [ -n "$uris" ] && break
    done
    if [ -z "$uris" ] && [ -e /etc/apt/sources.list ]; then
        uris=$(awk '$1 == "deb" && $3 == "bookworm" { print $2; exit }' /etc/apt/sources.list)
    fi
    if [ -z "$uris" ]; then
        say "no Debian bookworm source entry found to copy for bookworm-backports"
        exit 1
    fi
    say "adding bookworm-backports from $uris"
    as_root "printf '%s\\n' 'Types: deb' 'URIs: $uris' 'Suites: bookworm-backports' \
'Components: main' 'Signed-By: $keyring' > $target && apt-get update -q"
}

if ! hardware_icd && ! mesa_is_recent; then
    add_backports
    say "installing mesa-vulkan-drivers from bookworm-backports"
    apt_install -t bookworm-backports mesa-vulkan-drivers
fi

# --- Pinned npm packages -------------------------------------------------
stamp=node_modules/.glintvale-installed
if [ ! -e "$stamp" ] || [ package-lock.json -nt "$stamp" ]; then
    say "installing the pinned npm packages into ./node_modules"
    npm ci --no-audit --no-fund --ignore-scripts
    touch "$stamp"
fi
