#!/usr/bin/env bash
# Makes the seed inputs of the fuzz targets (fuzz/corpus/<target>/) with our own
# tools: documents and JSON from the test scenes, pictures, meshes and sounds of
# the built-in pack and demo, Windows modules from the MinGW tools.
#   scripts/fuzz-seeds.sh [BUILD_DIR]   (a normal build, default build/)
# Saved crash inputs live beside the seeds (crash-* files) and are kept.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
mirevale=$build/src/main/mirevale
corpus=fuzz/corpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seeds() {
  mkdir -p "$corpus/$1"
  find "$corpus/$1" -type f ! -name 'crash-*' -delete
}

# Documents of every object family, and their JSON (bytes included): the test
# scenes that carry no picture (under 2 KB each), one that does, and sounds.
seeds fuzz_document
seeds fuzz_json
while read -r scene _; do
  [[ -z "$scene" || "$scene" == \#* ]] && continue
  name=$(echo "${scene%.json}" | tr / _)
  "$mirevale" build "tests/scenes/$scene" -o "$work/$name.dds"
  [ "$(stat -c %s "$work/$name.dds")" -le 2000 ] || [ "$name" = effects_water ] || continue
  cp "$work/$name.dds" "$corpus/fuzz_document/$name.dds"
  [ "$(stat -c %s "$work/$name.dds")" -le 2000 ] || continue
  "$mirevale" dump "$work/$name.dds" --with-data > "$corpus/fuzz_json/$name.json"
done < tests/scenes/gallery.txt
"$mirevale" build tests/scenes/sound/sounds.json -o "$corpus/fuzz_document/sounds.dds"
cp tests/cli/scene.json "$corpus/fuzz_json/scene.json"
# Nested one level deeper than a scene may be.
{ printf '{"a": '; head -c 256 /dev/zero | tr '\0' '['; head -c 256 /dev/zero | tr '\0' ']'; printf '}'; } \
  > "$corpus/fuzz_json/too_deep.json"

# Windows modules (32 and 64 bit) carrying a document as "DDS" 107 and raw data.
seeds fuzz_pe
cp "$corpus/fuzz_document/particles_fog.dds" "$work/doc.bin"
printf '107 DDS "doc.bin"\n1 RCDATA "doc.bin"\n' > "$work/res.rc"
echo 'int __stdcall DllMain(void* h, unsigned r, void* p) { return 1; }' > "$work/main.c"
for cc in i686-w64-mingw32 x86_64-w64-mingw32; do
  (cd "$work" && "$cc-windres" res.rc -O coff -o res.o && "$cc-gcc" -shared -nostdlib -s -e DllMain main.c res.o -o m.dll 2> /dev/null)
  cp "$work/m.dll" "$corpus/fuzz_pe/${cc%%-*}.dll"
done

# Pictures and meshes of the built-in pack; sounds of the demo.
seeds fuzz_gfx_picture
for f in frame_corner.png glow_strip.png clock_hands.png margin.jpg; do cp "$build/resources/pack/$f" "$corpus/fuzz_gfx_picture/"; done
seeds fuzz_gfx_mesh
for f in leaf.x butterfly_wing.x clock.x; do cp "$build/resources/pack/$f" "$corpus/fuzz_gfx_mesh/"; done
seeds fuzz_sound_wave
cp "$build/resources/demo/chirp.wav" "$corpus/fuzz_sound_wave/"

# Small DDS files of each layout the reader knows, and a one-pixel GIF.
seeds fuzz_gfx_dds
python3 - "$corpus" << 'EOF'
import struct, sys
corpus = sys.argv[1]
def dds(w, h, flags, fourcc, bits, masks, data):
    head = bytearray(128)
    struct.pack_into('<IIxxxxII', head, 0, 0x20534444, 124, h, w)
    struct.pack_into('<IIIIIIII', head, 76, 32, flags, fourcc, bits, *masks)
    return bytes(head) + bytes(data)
cases = {
    'argb32': dds(2, 2, 0x41, 0, 32, (0xFF0000, 0xFF00, 0xFF, 0xFF000000), range(16)),
    'rgb565': dds(2, 1, 0x40, 0, 16, (0xF800, 0x07E0, 0x001F, 0), [0, 0xFC, 0x1F, 0]),
    'l8': dds(2, 2, 0x20000, 0, 8, (0xFF, 0, 0, 0), [0, 64, 128, 255]),
    'v8u8': dds(2, 1, 0x80000, 0, 16, (0xFF, 0xFF00, 0, 0), [0x40, 0xC0, 0x7F, 0x81]),
    'dxt1': dds(4, 4, 0x4, 0x31545844, 0, (0, 0, 0, 0), [0x00, 0xF8, 0xE0, 0x07] + [0x1B] * 4),
    'dxt5': dds(4, 4, 0x4, 0x35545844, 0, (0, 0, 0, 0), [0xFF, 0, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0xE0, 0x07] + [0x1B] * 4),
}
for name, data in cases.items():
    open(f'{corpus}/fuzz_gfx_dds/{name}.dds', 'wb').write(data)
gif = bytes([0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0,
             1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3B])
open(f'{corpus}/fuzz_gfx_picture/dot.gif', 'wb').write(gif)
EOF

# A module frame archive: frame times, then records (two pictures of the pack
# carried, one naming a module picture).
seeds fuzz_frame_archive
python3 - "$corpus" "$build/resources/pack" << 'EOF'
import struct, sys
corpus, pack = sys.argv[1], sys.argv[2]
def text(s):
    return bytes([0xFF, 0xFE, 0xFF, len(s)]) + s.encode('utf-16-le')
def record(id, module, data, name):
    return struct.pack('<I', id) + text(module) + struct.pack('<I', len(data)) + data + text(name)
a = open(f'{pack}/glow_strip.png', 'rb').read()
b = open(f'{pack}/clock_hands.png', 'rb').read()
archive = struct.pack('<IfffI', 3, 0.1, 0.2, 0.1, 3)
archive += record(0, '', a, 'a.png') + record(5, 'common_res.dll', b'', '') + record(0, '', b, 'b.png')
open(f'{corpus}/fuzz_frame_archive/three_frames.bin', 'wb').write(archive)
EOF

# Launchers: one plain, one with translations, field codes and quoting.
seeds fuzz_icons_desktop_entry
printf '[Desktop Entry]\nType=Application\nName=Editor\nExec=editor %%F\nIcon=text-editor\n' \
  > "$corpus/fuzz_icons_desktop_entry/plain.desktop"
printf '[Desktop Entry]\nType=Application\nName=Files\nName[de]=Dateien\nName[de_DE]=Dateien (DE)\nExec="/opt/my app/run" --open %%u "a \\\\"b\\\\""\nTryExec=run\nHidden=false\n' \
  > "$corpus/fuzz_icons_desktop_entry/quoted.desktop"

du -sh "$corpus"
