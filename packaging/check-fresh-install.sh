#!/usr/bin/env bash
# Installs the Debian package into a minimal Debian 12 root that has nothing
# but the base system, and starts the installed program there as a new user,
# by name as a desktop menu does: it must listen on the port it is given,
# answer a note on loopback, log it in the user's data folder and write
# nothing beside itself. Slow (the first run makes the root with
# debootstrap, a few minutes) and needs root and the package mirror, so it
# is not part of the test suite.
#   check-fresh-install.sh PACKAGE.deb
# The pristine root is kept as a tarball in /var/tmp for later runs.
set -euo pipefail
package=$(realpath "${1:?the package file, such as build/jotnet2_1.12-1_amd64.deb}")
base=${JOTNET_FRESH_BASE:-/var/tmp/jotnet2-fresh-root.tar}
root=$(mktemp -d /var/tmp/jotnet2-fresh-XXXXXX)
trap 'rm -rf --one-file-system "$root"' EXIT

if [ ! -f "$base" ]; then
  command -v debootstrap >/dev/null ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap >/dev/null
  mirror=$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/debian.sources)
  debootstrap --variant=minbase bookworm "$root" "$mirror" >"$base.log" 2>&1
  cp /etc/apt/sources.list.d/debian.sources "$root/etc/apt/sources.list.d/"
  rm -f "$root/etc/apt/sources.list"
  tar -C "$root" -cf "$base" .
else
  tar -C "$root" -xf "$base"
fi
# The root folder of the system is everyone's to enter.
chmod 0755 "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$package" "$root/tmp/"

cat >"$root/tmp/install.sh" <<'INSIDE'
set -euo pipefail
apt-get update -q >/dev/null
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends /tmp/*.deb >/dev/null
useradd --create-home newuser
INSIDE

cat >"$root/tmp/as-user.sh" <<'INSIDE'
set -euo pipefail
cd "$HOME"
QT_QPA_PLATFORM=offscreen jotnet2 6799 >"$HOME/program.out" 2>&1 &
program=$!
trap 'kill -KILL "$program" 2>/dev/null || true' EXIT
data="$HOME/.local/share/Jotnet2"
fail() { echo "$1"; cat "$HOME/program.out"; ls -la "$HOME" "$data" || true; exit 1; }
for _ in $(seq 100); do
  grep -q ':1A8F .* 0A ' /proc/net/tcp && break
  sleep 0.1
done
exec 3<>/dev/tcp/127.0.0.1/6799
printf '0003Bob0014Hello, Debian!' >&3
answer=$(timeout 10 cat <&3)
exec 3>&-
[ "$answer" = $'OK\r' ] || fail "answer: [$answer]"
for _ in $(seq 100); do
  grep -q 'Hello, Debian!' "$data/JOTNET2.LOG" 2>/dev/null && break
  sleep 0.1
done
grep -q 'Hello, Debian!' "$data/JOTNET2.LOG" 2>/dev/null || fail "the note is not in $data/JOTNET2.LOG"
kill -TERM "$program"
wait "$program" || fail "exit status $?"
[ "$(ls -A "$HOME" | grep -v -e '^\.' -e '^program.out$' || true)" = "" ] || fail "files in the home folder"
echo "the program answered a note and logged it in $data"
INSIDE

# The install reaches the package mirror through the machine's network.
unshare --mount --fork bash -c '
  mount -t proc proc "$1/proc"
  mount --rbind /dev "$1/dev"
  chroot "$1" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb \
    bash /tmp/install.sh
' install "$root"
# The program runs in namespaces of its own: it reaches no port of the
# machine's, and nothing it starts outlives the check.
unshare --mount --net --pid --fork bash -c '
  ip link set lo up
  mount -t proc proc "$1/proc"
  mount --rbind /dev "$1/dev"
  chroot "$1" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb \
    runuser -u newuser -- bash /tmp/as-user.sh
' run "$root"
[ -z "$(find "$root/usr/bin" -newer "$root/tmp/install.sh" -name 'J*')" ] ||
  { echo "the program wrote beside itself"; exit 1; }
echo "the package installed and its program answered a note as a new user"
