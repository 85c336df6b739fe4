#!/usr/bin/env bash
# Checks that programs and plug-ins built for the reader can start there: the rules of the
# device ABI, each failure named with the rule and the offending symbol or library.
# Usage: scripts/device/check-abi.sh --kit DIR [--symbols UNSTRIPPED] FILE...
#   --kit DIR            the kit views of build.sh (DIR/5.19, DIR/6.5: each a firmware's sysroot)
#   --symbols UNSTRIPPED the viewer before stripping: its full symbol table must hold no static
#                        copy of a library the reader's platform library already loads
# Every FILE may need only libraries that each firmware has or that FILE's folder holds.
set -euo pipefail

kit=""
symbols=""
files=()
while [ $# -gt 0 ]; do
  case "$1" in
    --kit) kit=$2; shift 2 ;;
    --symbols) symbols=$2; shift 2 ;;
    *) files+=("$1"); shift ;;
  esac
done
if [ -z "$kit" ] || [ ${#files[@]} -eq 0 ]; then
  echo "usage: check-abi.sh --kit DIR [--symbols UNSTRIPPED] FILE..." >&2
  exit 2
fi

failures=0
fail() { # RULE FILE DETAIL
  echo "ABI rule broken: $1: $(basename "$2"): $3" >&2
  failures=$((failures + 1))
}

# Version tags above the reader's: glibc 2.23, libstdc++ 6.0.22 (GCC 6.3).
newer_than() { # VERSION LIMIT: true when VERSION > LIMIT
  [ "$1" != "$2" ] && [ "$(printf '%s\n%s\n' "$1" "$2" | sort -V | tail -n 1)" = "$1" ]
}

# Defined dynamic symbols of the C++ run-time and its unwinder: a static run-time must keep
# them all to itself, or the platform library's own libstdc++ would bind to ours.
cxx_runtime='^(_ZSt|_ZNSt|_ZNKSt|_ZTVSt|_ZTISt|_ZTSSt|_ZNSs|_ZNKSs|_ZNSi|_ZNSo|_ZTVN10__cxxabiv|_ZTIN10__cxxabiv|_ZN9__gnu_cxx|_ZNK9__gnu_cxx|_ZGVNSt|_Zn[wa]|_Zd[la]|__cxa_|__gxx_|__dynamic_cast|_Unwind_|__gcc_personality|__aeabi_unwind)'
# Functions of the libraries the reader's libinkview.so loads itself.
device_library_functions='^(png_create_read_struct|png_read_info|jpeg_CreateDecompress|jpeg_read_header|TIFFClientOpen|TIFFOpen|inflateInit2_|FT_Init_FreeType)$'

for f in "${files[@]}"; do
  if [ ! -f "$f" ]; then fail "file exists" "$f" "not found"; continue; fi
  header=$(readelf -h "$f" 2>/dev/null) || { fail "ELF file" "$f" "not an ELF file"; continue; }
  grep -q 'Class:[[:space:]]*ELF32' <<<"$header" || fail "32-bit ELF" "$f" "not ELF32"
  grep -q 'Machine:[[:space:]]*ARM' <<<"$header" || fail "ARM machine" "$f" "not ARM"
  flags=$(sed -n 's/^[[:space:]]*Flags:[[:space:]]*\(0x[0-9a-f]*\).*/\1/p' <<<"$header")
  [ "$flags" = "0x5000200" ] ||
    fail "soft-float EABI5 (ELF flags 0x5000200)" "$f" "ELF flags are $flags"

  type=$(sed -n 's/^[[:space:]]*Type:[[:space:]]*\([A-Z]*\).*/\1/p' <<<"$header")
  interp=$(readelf -lW "$f" | sed -n 's/.*Requesting program interpreter: \(.*\)\]/\1/p')
  if [ "$type" = "EXEC" ] || [ -n "$interp" ]; then
    [ "$interp" = "/lib/ld-linux.so.3" ] ||
      fail "loader /lib/ld-linux.so.3" "$f" "loader is '${interp:-none}'"
  fi

  dynsyms=$(readelf --dyn-syms -W "$f")
  # Symbol versions a file asks for: GLIBC_ at most 2.23, GLIBCXX_ 3.4.22, CXXABI_ 1.3.10.
  while read -r tag; do
    case "$tag" in
      GLIBC_PRIVATE) fail "no private glibc symbols" "$f" "$tag" ;;
      GLIBC_*) newer_than "${tag#GLIBC_}" 2.23 && fail "GLIBC_ at most 2.23" "$f" "$tag" ;;
      GLIBCXX_*) newer_than "${tag#GLIBCXX_}" 3.4.22 && fail "GLIBCXX_ at most 3.4.22" "$f" "$tag" ;;
      CXXABI_*) newer_than "${tag#CXXABI_}" 1.3.10 && fail "CXXABI_ at most 1.3.10" "$f" "$tag" ;;
    esac
  done < <(readelf -VW "$f" | sed -n 's/.*Name: \([A-Z_]*[0-9.]*\|GLIBC_PRIVATE\)[[:space:]].*/\1/p' |
           grep -E '^(GLIBC|GLIBCXX|CXXABI)_' | sort -u)

  # The C++ run-time: linked statically, none of it offered to the process.
  while read -r sym; do
    fail "static C++ run-time not exported" "$f" "exports $sym"
  done < <(awk '$7 != "UND" && $5 != "LOCAL" && $8 != "" { sub(/@.*/, "", $8); print $8 }' \
             <<<"$dynsyms" | grep -E "$cxx_runtime" || true)

  needed=$(readelf -dW "$f" | sed -n 's/.*(NEEDED).*Shared library: \[\(.*\)\]/\1/p')
  for fw_dir in "$kit"/*/; do
    fw=$(basename "$fw_dir")
    providers=()
    for lib in $needed; do
      found=""
      for d in "$fw_dir/lib" "$fw_dir/usr/lib" "$fw_dir/usr/local/lib" "$(dirname "$f")"; do
        if [ -e "$d/$lib" ]; then found=$d/$lib; break; fi
      done
      if [ -z "$found" ]; then
        fail "NEEDED only libraries of the device or the package" "$f" \
             "$lib is on neither firmware $fw nor in the package"
      else
        providers+=("$found")
      fi
    done
    # Every symbol the file takes from a library must be defined by one of them on this
    # firmware: the loader would otherwise end the program at its first call.
    [ ${#providers[@]} -gt 0 ] || continue
    exported=$(for p in "${providers[@]}"; do
                 readelf --dyn-syms -W "$(readlink -f "$p")" |
                   awk '$7 != "UND" && $8 != "" { sub(/@.*/, "", $8); print $8 }'
               done | sort -u)
    while read -r sym; do
      fail "every platform symbol defined on firmware $fw" "$f" "$sym is undefined there"
    done < <(awk '$7 == "UND" && $5 != "WEAK" && $8 != "" { sub(/@.*/, "", $8); print $8 }' \
               <<<"$dynsyms" | sort -u | comm -23 - <(printf '%s\n' "$exported"))
  done
done

if [ -n "$symbols" ]; then
  while read -r sym; do
    fail "no second copy of a library the platform loads" "$symbols" "defines $sym"
  done < <(readelf -sW "$symbols" | awk '$7 != "UND" && $4 == "FUNC" { print $8 }' |
           sed 's/@.*//' | grep -E "$device_library_functions" | sort -u || true)
fi

if [ $failures -gt 0 ]; then
  echo "check-abi: $failures rule(s) broken; this build cannot start on a reader" >&2
  exit 1
fi
echo "check-abi: ${#files[@]} file(s) keep the reader's ABI (firmware $(ls "$kit" | tr '\n' ' '| sed 's/ $//'))"
