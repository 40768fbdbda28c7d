# xvfb.sh: sourced by the window benchmarks. start_xvfb installs Xvfb (Debian's xvfb package) when it
# is missing, starts it at 1920 x 1080 on the first free display and exports DISPLAY; $xvfb is its
# process, for the caller's EXIT trap to stop.
start_xvfb() {
  if ! command -v Xvfb >/dev/null; then
    if [ "$(id -u)" = 0 ]; then
      apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq xvfb >/dev/null
    else
      sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq xvfb >/dev/null
    fi
  fi
  local n display=
  for n in $(seq 90 130); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=$n; break; }
  done
  [ -n "$display" ] || { echo "no free X display number"; exit 2; }
  Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
  export DISPLAY=":$display"
}
