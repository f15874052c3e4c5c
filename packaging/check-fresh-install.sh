#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the Debian package with apt into a minimal Debian 12 root that has
# nothing but the base system (and man-db, to read the man page), and starts
# the installed program there as a new user, by name as a desktop menu does:
# it must listen on the port it is given, answer a note on loopback, keep
# its profile and position store in ~/.config/jotnet2/ and its logs in
# ~/.local/state/jotnet2/, and write nothing beside itself; "man jotnet2"
# must show its page. A second new user has an earlier version's files in
# ~/.local/share/Jotnet2/: the program moves them and answers with the
# moved profile's automatic reply. Slow (the first run makes the root with
# debootstrap, a few minutes) and needs root and the package mirror, so it
# is not part of the test suite.
#   check-fresh-install.sh PACKAGE.deb
# The pristine root is kept as a tarball in /var/tmp for later runs.
set -euo pipefail
package=$(realpath "${1:?the package file, such as build/debian-package/jotnet2_1.12_amd64.deb}")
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
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends man-db >/dev/null
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends /tmp/*.deb >/dev/null
useradd --create-home newuser
useradd --create-home olduser
old=/home/olduser/.local/share/Jotnet2
mkdir -p "$old"
printf '[Jotnet/2_6799]\r\n  MyName=Olga\r\n  AutoReply=Yes\r\n  AutoText=Moved along\r\n  DebugLog=Yes\r\n\r\n[Jotnet/2_Names]\r\n  Name0001=Bob\r\n  Host0001=bob.example\r\n  NameCount=1\r\n\r\n' >"$old/Jotnet2.INI"
chown -R olduser:olduser /home/olduser/.local
chmod 700 "$old"
INSIDE

cat >"$root/tmp/as-user.sh" <<'INSIDE'
set -euo pipefail
cd "$HOME"
QT_QPA_PLATFORM=offscreen jotnet2 6799 >"$HOME/program.out" 2>&1 &
program=$!
trap 'kill -KILL "$program" 2>/dev/null || true' EXIT
config="$HOME/.config/jotnet2"
state="$HOME/.local/state/jotnet2"
fail() { echo "$1"; cat "$HOME/program.out"; ls -laR "$HOME" || true; exit 1; }
for _ in $(seq 100); do
  grep -q ':1A8F .* 0A ' /proc/net/tcp && break
  sleep 0.1
done
exec 3<>/dev/tcp/127.0.0.1/6799
printf '0003Bob0014Hello, Debian!' >&3
answer=$(timeout 10 cat <&3 | tr -d '\0')
exec 3>&-
case $answer in OK$'\r'*) ;; *) fail "answer: [$answer]" ;; esac
for _ in $(seq 100); do
  grep -q 'Hello, Debian!' "$state/JOTNET2.LOG" 2>/dev/null && break
  sleep 0.1
done
grep -q 'Hello, Debian!' "$state/JOTNET2.LOG" 2>/dev/null || fail "the note is not in $state/JOTNET2.LOG"
kill -TERM "$program"
wait "$program" || fail "exit status $?"
[ -f "$config/Jotnet2.POS" ] || fail "no position store in $config"
[ "$(stat -c %a "$config")" = 700 ] && [ "$(stat -c %a "$state")" = 700 ] || fail "folder modes"
[ "$(ls -A "$HOME" | grep -v -e '^\.' -e '^program.out$' || true)" = "" ] || fail "files in the home folder"
[ ! -e "$HOME/.local/share/Jotnet2" ] || fail "the old data folder was made"
if [ "$(id -un)" = olduser ]; then
  case $answer in *"Moved along"*) ;; *) fail "not the moved profile's reply: [$answer]" ;; esac
  [ ! -e "$HOME/.local/share/Jotnet2" ] || fail "the old data folder is still there"
  grep -q "Moved $HOME/.local/share/Jotnet2/Jotnet2.INI to $config/Jotnet2.INI" "$state/JOTNET2.DBG" ||
    fail "the debug log does not name the move"
  grep -q 'Host0001=bob.example' "$config/Jotnet2.INI" 2>/dev/null || fail "the address book did not move"
  echo "$(id -un): the earlier version's files moved to $config and $state"
fi
MANWIDTH=80 man -P cat jotnet2 2>&1 | grep -q 'jotnet2 - pass short text notes' || fail "man jotnet2"
echo "$(id -un): the program answered a note, kept its files in $config and $state; man jotnet2 works"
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
  for user in newuser olduser; do
    chroot "$1" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb \
      runuser -u "$user" -- bash /tmp/as-user.sh || exit 1
  done
' run "$root"
[ -z "$(find "$root/usr/bin" "$root/usr/libexec" -newer "$root/tmp/install.sh" -name 'J*')" ] ||
  { echo "the program wrote beside itself"; exit 1; }
echo "the package installed and its program answered a note as a new user"
