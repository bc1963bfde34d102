# Shared by the Windows end-to-end tests: a Wine of the test's own, so that tests (and the plays
# of one test) run side by side, as a Windows game refuses a second copy in the same Wine. Its
# prefix, and a HOME whose ALSA device is the null one (so that Wine has an audio endpoint and
# SDL's WASAPI driver runs), live in FOLDER, which must lie outside the checkout: the prefix's
# drive z: is a link to /. Its server is kept up until stop_wine; without it Wine's helper
# processes hold the test's output open. The prefix is a copy of LUMAROC_WINE_TEMPLATE, a prefix
# booted once for the run (scripts/build-windows.sh), when that is set; else it is booted here.
# Call start_wine FOLDER; sets HOME and WINEPREFIX.
start_wine() {
  export HOME="$1/home" WINEPREFIX="$1/prefix"
  mkdir -p "$HOME"
  printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$HOME/.asoundrc"
  if [ -n "${LUMAROC_WINE_TEMPLATE:-}" ]; then
    cp -a "$LUMAROC_WINE_TEMPLATE" "$WINEPREFIX" || return 1
  fi
  wineserver -p </dev/null >/dev/null 2>&1
  local init=()
  if [ -z "${LUMAROC_WINE_TEMPLATE:-}" ]; then
    mkdir -p "$WINEPREFIX"
    init=(-i)
  fi
  # Wine's helper processes start here, with no output of the test's to hold open.
  /usr/lib/wine/wine64 wineboot "${init[@]}" </dev/null >/dev/null 2>&1
}

stop_wine() { wineserver -k >/dev/null 2>&1 || true; }
