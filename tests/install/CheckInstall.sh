#!/usr/bin/env bash
# CheckInstall.sh BUILD SOURCE: `cmake --install BUILD` into a temporary
# DESTDIR under the prefix /usr, then checks every installed file a desktop,
# a software centre and man read: the two programs, the desktop entry
# (desktop-file-validate), the AppStream metainfo (appstreamcli), the file
# types (update-mime-database), the icon sizes, the manual pages (man
# --warnings), the samples, the schema, the README and docs/. Then installs
# each of the two packages' components alone: the tool's (orba2-questtool)
# must work without the editor's and link no Qt library, and the editor's
# (orba2-quest) must hold none of the tool's files. Prints "FAIL: ..." and
# exits 1 at the first fault.
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
app_id=org.orba2quest.editor

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
# Nothing reads or writes the real home.
export HOME=$root/home XDG_DATA_HOME=$root/home/.local/share XDG_CONFIG_HOME=$root/home/.config XDG_CACHE_HOME=$root/home/.cache
fail() { echo "FAIL: $*" >&2; exit 1; }
# A validator passes only when it exits 0 and says nothing at all.
quiet() {
  local out
  out=$("$@" 2>&1) || fail "$* exited with an error: $out"
  [ -z "$out" ] || fail "$*: $out"
}

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
usr=$root/usr
cd "$usr"

desktop=share/applications/$app_id.desktop
metainfo=share/metainfo/$app_id.metainfo.xml
mime=share/mime/packages/$app_id.xml
for file in bin/orba2_quest bin/orba2_questtool "$desktop" "$metainfo" "$mime" \
            share/icons/hicolor/scalable/apps/$app_id.svg \
            share/man/man1/orba2_quest.1.gz share/man/man1/orba2_questtool.1.gz \
            share/orba2_quest/samples/sample.que share/orba2_quest/samples/XKQR03318.bin; do
  [ -f "$file" ] || fail "$file is not installed"
done
for program in orba2_quest orba2_questtool; do
  version=$("bin/$program" --version 2>&1) || fail "installed $program --version failed: $version"
  [[ "$version" == "$program "* ]] || fail "installed $program --version: $version"
  grep -qx 'Copyright (c) 2026 The ORBA2_QUEST developers' <<<"$version" || fail "$program --version names no copyright holder"
  grep -q '^License: MIT ' <<<"$version" || fail "$program --version names no licence"
done

# Licence: the machine-readable Debian copyright file (MIT for the code,
# CC0-1.0 for the metainfo), and the metainfo says both.
copyright=share/doc/orba2-questtool/copyright
for package in orba2-quest orba2-questtool; do
  cmp -s "$copyright" share/doc/$package/copyright || fail "share/doc/$package/copyright is not installed"
  [ -f share/doc/$package/changelog.gz ] || fail "share/doc/$package/changelog.gz is not installed"
done
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright" ||
  fail "$copyright is not in the machine-readable format"
for licence in MIT CC0-1.0; do
  grep -qx "License: $licence" "$copyright" || fail "$copyright has no $licence paragraph"
done
# The stand-alone MIT paragraph, its continuation lines unfolded, is LICENSE's text.
cmp -s <(awk -v RS= '/^License: MIT\n/' "$copyright" | sed '1d;s/^ //;s/^\.$//') <(sed -n '/^Permission/,$p' "$source/LICENSE") ||
  fail "the MIT text of $copyright is not LICENSE's"
# The README and the documents it links to.
cmp -s "$source/README.md" share/doc/orba2-questtool/README.md || fail "the README is not installed"
for doc in "$source"/docs/*.md; do
  cmp -s "$doc" "share/doc/orba2-questtool/docs/${doc##*/}" || fail "docs/${doc##*/} is not installed"
done
cmp -s "$source/schema/quest.schema.json" share/orba2_quest/quest.schema.json || fail "the dump's schema is not installed"
for sample in sample.que XKQR03318.bin; do
  cmp -s "$source/samples/$sample" "share/orba2_quest/samples/$sample" || fail "installed $sample differs"
done
cmp -s "$source/samples/sample.que" share/orba2_quest/templates/sample.que || fail "the sample is not installed as a template"

# Desktop entry: valid, starts the installed editor with the chosen file.
quiet desktop-file-validate "$desktop"
grep -qx 'Exec=orba2_quest %f' "$desktop" || fail "Exec line of $desktop"
grep -qx "Icon=$app_id" "$desktop" || fail "Icon line of $desktop"
# The class of the editor's X windows is its program name.
grep -qx 'StartupWMClass=orba2_quest' "$desktop" || fail "StartupWMClass line of $desktop"

# Metainfo: valid, names the desktop entry and the two programs.
out=$(appstreamcli validate --no-net --pedantic --no-color "$metainfo" 2>&1) || fail "appstreamcli: $out"
! grep -q '^[EWIP]:' <<<"$out" || fail "appstreamcli: $out"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" || fail "launchable of $metainfo"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "project_license of $metainfo"
grep -q '<metadata_license>CC0-1.0</metadata_license>' "$metainfo" || fail "metadata_license of $metainfo"
# Not every save is atomic: where a rename would lose a hard link or the owner, it writes in place.
grep -q 'writes in place after a backup' "$metainfo" || fail "$metainfo does not tell the in-place save"
# The home page and the screenshots are the build's (ORBA_HOMEPAGE_URL,
# ORBA_SCREENSHOTS_URL), left out where not set: never a placeholder.
! grep -Eqi 'example\.(com|org|net)|@[A-Z_]+@' "$metainfo" || fail "$metainfo holds a placeholder"
for program in orba2_quest orba2_questtool; do
  grep -q "<binary>$program</binary>" "$metainfo" || fail "$metainfo does not provide $program"
done

# File types: the database builds without a complaint and matches both
# kinds of file by name; every type the entry and the metainfo announce is
# defined.
mkdir -p "$root/mime/packages"
cp "$mime" "$root/mime/packages/"
quiet env XDG_DATA_DIRS="$root" update-mime-database "$root/mime"
grep -qx '50:application/x-orba2-quest:\*.que' "$root/mime/globs2" || fail "*.que is not a quest file"
grep -q '^50:application/x-orba2-quest-save:XKQR?????.bin:cs$' "$root/mime/globs2" || fail "XKQR03318.bin is not a save-data file"
types=$(grep '^MimeType=' "$desktop" | cut -d= -f2 | tr ';' '\n' | sed '/^$/d')
[ "$(echo "$types" | wc -l)" -eq 2 ] || fail "MimeType of $desktop: $types"
for type in $types; do
  grep -q "<mime-type type=\"$type\">" "$mime" || fail "$type of $desktop is not defined in $mime"
  grep -q "<mediatype>$type</mediatype>" "$metainfo" || fail "$type of $desktop is not in $metainfo"
  # Each type has an icon of its own, under the name the icon theme looks up.
  icon=${type//\//-}
  grep -q "<icon name=\"$icon\"/>" "$mime" || fail "$type names no icon $icon in $mime"
  grep -q '<svg ' "share/icons/hicolor/scalable/mimetypes/$icon.svg" 2>/dev/null || fail "the icon of $type is not installed"
done

# Icons: each PNG has the size of its folder.
sizes=0
for png in share/icons/hicolor/*x*/apps/$app_id.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  [[ "$(file -b "$png")" == "PNG image data, ${size%x*} x ${size#*x},"* ]] || fail "$png is not $size"
  sizes=$((sizes + 1))
done
[ "$sizes" -ge 4 ] || fail "only $sizes PNG icon sizes"

# Manual pages: formatted without a warning, each naming its program.
for page in share/man/man1/*.1.gz; do
  program=$(basename "$page" .1.gz)
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) || fail "man $page failed"
  [ -z "$warnings" ] || fail "man $page: $warnings"
  source_text=$(zcat "$page")
  grep -q '^\.SH NAME' <<<"$source_text" || fail "$page has no NAME section"
  grep -q "^$program \\\\-" <<<"$source_text" || fail "$page does not name $program"
done

# The two packages, each component installed alone. The tool's package is
# the tool, its manual page, the samples, the schema and the documents, and
# its program runs and links no Qt library; the editor's package holds none of
# these (it depends on the tool's package for them).
component_files() {  # COMPONENT: the files it installs, relative to the prefix, sorted
  local into=$root/component-$1
  DESTDIR="$into" cmake --install "$build" --prefix /usr --component "$1" >/dev/null
  (cd "$into/usr" && find . -type f -printf '%P\n' | sort)
}
tool_files=$(component_files questtool)
editor_files=$(component_files quest)
for file in bin/orba2_questtool share/man/man1/orba2_questtool.1.gz share/orba2_quest/quest.schema.json \
            share/orba2_quest/samples/sample.que share/orba2_quest/samples/XKQR03318.bin \
            share/orba2_quest/templates/sample.que share/doc/orba2-questtool/copyright share/doc/orba2-questtool/README.md \
            share/bash-completion/completions/orba2_questtool share/zsh/vendor-completions/_orba2_questtool \
            share/fish/vendor_completions.d/orba2_questtool.fish; do
  grep -qx "$file" <<<"$tool_files" || fail "$file is not in the tool's package"
done
cmp -s <(bin/orba2_questtool completion bash) share/bash-completion/completions/orba2_questtool ||
  fail "the installed bash completion is not what the installed tool prints"
for file in bin/orba2_quest "$desktop" "$metainfo" "$mime" share/man/man1/orba2_quest.1.gz share/doc/orba2-quest/copyright; do
  grep -qx "$file" <<<"$editor_files" || fail "$file is not in the editor's package"
done
shared=$(comm -12 <(echo "$tool_files") <(echo "$editor_files"))
[ -z "$shared" ] || fail "both packages install $shared"
# Together they are the whole installation.
cmp -s <(sort <<<"$tool_files"$'\n'"$editor_files") <(find . -type f -printf '%P\n' | sort) ||
  fail "the two packages are not the whole installation"
tool=$root/component-questtool/usr/bin/orba2_questtool
"$tool" check "$root/component-questtool/usr/share/orba2_quest/samples/sample.que" >/dev/null ||
  fail "the tool's package alone does not check its sample"
libraries=$(ldd "$tool") || fail "ldd $tool: $libraries"
! grep -qi 'libqt' <<<"$libraries" || fail "the tool links Qt: $libraries"

echo "install_test: every installed file is valid"
