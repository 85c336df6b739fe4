# The reader vendor's kit: where it is, whether it is complete, and a usable view of it.
# Sourced by scripts/device/*.sh.

# The firmware lines the package is checked against, and each line's folder in the kit.
kit_firmwares=(5.19 6.5)
declare -A kit_folder=([5.19]=5.19/SDK-A13 [6.5]=6.5/SDK-B288)
kit_sysroot_in=usr/arm-obreey-linux-gnueabi/sysroot

# What a device build and its checks read from each firmware's sysroot.
kit_required=(
  lib/ld-linux.so.3 lib/libc.so.6 lib/libm.so.6 lib/libdl.so.2 lib/libpthread.so.0
  usr/lib/crt1.o usr/lib/crti.o usr/lib/crtn.o usr/lib/libc.so usr/lib/libc_nonshared.a
  usr/lib/libpthread.so usr/lib/libpthread_nonshared.a usr/lib/libm.so usr/lib/libdl.so
  usr/include/stdio.h usr/include/features.h
  usr/local/lib/libinkview.so usr/local/include/inkview.h
  usr/lib/libpng12.so usr/include/libpng12/png.h usr/lib/libjpeg.so usr/include/jpeglib.h
  usr/lib/libtiff.so usr/include/tiffio.h usr/lib/libz.so usr/include/zlib.h
  usr/lib/libfreetype.so
)

# kit_check DIR: prints one message naming every missing file and how to give the path, and
# fails, unless DIR is a complete kit.
kit_check() {
  local dir=$1 missing=() fw f
  if [ ! -d "$dir" ]; then
    echo "device build: no reader kit at '$dir'. Give the folder holding the kit's 5.19/ and" \
         "6.5/ with --sdk DIR." >&2
    return 1
  fi
  for fw in "${kit_firmwares[@]}"; do
    if [ ! -d "$dir/${kit_folder[$fw]}/$kit_sysroot_in" ]; then
      missing+=("${kit_folder[$fw]}/$kit_sysroot_in/ (firmware $fw)")
      continue
    fi
    for f in "${kit_required[@]}"; do
      [ -e "$dir/${kit_folder[$fw]}/$kit_sysroot_in/$f" ] ||
        missing+=("${kit_folder[$fw]}/$kit_sysroot_in/$f")
    done
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "device build: the reader kit at '$dir' is incomplete; missing:" >&2
    printf '  %s\n' "${missing[@]}" >&2
    echo "Give a complete kit with --sdk DIR." >&2
    return 1
  fi
}

# kit_view KIT FIRMWARE OUT: a view of the firmware's sysroot at OUT made of symbolic links to
# the kit's files. Copies of the kit may hold a symbolic link as a small file naming its target
# (as a checkout without links does); those become links again, so that the linker and the
# loader find libraries under their real names. Only its few linker scripts are copied (below).
kit_view() {
  local kit=$1 fw=$2 out=$3 src f target
  src=$(cd "$kit/${kit_folder[$fw]}/$kit_sysroot_in" && pwd)
  if [ -f "$out/.complete" ] && [ "$(cat "$out/.complete")" = "$src" ]; then return 0; fi
  rm -rf "$out"
  mkdir -p "$out"
  cp -as "$src/." "$out/"
  # The linker reads the paths a linker script names inside the sysroot only when the script
  # itself lies there, so these few text files are copied into the view.
  while IFS= read -r -d '' f; do
    if head -c 64 "$src/$f" | grep -q 'GNU ld script'; then
      rm -f "$out/$f"
      cp "$src/$f" "$out/$f"
      chmod u+w "$out/$f"
    fi
  done < <(cd "$src" && find . -type f -name '*.so' -size -4k -print0)
  while IFS= read -r -d '' f; do
    target=$(head -c 256 "$src/$f")
    if [ "$(wc -l < "$src/$f")" = 0 ] && [[ "$target" =~ ^[A-Za-z0-9_./+-]+$ ]] &&
       [ -e "$(dirname "$src/$f")/$target" ]; then
      ln -sfn "$target" "$out/$f"
    fi
  done < <(cd "$src" && find . -type f -size -256c -print0)
  echo "$src" > "$out/.complete"
}
