#!/usr/bin/env bash
# Adds Debian source package entries ("deb-src") beside the machine's own Debian entries, so that
# `apt-get source` works, unless some entry already offers them. Every entry is derived from the
# machine's existing sources (the same mirrors, suites, components and keys), so no host name is
# written here.
set -euo pipefail

target=/etc/apt/sources.list.d/lumaquire-deb-src.sources
[ -e "$target" ] && exit 0
if grep -rqsE '^[^#]*(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/ \
     2>/dev/null; then
  exit 0
fi

entries=""
# deb822 files: every stanza of type deb, copied with its URIs, suites, components and key.
for f in /etc/apt/sources.list.d/*.sources; do
  [ -e "$f" ] || continue
  case "$f" in "$target") continue ;; esac
  entries+=$(awk '
    BEGIN { RS=""; FS="\n" }
    /Types:[^\n]*deb/ {
      out = "Types: deb-src"
      for (i = 1; i <= NF; i++) {
        if ($i ~ /^(URIs|Suites|Components|Signed-By):/) out = out "\n" $i
      }
      print out "\n"
    }' "$f")
  entries+=$'\n\n'
done
# One-line format: every "deb" line, turned into "deb-src".
if [ -f /etc/apt/sources.list ]; then
  while read -r line; do
    entries+="${line/#deb/deb-src}"$'\n'
  done < <(grep -E '^deb\s' /etc/apt/sources.list || true)
fi
if [ -z "${entries//[[:space:]]/}" ]; then
  echo "enable-deb-src: no Debian sources entry found to derive source entries from" >&2
  exit 1
fi
echo "enable-deb-src: adding Debian's source package entries ($target)"
# A one-line entry cannot live in a .sources file: those go to a .list file beside it.
deb822=$(grep -v '^deb-src ' <<<"$entries" || true)
oneline=$(grep '^deb-src ' <<<"$entries" || true)
printf '%s\n' "$deb822" > "$target"
[ -z "$oneline" ] || printf '%s\n' "$oneline" > "${target%.sources}.list"
