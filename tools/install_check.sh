#!/usr/bin/env bash
# Installs the build into a temporary prefix that its user cannot write to,
# starts the installed program there on a virtual display, opens its help
# and ends it with Exit; then checks that the help was found in the data
# folder and that the settings went into the configuration folder, not
# beside the executable.
#   tools/install_check.sh [BUILD_DIR]     (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
prefix=$(mktemp -d /tmp/vantrel-prefix.XXXXXX)
home=$(mktemp -d /tmp/vantrel-home.XXXXXX)
trap 'rm -rf "$prefix" "$home"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
echo "== Installed files =="
(cd "$prefix" && find . -type f | sort)
chmod -R a+rX,a-w "$prefix"
chmod a+rx "$prefix"

# root may write anywhere: the program then runs as an ordinary user.
runas=()
if [[ $(id -u) -eq 0 ]]; then
    chown nobody "$home"
    runas=(runuser -u nobody --)
fi
chmod a+rx "$home"
echo "== The installed program =="
"${runas[@]}" env HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    xvfb-run -a dbus-run-session -- /usr/bin/python3 "$PWD/tools/atspi_check.py" --open-help-and-exit \
    "$prefix/bin/vantrel"

status=0
settings="$home/.config/Vantrel/Kestrum.Dat"
if [[ -f $settings ]]; then
    echo "settings saved in the configuration folder: ${settings#"$home"/}"
else
    echo "FAIL: no settings file in the configuration folder" >&2
    status=1
fi
if [[ -e $prefix/bin/Kestrum.Dat ]]; then
    echo "FAIL: a settings file beside the installed executable" >&2
    status=1
fi
exit $status
