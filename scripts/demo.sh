#!/usr/bin/env bash
# Builds the launcher, starts the demo portal on 127.0.0.1:18989 and opens the
# launcher on it.  Closing the launcher stops the portal too.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# A portal channel whose every address is on the demo portal: its login page,
# its four portal buttons and its own exit question.  ZARVOK_CHANNEL=0 gives
# test mode with an address field instead.
channel="${ZARVOK_CHANNEL:-989}"
cmake -S . -B build-demo -DCMAKE_BUILD_TYPE=Release -DZARVOK_BUILD_TESTS=OFF \
      -DZARVOK_CHANNEL="$channel" -DZARVOK_CHANNEL_TABLE="$PWD/app/demo_channels.tsv" >/dev/null
cmake --build build-demo -j "$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
The launcher is built (build-demo/zarvok-launcher) but there is no display to
show it on.  On a machine without a desktop, run the demo under a virtual X
server and look at it with a screenshot:

  xvfb-run -a -s "-screen 0 1600x1000x24" bash scripts/demo.sh

MSG
  exit 1
fi

python3 portal/demo_portal.py --port 18989 --quiet &
portal=$!
trap 'kill $portal 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c 'import urllib.request; urllib.request.urlopen("http://127.0.0.1:18989/__health", timeout=1)' \
    2>/dev/null && break
  sleep 0.1
done
echo "Demo portal on http://127.0.0.1:18989 (channel $channel): log in with any name, then pick a server."
./build-demo/zarvok-launcher
