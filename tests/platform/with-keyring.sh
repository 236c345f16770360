#!/bin/sh
# Runs a command on a private D-Bus session bus with a fresh gnome-keyring of its own: a temporary
# HOME and XDG folders, a login keyring created and unlocked with the password in
# $TARNWICK_TEST_KEYRING_PASSWORD, no display (so an unlock prompt fails at once instead of
# waiting for a person). The daemon and the folders are gone when the script ends, also when it
# is interrupted; its exit status is the command's.
#
#   with-keyring.sh COMMAND [ARGS...]
set -eu

if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 2
fi

# Waits for a child even when a trapped signal interrupts `wait`; sets $status.
wait_for() {
    status=0
    wait "$1" || status=$?
    while kill -0 "$1" 2>/dev/null; do
        status=0
        wait "$1" || status=$?
    done
}

if [ "${TARNWICK_KEYRING_INNER:-}" != 1 ]; then
    root=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-keyring.XXXXXX")
    trap 'rm -rf "$root"' EXIT
    for dir in home data config cache runtime; do
        mkdir -m 700 "$root/$dir"
    done
    unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
    HOME="$root/home" XDG_DATA_HOME="$root/data" XDG_CONFIG_HOME="$root/config" \
        XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime" GSETTINGS_BACKEND=memory \
        TARNWICK_TEST_KEYRING_PASSWORD="${TARNWICK_TEST_KEYRING_PASSWORD:-tarnwick-test}" \
        TARNWICK_KEYRING_INNER=1 dbus-run-session -- "$0" "$@" &
    session=$!
    # Interrupted: stop the inner script, which stops the command and the daemon.
    trap 'kill -TERM "$(cat "$root/runtime/inner.pid" 2>/dev/null)" 2>/dev/null || true' INT TERM
    wait_for "$session"
    exit "$status"
fi

# Inside the private bus.
echo $$ >"$XDG_RUNTIME_DIR/inner.pid"
daemon=
command=
stop_daemon() {
    [ -n "$daemon" ] || return 0
    kill "$daemon" 2>/dev/null || true
    i=0
    while kill -0 "$daemon" 2>/dev/null && [ $i -lt 50 ]; do
        sleep 0.1
        i=$((i + 1))
    done
    kill -9 "$daemon" 2>/dev/null || true
    wait "$daemon" 2>/dev/null || true
    daemon=
}
trap stop_daemon EXIT
trap '[ -n "$command" ] && kill -TERM "$command" 2>/dev/null; exit 143' TERM
trap '[ -n "$command" ] && kill -INT "$command" 2>/dev/null; exit 130' INT

# The daemon reads the password from standard input; the file is opened before it is removed.
printf '%s' "$TARNWICK_TEST_KEYRING_PASSWORD" >"$XDG_RUNTIME_DIR/password"
exec 3<"$XDG_RUNTIME_DIR/password"
rm -f "$XDG_RUNTIME_DIR/password"
gnome-keyring-daemon --foreground --unlock --components=secrets \
    <&3 3<&- >"$XDG_RUNTIME_DIR/daemon.log" 2>&1 &
daemon=$!
exec 3<&-

# Ready once the daemon owns the Secret Service name (asking the service itself earlier would
# start a second daemon by bus activation) and the login keyring is the default collection.
ready() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true' &&
        dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
            org.freedesktop.Secret.Service.ReadAlias string:default 2>/dev/null | grep -q '/collection/login'
}
i=0
until ready; do
    i=$((i + 1))
    if [ $i -gt 100 ] || ! kill -0 "$daemon" 2>/dev/null; then
        echo "with-keyring.sh: gnome-keyring-daemon did not start" >&2
        cat "$XDG_RUNTIME_DIR/daemon.log" >&2
        exit 1
    fi
    sleep 0.1
done

"$@" &
command=$!
wait_for "$command"
command=
stop_daemon
exit "$status"
