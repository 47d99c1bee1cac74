#!/usr/bin/env bash
# The game as a player installs it: `cmake --install` into a temporary prefix, the prefix moved
# elsewhere (nothing may point back into the build or the source tree), then the installed
# binary run headless.
#   installed_game.sh SOURCE_DIR BUILD_DIR menu     through the splash (consent given) into
#                                                   the main menu
#   installed_game.sh SOURCE_DIR BUILD_DIR no-data  with its data folder removed: exit 2 and
#                                                   the message
#   installed_game.sh SOURCE_DIR BUILD_DIR desktop  the installed desktop entry, icons and
#                                                   metainfo pass desktop-file-validate and
#                                                   appstreamcli validate-tree
set -uo pipefail
source=$1 build=$2 mode=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$work/staged" >/dev/null || fail "cmake --install"
mv "$work/staged" "$work/moved"
game=$work/moved/bin/depotdrive
# The player's own folders, and no way back to the source tree.
run() {
  env -u DEPOTDRIVE_ROOT -u XDG_DATA_HOME -u XDG_STATE_HOME -u XDG_CACHE_HOME HOME="$work/home" \
    "$game" --headless "$@"
}

case $mode in
  menu)
    printf '{"t":1.0,"click":"Agree"}\n' >"$work/script.jsonl"
    # The menu comes 18 s of game time after the answer; the app-open ad holds it for 2 s.
    run --script "$work/script.jsonl" --trace "$work/trace.jsonl" --seconds 23 \
      >"$work/out" 2>&1
    code=$?
    [ "$code" -eq 0 ] || { cat "$work/out"; fail "exit code $code, expected 0"; }
    grep -q '"event":"scene","name":"MainMenu"' "$work/trace.jsonl" ||
      fail "the main menu never loaded: $(grep '"scene"' "$work/trace.jsonl")"
    ! grep -q "$source" "$work/trace.jsonl" || fail "the installed game named the source tree"
    log=$work/home/.local/state/depotdrive/depotdrive.log
    [ -s "$log" ] || fail "no log file at $log"
    ;;
  no-data)
    rm -rf "$work/moved/share/depotdrive"
    run --seconds 1 >"$work/out" 2>&1
    code=$?
    [ "$code" -eq 2 ] || { cat "$work/out"; fail "exit code $code, expected 2"; }
    grep -q "Game data not found: no folder $work/moved/share/depotdrive/scenes" "$work/out" ||
      { cat "$work/out"; fail "no message naming the missing data folder"; }
    ;;
  desktop)
    # validate-tree reads a system root: the install under <root>/usr.
    cmake --install "$build" --prefix "$work/root/usr" >/dev/null || fail "cmake --install"
    desktop-file-validate "$work/root/usr/share/applications/depotdrive.desktop" ||
      fail "desktop-file-validate"
    appstreamcli validate-tree --no-net --pedantic "$work/root" || fail "appstreamcli validate-tree"
    # The icon the entry names, in every size of the theme (validate-tree does not look).
    icon=$(sed -n 's/^Icon=//p' "$work/root/usr/share/applications/depotdrive.desktop")
    for size in 16 24 32 48 64 128 256; do
      file=$work/root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
      [ -s "$file" ] || fail "no ${size} px icon $icon.png"
    done
    [ -s "$work/root/usr/share/man/man6/depotdrive.6.gz" ] || fail "no man page"
    ;;
  *) fail "unknown mode $mode" ;;
esac
echo "ok: $mode"
