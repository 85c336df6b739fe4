#!/usr/bin/env bash
# Adds Debian's non-free component next to the machine's own main component, unless some
# sources entry already offers it. The entry is derived from the machine's existing Debian
# sources (the same mirror and suites), so no host name is written here.
set -euo pipefail

target=/etc/apt/sources.list.d/lumaquire-non-free.sources
[ -e "$target" ] && exit 0
# (non-free-firmware, which Debian 12 enables by default, is another component.)
if grep -rqsE '^[^#]*[[:space:]]non-free([[:space:]]|$)' /etc/apt/sources.list \
     /etc/apt/sources.list.d/ 2>/dev/null; then
  exit 0
fi

entry=""
# deb822 files: take the first stanza naming the main component and copy its URIs, suites and key.
for f in /etc/apt/sources.list.d/*.sources; do
  [ -e "$f" ] || continue
  entry=$(awk '
    BEGIN { RS=""; FS="\n" }
    /Components:[^\n]*main/ && !done {
      for (i = 1; i <= NF; i++) {
        if ($i ~ /^(Types|URIs|Suites|Signed-By):/) print $i
      }
      print "Components: non-free"
      done = 1
    }' "$f")
  [ -n "$entry" ] && break
done
# One-line format: copy the first "deb" line of the main component.
if [ -z "$entry" ] && [ -f /etc/apt/sources.list ]; then
  line=$(grep -E '^deb\s' /etc/apt/sources.list | grep -E '\smain(\s|$)' | head -n 1 || true)
  if [ -n "$line" ]; then
    # An options block ("[signed-by=... arch=...]") may follow "deb": keep its key, drop the rest.
    options=$(sed -n 's/^deb[[:space:]]*\[\([^]]*\)\].*/\1/p' <<<"$line")
    rest=$(sed 's/^deb[[:space:]]*\(\[[^]]*\][[:space:]]*\)\{0,1\}//' <<<"$line")
    read -r uri suite _ <<<"$rest"
    entry=$(printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: non-free\n' "$uri" "$suite")
    key=$(tr ' ' '\n' <<<"$options" | sed -n 's/^signed-by=//p' | head -n 1)
    [ -n "$key" ] && entry=$(printf '%s\nSigned-By: %s\n' "$entry" "$key")
  fi
fi
if [ -z "$entry" ]; then
  echo "enable-non-free: no Debian sources entry found to derive the non-free component from" >&2
  exit 1
fi
echo "enable-non-free: adding Debian's non-free component ($target)"
printf '%s\n' "$entry" > "$target"
