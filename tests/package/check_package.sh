#!/usr/bin/env bash
# Installs the build into a scratch root with DESTDIR and checks every file's place and the
# desktop files; then builds the Debian package from the same build folder and checks its
# fields, dependencies and contents against that install.
# Usage: check_package.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
version="$3"
scratch="$build/package-check"
root="$scratch/root"
rm -rf "$scratch"
mkdir -p "$scratch"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Install into a scratch root.

DESTDIR="$root" cmake --install "$build" --prefix /usr >"$scratch/install.log"

libdir="$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")"
module="usr/$libdir/velmo/velmo_sound.so"
icon_sizes=(16 22 24 32 48 64 128 256)
{
    echo usr/bin/velmo
    echo usr/bin/velmo-check
    echo usr/bin/velmo-edit
    echo "$module"
    echo usr/share/applications/velmo-edit.desktop
    echo usr/share/applications/velmo.desktop
    echo usr/share/doc/velmo/copyright
    echo usr/share/doc/velmo/README.md
    for size in "${icon_sizes[@]}"; do
        echo "usr/share/icons/hicolor/${size}x${size}/apps/velmo.png"
    done
    echo usr/share/man/man1/velmo-check.1.gz
    echo usr/share/man/man1/velmo-edit.1.gz
    echo usr/share/man/man1/velmo.1.gz
    echo usr/share/man/man5/velmo.5.gz
    echo usr/share/metainfo/org.example.velmo.edit.metainfo.xml
    echo usr/share/metainfo/org.example.velmo.metainfo.xml
    echo usr/share/mime/packages/velmo.xml
    (cd "$src/examples" && find . -type f | sed 's|^\./|usr/share/velmo/examples/|')
} | LC_ALL=C sort >"$scratch/expected.txt"
(cd "$root" && find . -type f -o -type l) | sed 's|^\./||' | LC_ALL=C sort >"$scratch/installed.txt"
if ! diff -u "$scratch/expected.txt" "$scratch/installed.txt" >"$scratch/places.diff"; then
    fail "installed files differ from the expected places (- expected, + installed):"
    cat "$scratch/places.diff" >&2
fi

# The about box sends the reader to README.md.
cmp -s "$src/README.md" "$root/usr/share/doc/velmo/README.md" ||
    fail "README.md is not installed unchanged with the documentation"
for program in velmo velmo-check velmo-edit; do
    [ -x "$root/usr/bin/$program" ] || fail "usr/bin/$program is not executable"
done
while read -r sample; do
    cmp -s "$src/examples/$sample" "$root/usr/share/velmo/examples/$sample" ||
        fail "sample $sample is not installed unchanged"
done < <(cd "$src/examples" && find . -type f | sed 's|^\./||')
# The installed checker finds every picture and sound of the installed samples. Its only warning
# is the one about storia.vlm's map, larger than the picture frame on purpose.
for quiz in "$root"/usr/share/velmo/examples/*.vlm; do
    if ! "$root/usr/bin/velmo-check" --quiet "$quiz" >"$scratch/check.log" 2>&1 &&
        grep -v ': immagine più grande del suo riquadro ' "$scratch/check.log" | grep -q .; then
        fail "velmo-check on the installed $(basename "$quiz"): $(cat "$scratch/check.log")"
    fi
done

# velmo loads the audio libraries with its sound module at the first sound, not at start; the
# module is found from the program's folder. The sound module test, put beside the installed
# programs, loads it the way velmo does and plays through it.
needed="$(readelf -d "$root/usr/bin/velmo" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
echo "$needed" | grep -Ei 'sdl|fluidsynth|pulse|asound' >/dev/null &&
    fail "usr/bin/velmo links audio libraries: $(echo $needed)"
plays_from() {
    cp "$build/tests/tst_soundmodule" "$1/usr/bin/"
    "$1/usr/bin/tst_soundmodule" audioLoadedAtFirstOpenAndPlaysWhatWasSet >"$scratch/module.log" 2>&1 ||
        fail "the sound module does not load from $2: $(grep -E 'FAIL|Loc' "$scratch/module.log")"
    rm "$1/usr/bin/tst_soundmodule"
}
plays_from "$root" "the install"

for size in "${icon_sizes[@]}"; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/velmo.png"
    [ -f "$icon" ] || continue
    file -b "$icon" | grep "^PNG image data, $size x $size," >/dev/null ||
        fail "icon for ${size}x${size} is not a PNG of that size: $(file -b "$icon")"
done
# The large icons are drawn at their size: taken down to a quarter and enlarged again pixel for
# pixel, an enlargement of a 32- or 64-pixel drawing comes back unchanged.
for size in 128 256; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/velmo.png"
    [ -f "$icon" ] || continue
    convert "$icon" -sample 25% -sample 400% "$scratch/resampled.png"
    changed="$(compare -metric AE "$icon" "$scratch/resampled.png" null: 2>&1 || true)"
    [ "${changed%% *}" != 0 ] || fail "icon for ${size}x${size} is an enlarged smaller icon"
done

# Desktop entry, file type, catalogue entry, manual pages.

desktop="$root/usr/share/applications/velmo.desktop"
mime="$root/usr/share/mime/packages/velmo.xml"
metainfo="$root/usr/share/metainfo/org.example.velmo.metainfo.xml"

desktop-file-validate "$desktop" >"$scratch/desktop.log" 2>&1 ||
    fail "desktop-file-validate: $(cat "$scratch/desktop.log")"
# desktop-file-validate prints warnings and hints with exit status 0: any output is a fault here.
[ -s "$scratch/desktop.log" ] && fail "desktop-file-validate: $(cat "$scratch/desktop.log")"
appstreamcli validate --no-net "$metainfo" >"$scratch/appstream.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$scratch/appstream.log")"

# A key of the group named by $2 (the main group when not given).
entry() { sed -n "/^\[${2:-Desktop Entry}\]\$/,/^\[/ s/^$1=//p" "$desktop"; }
[ "$(entry Name)" = VELMO ] || fail "desktop entry Name is '$(entry Name)'"
[ "$(entry Exec)" = "velmo %f" ] || fail "desktop entry Exec is '$(entry Exec)'"
[ "$(entry Icon)" = velmo ] || fail "desktop entry Icon is '$(entry Icon)'"
[ "$(entry Categories)" = "Education;Qt;" ] ||
    fail "desktop entry Categories is '$(entry Categories)'"
[ "$(entry MimeType)" = "application/x-velmo-quiz;" ] ||
    fail "desktop entry MimeType is '$(entry MimeType)'"
# The time accommodation, offered on the file as an action of the entry.
[ "$(entry Actions)" = "tempo-doppio;modifica;" ] ||
    fail "desktop entry Actions is '$(entry Actions)'"
action="Desktop Action tempo-doppio"
[ "$(entry Name "$action")" = "Apri con tempo doppio" ] ||
    fail "desktop action Name is '$(entry Name "$action")'"
[ "$(entry Exec "$action")" = "velmo --tempo 2 %f" ] ||
    fail "desktop action Exec is '$(entry Exec "$action")'"
# Editing a quiz is offered on the file as an action of the player's entry.
action="Desktop Action modifica"
[ "$(entry Name "$action")" = "Modifica" ] ||
    fail "desktop action Name is '$(entry Name "$action")'"
[ "$(entry Exec "$action")" = "velmo-edit %f" ] ||
    fail "desktop action Exec is '$(entry Exec "$action")'"

# The editor's own entry and catalogue entry.
editor="$root/usr/share/applications/velmo-edit.desktop"
editor_metainfo="$root/usr/share/metainfo/org.example.velmo.edit.metainfo.xml"
desktop-file-validate "$editor" >"$scratch/editor.log" 2>&1 || true
[ -s "$scratch/editor.log" ] && fail "desktop-file-validate velmo-edit: $(cat "$scratch/editor.log")"
appstreamcli validate --no-net "$editor_metainfo" >"$scratch/appstream-edit.log" 2>&1 ||
    fail "appstreamcli validate velmo-edit: $(cat "$scratch/appstream-edit.log")"
edit_entry() { sed -n "/^\[Desktop Entry\]\$/,/^\[/ s/^$1=//p" "$editor"; }
[ "$(edit_entry Name)" = "Editor dei quiz VELMO" ] ||
    fail "editor entry Name is '$(edit_entry Name)'"
[ "$(edit_entry Exec)" = "velmo-edit %f" ] || fail "editor entry Exec is '$(edit_entry Exec)'"
[ "$(edit_entry Icon)" = velmo ] || fail "editor entry Icon is '$(edit_entry Icon)'"
[ "$(edit_entry Categories)" = "Education;Qt;" ] ||
    fail "editor entry Categories is '$(edit_entry Categories)'"
grep -q '<launchable type="desktop-id">velmo-edit.desktop</launchable>' "$editor_metainfo" ||
    fail "the editor's metainfo does not launch velmo-edit.desktop"
# A double click on a quiz still plays it: the desktop's default for the type is the player.
apps="$scratch/share/applications"
mkdir -p "$apps"
cp "$desktop" "$editor" "$apps/"
update-desktop-database "$apps" || fail "update-desktop-database failed"
default="$(env -i PATH="$PATH" HOME="$scratch/home" XDG_DATA_DIRS="$scratch/share" \
    XDG_DATA_HOME="$scratch/no-data" XDG_CONFIG_HOME="$scratch/no-config" \
    XDG_CONFIG_DIRS="$scratch/no-config" xdg-mime query default application/x-velmo-quiz)"
[ "$default" = velmo.desktop ] || fail "xdg-mime query default gives '$default', not the player"

grep -q '<launchable type="desktop-id">velmo.desktop</launchable>' "$metainfo" ||
    fail "metainfo does not launch velmo.desktop"
grep -q '<mediatype>application/x-velmo-quiz</mediatype>' "$metainfo" ||
    fail "metainfo does not name the quiz file type"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
    fail "metainfo does not give the project's licence"
grep -q '<url' "$metainfo" && fail "metainfo names a URL, and the project has none"

# The file type as the desktop sees it: a glob in any letter case, a kind of plain text.
xmllint --noout "$mime" || fail "the file type XML is not well-formed"
mime_db="$scratch/share/mime"
mkdir -p "$mime_db/packages"
cp "$mime" "$mime_db/packages/"
# The installed converter needs no window system.
for quiz in "$root"/usr/share/velmo/examples/*.vlm; do
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/velmo-edit" \
        --convert-to righe --output "$scratch/converted.vlm" "$quiz" 2>"$scratch/edit.log" ||
        status=$?
    [ "$status" -le 1 ] ||
        fail "velmo-edit on the installed $(basename "$quiz"): $(cat "$scratch/edit.log")"
    rm -f "$scratch/converted.vlm"
done
XDG_DATA_DIRS="$scratch/share" update-mime-database "$mime_db" >"$scratch/mime.log" 2>&1 ||
    fail "update-mime-database failed"
[ -s "$scratch/mime.log" ] && fail "update-mime-database: $(cat "$scratch/mime.log")"
# update-mime-database writes a case-sensitive glob with the flag "cs" (and a plain copy too).
globs="$(grep 'application/x-velmo-quiz' "$mime_db/globs2")"
[ "$globs" = '50:application/x-velmo-quiz:*.vlm' ] ||
    fail "*.vlm is not registered as one glob in any letter case: $globs"
grep -qx 'application/x-velmo-quiz text/plain' "$mime_db/subclasses" ||
    fail "the quiz type is not a kind of text/plain"

for page in man1/velmo.1 man1/velmo-check.1 man1/velmo-edit.1 man5/velmo.5; do
    gz="$root/usr/share/man/$page.gz"
    [ -f "$gz" ] || continue
    # -t: the page of the quiz formats has a table.
    warnings="$(zcat "$gz" | groff -t -k -man -ww -z -Tutf8 2>&1)"
    [ -z "$warnings" ] || fail "manual page $page: $warnings"
    zcat "$gz" | grep "VELMO $version" >/dev/null ||
        fail "manual page $page does not carry the version"
done
# The programs' page sends teachers to the page of the quiz formats.
zcat "$root/usr/share/man/man1/velmo.1.gz" | grep '^\.BR velmo (5)' >/dev/null ||
    fail "velmo.1 does not refer to velmo(5)"
zcat "$root/usr/share/man/man1/velmo.1.gz" | grep '^\.I /usr/share/velmo/examples$' >/dev/null ||
    fail "velmo.1 does not name the installed sample folder"

# The Debian package.

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/deb" >"$scratch/cpack.log" 2>&1 || {
    cat "$scratch/cpack.log" >&2
    fail "cpack could not build the package"
    exit 1
}
arch="$(dpkg --print-architecture)"
deb="$scratch/deb/velmo_${version}_${arch}.deb"
[ -f "$deb" ] || {
    fail "no package $deb; cpack made: $(ls "$scratch/deb")"
    exit 1
}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = velmo ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = education ] || fail "Section is '$(field Section)'"
field Maintainer | grep -E '^[^<]+ <[^>]+@[^>]+>$' >/dev/null ||
    fail "Maintainer is '$(field Maintainer)'"
[ "$(field Description | wc -l)" -gt 1 ] || fail "the package has no long description"
field Description | awk 'length($0) > 80 { exit 1 }' || fail "description lines over 80 characters"

# Libraries of the programs and of the sound module, found by dpkg-shlibdeps, and what they open
# at run time by name.
depends="$(field Depends)"
for dependency in 'libc6 (' 'libstdc++6 (' 'libqt6core6 (' 'libqt6gui6 (' 'libqt6widgets6 (' \
    'libsdl2-mixer-2.0-0 (' 'libsdl2-2.0-0 (' 'libfluidsynth3 (' \
    'timgm6mb-soundfont | sf2-soundfont-gm' 'qt6-translations-l10n'; do
    case ", $depends" in
    *", $dependency"*) ;;
    *) fail "Depends lacks '$dependency': $depends" ;;
    esac
done

# The package holds exactly what the install rules put in place, owned by root, with the usual
# permissions, and its programs and sound module stripped.
dpkg-deb -c "$deb" >"$scratch/contents.txt"
awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' "$scratch/contents.txt" | LC_ALL=C sort \
    >"$scratch/packaged.txt"
diff -u "$scratch/installed.txt" "$scratch/packaged.txt" >"$scratch/contents.diff" ||
    fail "package differs from install (- installed, + packaged): $(cat "$scratch/contents.diff")"
awk '$2 != "root/root" { print }' "$scratch/contents.txt" >"$scratch/owners.txt"
[ -s "$scratch/owners.txt" ] && fail "entries not owned by root: $(cat "$scratch/owners.txt")"
awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { print }
     $1 ~ /^-/ && $6 ~ /^\.\/usr\/bin\// && $1 != "-rwxr-xr-x" { print }
     $1 ~ /^-/ && $6 !~ /^\.\/usr\/bin\// && $1 != "-rw-r--r--" { print }' \
    "$scratch/contents.txt" >"$scratch/modes.txt"
[ -s "$scratch/modes.txt" ] && fail "unusual permissions: $(cat "$scratch/modes.txt")"

dpkg-deb -x "$deb" "$scratch/unpacked"
while read -r path; do
    case "$path" in
    usr/bin/* | "$module")
        file -b "$scratch/unpacked/$path" | grep ', stripped' >/dev/null ||
            fail "$path is not stripped"
        ;;
    *)
        cmp -s "$root/$path" "$scratch/unpacked/$path" || fail "$path differs from the install"
        ;;
    esac
done <"$scratch/installed.txt"
plays_from "$scratch/unpacked" "the package"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed; files are in $scratch" >&2
    exit 1
fi
echo "package $(basename "$deb") and its install rules pass every check"
