# Sourced by the scripts that install or remove Debian packages: as_root runs a command as
# root, directly or through sudo (asked once), with DEBIAN_FRONTEND=noninteractive passed on
# through env, as sudo would drop it. Who cannot become root gets one line on what to do
# instead, which a script may say more precisely by defining root_instead after sourcing this.
# shellcheck shell=bash

root_instead() { echo "ask whoever runs this machine to run '$0' as root"; }

as_root_checked=no
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        env DEBIAN_FRONTEND=noninteractive "$@"
        return
    fi
    if [ "$as_root_checked" = no ]; then
        if ! command -v sudo >/dev/null || ! sudo -v; then
            echo "$0: cannot become root; $(root_instead), then try again" >&2
            exit 1
        fi
        as_root_checked=yes
    fi
    sudo env DEBIAN_FRONTEND=noninteractive "$@"
}
