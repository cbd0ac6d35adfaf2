# Sourced by the scripts that need a virtual X server of their own: the window tests, the
# benchmarks of the real programs and the README pictures.

# start_xvfb DIR [SCREEN] [DPI]: starts Xvfb (1280x1024x24 at 96 dpi unless given) on a display
# number it picks itself, so that several can run side by side; sets XVFB_PID, and once the
# server is ready exports DISPLAY. Its log goes to DIR/xvfb.log; returns 1, with the log on
# standard error, when it does not start.
start_xvfb() {
    local dir=$1 screen=${2:-1280x1024x24} dpi=${3:-96} tries
    Xvfb -displayfd 3 -screen 0 "$screen" -dpi "$dpi" -nolisten tcp 3>"$dir/display" \
        2>"$dir/xvfb.log" &
    XVFB_PID=$!
    for tries in $(seq 200); do
        [ -s "$dir/display" ] && break
        sleep 0.05
    done
    [ -s "$dir/display" ] || { cat "$dir/xvfb.log" >&2; return 1; }
    export DISPLAY=":$(head -n 1 "$dir/display")"
}
