# Sourced by the with-* scripts, each of which runs a command against a display server of its
# own: it makes the server's folder, starts the server, waits until it is ready and runs the
# command; the server is stopped and its folder removed however the command ends.
#   make_folder NAME         $root: a new folder that only its user may enter
#   start_server LOG CMD...  starts CMD in the background, its output in LOG; $server: its PID
#   wait_for_server TEST...  until TEST succeeds, up to 30 s; fails where the server ends first
#   server_failed WHAT       says that WHAT did not start, shows its log, and exits 1
#   run_command CMD...       runs the command and exits with its status

make_folder() {
    root=$(mktemp -d "${TMPDIR:-/tmp}/$1-XXXXXX")
    chmod 700 "$root"
    server=
    trap stop_server EXIT
}

stop_server() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || :
        wait "$server" 2>/dev/null || :
    fi
    rm -rf "$root"
}

start_server() {
    server_log=$1
    shift
    "$@" >"$server_log" 2>&1 &
    server=$!
}

wait_for_server() {
    tries=0
    until "$@"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 600 ] || ! kill -0 "$server" 2>/dev/null; then
            return 1
        fi
        sleep 0.05
    done
}

server_failed() {
    echo "$(basename "$0"): $1 did not start" >&2
    cat "$server_log" >&2
    exit 1
}

run_command() {
    status=0
    "$@" || status=$?
    exit "$status"
}
