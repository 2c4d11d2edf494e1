#!/usr/bin/env bash
# Runs the demo game end to end: packs it, starts the content server (nginx)
# and the game server on free loopback ports, runs the game twice on one
# fresh data directory and exits with the verdict.
#
#   examples/demo/run.sh [--out OUT_DIR] [--window] ORV DEMO_SERVER [WORK_DIR]
#
# ORV is the orv program, DEMO_SERVER the demo's game server. WORK_DIR (made
# if missing, a temporary folder by default, removed at the end unless it
# was given) receives the package, the content folder, the data directory
# and the logs. OUT_DIR (WORK_DIR/out when WORK_DIR is given, else a new
# temporary folder; kept either way) receives what each run shows and plays:
# run1/ and run2/ with the frames the scripts captured (one PNG per step
# that shows something), a contact sheet of them and audio.wav.
# --window shows the game in a window on the desktop, where the steps that
# wait for the player take mouse clicks (each waits a few seconds, then taps
# for the player, so the run never hangs).
set -euo pipefail

out=""
window=0
# Options may come anywhere (scripts/demo.sh passes its own after the
# programs).
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --out) out=${2:?--out needs a folder}; shift 2 ;;
    --window) window=1; shift ;;
    *) args+=("$1"); shift ;;
  esac
done
set -- "${args[@]}"
if [ $# -lt 2 ]; then
  echo "usage: $0 [--out OUT_DIR] [--window] ORV DEMO_SERVER [WORK_DIR]" >&2
  exit 2
fi
if [ "$window" = 1 ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "demo: --window needs a desktop (DISPLAY is not set; xvfb-run gives one)" >&2
  exit 2
fi
orv=$(realpath "$1")
server_bin=$(realpath "$2")
source_dir=$(cd "$(dirname "$0")" && pwd)
if [ $# -ge 3 ]; then
  work=$3
  mkdir -p "$work"
  work=$(realpath "$work")
  keep=1
else
  # Named, not the bare "tmp.*" of mktemp: a sweep of stale temporary
  # folders by some other job on the machine must not take it mid-run.
  work=$(mktemp -d "${TMPDIR:-/tmp}/orv-demo-work.XXXXXX")
  keep=0
fi
if [ -z "$out" ]; then
  if [ "$keep" = 1 ]; then out=$work/out; else out=$(mktemp -d "${TMPDIR:-/tmp}/orv-demo.XXXXXX"); fi
fi
mkdir -p "$out"
out=$(realpath "$out")
nginx_bin=$(command -v nginx || { [ -x /usr/sbin/nginx ] && echo /usr/sbin/nginx; } || true)
if [ -z "$nginx_bin" ]; then
  echo "demo: nginx is not installed (package nginx-light)" >&2
  exit 77
fi

server_pid=""
nginx_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  if [ -n "$nginx_pid" ]; then kill "$nginx_pid" 2>/dev/null || true; wait "$nginx_pid" 2>/dev/null || true; fi
  if [ "$keep" = 0 ]; then rm -rf "$work"; fi
}
trap cleanup EXIT

rm -rf "$work/cdn" "$work/data" "$work/nginx" "$work/src" "$work/demo.apk"
mkdir -p "$work/cdn" "$work/nginx/temp"

port_open() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# The game server picks a free port and names it.
"$server_bin" --port 0 >"$work/server.log" 2>&1 &
server_pid=$!
game_port=""
for _ in $(seq 100); do
  game_port=$(sed -n 's/^demo-server: listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/server.log")
  [ -n "$game_port" ] && break
  sleep 0.05
done
if [ -z "$game_port" ]; then
  echo "demo: the game server did not start:" >&2
  cat "$work/server.log" >&2
  exit 1
fi
echo "demo: game server on 127.0.0.1:$game_port"

# nginx cannot name a port it picked itself: try random high ports until one
# binds.
cdn_port=""
for _ in $(seq 20); do
  port=$((20000 + RANDOM % 40000))
  port_open "$port" && continue
  user_line=""
  [ "$(id -u)" = 0 ] && user_line="user root;"
  cat >"$work/nginx/nginx.conf" <<CONF
daemon off;
master_process off;
worker_processes 1;
$user_line
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log warn;
events { worker_connections 64; }
http {
  access_log $work/nginx/access.log;
  client_body_temp_path $work/nginx/temp/body;
  proxy_temp_path $work/nginx/temp/proxy;
  fastcgi_temp_path $work/nginx/temp/fastcgi;
  uwsgi_temp_path $work/nginx/temp/uwsgi;
  scgi_temp_path $work/nginx/temp/scgi;
  default_type application/octet-stream;
  server {
    listen 127.0.0.1:$port;
    root $work/cdn;
  }
}
CONF
  "$nginx_bin" -p "$work/nginx" -e "$work/nginx/error.log" -c "$work/nginx/nginx.conf" &
  nginx_pid=$!
  for _ in $(seq 100); do
    if port_open "$port"; then cdn_port=$port; break; fi
    kill -0 "$nginx_pid" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$cdn_port" ] && break
  kill "$nginx_pid" 2>/dev/null || true
  wait "$nginx_pid" 2>/dev/null || true
  nginx_pid=""
done
if [ -z "$cdn_port" ]; then
  echo "demo: nginx did not start:" >&2
  cat "$work/nginx/error.log" >&2 || true
  exit 1
fi
cdn_url="http://127.0.0.1:$cdn_port/"
echo "demo: content server (nginx) at $cdn_url"

# The servers' addresses are known only now: they go into the game's
# config.json before it is packed, as a build for real servers names them.
cp -r "$source_dir" "$work/src"
rm -rf "$work/src/server" "$work/src/run.sh" "$work/src/check_run.py" "$work/src/make_model.py"
# The 3D characters are generated, not stored: glTF files the packer reads.
python3 "$source_dir/make_model.py" "$work/src/HotRes"
sed -i -e "s|\"cdn_url\": \"[^\"]*\"|\"cdn_url\": \"$cdn_url\"|" \
       -e "s|\"game_server\": {[^}]*}|\"game_server\": {\"host\": \"127.0.0.1\", \"port\": $game_port}|" \
       "$work/src/config.json"
grep -q "\"port\": $game_port" "$work/src/config.json"
if [ "$window" = 1 ]; then
  # The steps that wait for the player wait for clicks in the window (each
  # with a time-out, after which the demo taps for the player).
  sed -i -e 's|^{|{"player_input": true,|' "$work/src/config.json"
fi

"$orv" pack "$work/src" "$work/demo.apk" --web events/winter.bytes --cdn "$work/cdn"
cat >"$work/cdn/news.json" <<'NEWS'
{"headline": "Winter event: the snow gates are open", "date": "2026-12-23"}
NEWS

downloads() {
  grep -c 'GET /events/winter\.bytes\.' "$work/nginx/access.log" 2>/dev/null || true
}

screen=480x270
status=0
for run in 1 2; do
  echo "demo: ==== run $run ($( [ $run = 1 ] && echo "fresh data directory" || echo "same data directory"))"
  code=0
  rm -rf "${out:?}/run$run"
  mkdir -p "$out/run$run"
  # The scripts capture the frames they choose into the data directory;
  # the mix of the whole run is recorded. A small screen keeps captures
  # cheap.
  rm -rf "$work/data/captures"
  window_flag=()
  [ "$window" = 1 ] && window_flag=(--window)
  timeout 120 "$orv" run --package "$work/demo.apk" --data "$work/data" --screen "$screen" \
    "${window_flag[@]}" --audio-out "$out/run$run/audio.wav" || code=$?
  # Each capture with the spots its script wrote beside it.
  if [ -d "$work/data/captures" ]; then
    mv "$work/data/captures"/*.png "$work/data/captures"/*.json "$out/run$run/" 2>/dev/null || true
  fi
  echo "demo: run $run exited with $code; web bundle downloads so far: $(downloads)"
  [ "$code" = 0 ] || status=1
  python3 "$source_dir/check_run.py" "$out/run$run" || status=1
done

if [ "$(downloads)" != 1 ]; then
  echo "demo: FAILED: the web bundle was downloaded $(downloads) times (once expected)"
  status=1
else
  echo "demo: the second run downloaded nothing again"
fi
echo "demo: game server log:"
sed 's/^/  /' "$work/server.log"
echo "demo: the frames and audio.wav of each run are in $out"
if [ "$status" = 0 ]; then
  echo "demo: PASSED"
else
  echo "demo: FAILED"
fi
exit "$status"
