#!/usr/bin/env bash
# Runs a command so that the name lookups it makes ask no name server beyond
# this machine. The tests and benchmarks look up their peers' loopback
# addresses, hosts typed into the address book and hosts that do not exist;
# none of that may leave loopback. As root, the command runs in a mount
# namespace of its own whose /etc/resolv.conf names only 127.0.0.1, where no
# name server answers, so every lookup that /etc/hosts cannot answer fails
# at once. Where no such namespace can be made (not root, or mount
# namespaces refused), it says so and runs the command as it is.
#
#   bash scripts/loopback-resolver.sh COMMAND [ARGUMENT...]
#
# JOTNET_LOOPBACK_RESOLVER=1 in the command's environment says that it has
# been through here, so a script that calls itself through this one once
# does not do so again.
set -euo pipefail
export JOTNET_LOOPBACK_RESOLVER=1
if [ "$(id -u)" -ne 0 ]; then
  echo "loopback-resolver: not root, so the command's lookups go to the machine's name server" >&2
  exec "$@"
fi
if ! unshare --mount true 2>/dev/null; then
  echo "loopback-resolver: no mount namespace can be made, so the command's lookups go to the machine's name server" >&2
  exec "$@"
fi
conf=$(mktemp)
printf 'nameserver 127.0.0.1\noptions timeout:1 attempts:1\n' >"$conf"
# The namespace's mounts are private to it: the machine's own resolver
# configuration stays as it is for everything else.
exec unshare --mount --propagation private -- bash -c '
  if ! mount --bind "$1" /etc/resolv.conf; then
    echo "loopback-resolver: /etc/resolv.conf could not be replaced, so the command'\''s lookups go to the machine'\''s name server" >&2
  fi
  rm -f "$1"
  shift
  exec "$@"
' loopback-resolver "$conf" "$@"
