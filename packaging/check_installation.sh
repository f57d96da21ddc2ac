#!/usr/bin/env bash
# Checks an installed tree, as `cmake --install` or the Debian package leaves it:
#   packaging/check_installation.sh PREFIX VERSION GUI
# PREFIX holds bin/ and share/; VERSION is the version the programs must report; GUI (ON or
# OFF) says whether the desktop program and the plots belong to it. The man pages, the manual,
# the licence, the desktop entry and its icons must be in place, the desktop program must open
# the manual installed beside it, and the command-line program must run its demo, load no Qt
# itself and draw a plot through its helper in libexec. Nothing outside a scratch folder is
# changed.
set -euo pipefail

prefix=$(realpath "$1")
version=$2
gui=${3:-ON}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "installation check: $*" >&2; failures=$((failures + 1)); }

expected=(bin/orlo-duk share/man/man1/orlo-duk.1.gz share/doc/orlo-duk/copyright
          share/doc/orlo-duk/changelog.gz share/orlo-duk/orlo-duk-manual.html)
if [ "$gui" = ON ]; then
  expected+=(bin/orlo-duk-gui libexec/orlo-duk/orlo-duk-plot share/man/man1/orlo-duk-gui.1.gz
             share/applications/orlo-duk.desktop share/icons/hicolor/48x48/apps/orlo-duk.png
             share/icons/hicolor/256x256/apps/orlo-duk.png)
else
  for file in bin/orlo-duk-gui libexec/orlo-duk/orlo-duk-plot; do
    [ ! -e "$prefix/$file" ] || fail "$file installed by a build without Qt"
  done
fi
for file in "${expected[@]}"; do
  [ -s "$prefix/$file" ] || fail "$file is missing"
done

# The programs' man pages are man pages (only theirs: PREFIX may be /usr) and hold the
# commands' own help.
for page in "$prefix"/share/man/man1/orlo-duk*.1.gz; do
  [ -e "$page" ] || continue
  zcat "$page" | grep -q '^\.TH ORLO-DUK' || fail "$page has no .TH line"
done
if [ -s "$prefix/share/man/man1/orlo-duk.1.gz" ]; then
  zcat "$prefix/share/man/man1/orlo-duk.1.gz" | grep -q -- '--no-orlo' ||
    fail "orlo-duk.1 lacks the options of orlo-duk run"
fi

if [ "$gui" = ON ]; then
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/orlo-duk.desktop" ||
      fail "desktop-file-validate rejects orlo-duk.desktop"
  else
    echo "installation check: desktop-file-validate not found, the desktop entry is not validated" >&2
  fi
  manual=$(cd "$scratch" && env -u ORLO_DUK_DOCUMENTATION QT_QPA_PLATFORM=offscreen \
           "$prefix/bin/orlo-duk-gui" --show-documentation 2>/dev/null) ||
    fail "orlo-duk-gui --show-documentation failed"
  [ "$manual" = "$prefix/share/orlo-duk/orlo-duk-manual.html" ] ||
    fail "the installed desktop program opens '$manual', not the installed manual"
  gui_version=$(QT_QPA_PLATFORM=offscreen "$prefix/bin/orlo-duk-gui" --version 2>/dev/null) ||
    fail "orlo-duk-gui --version failed"
  [ "$gui_version" = "orlo-duk-gui $version" ] || fail "orlo-duk-gui --version says '$gui_version'"
fi

# The changelog's newest entry is this version.
if [ -s "$prefix/share/doc/orlo-duk/changelog.gz" ]; then
  newest=$(zcat "$prefix/share/doc/orlo-duk/changelog.gz" | sed -n '1s/^orlo-duk (\([^)]*\)).*/\1/p')
  [ "$newest" = "$version" ] || fail "the changelog's newest entry is '$newest', not $version"
fi

cli_version=$("$prefix/bin/orlo-duk" --version) || fail "orlo-duk --version failed"
[ "$cli_version" = "orlo-duk $version" ] || fail "orlo-duk --version says '$cli_version'"
(cd "$scratch" && "$prefix/bin/orlo-duk" demo --quiet demo >demo.log 2>&1) ||
  { cat "$scratch/demo.log" >&2; fail "orlo-duk demo failed"; }
[ -s "$scratch/demo/demo.sig" ] || fail "orlo-duk demo wrote no demo.sig"

# Only the plot helper maps Qt: a run of orlo-duk needs no more memory than its data.
libraries=$(ldd "$prefix/bin/orlo-duk") || fail "ldd cannot read bin/orlo-duk"
[[ $libraries != *libQt6* ]] || fail "bin/orlo-duk links Qt: $libraries"
if [ "$gui" = ON ] && [ -s "$scratch/demo/demo.sig" ]; then
  if ! (cd "$scratch" && "$prefix/bin/orlo-duk" plot demo/demo.sig --kind ma -o ma.svg \
          >plot.log 2>&1); then
    cat "$scratch/plot.log" >&2
    fail "orlo-duk plot failed"
  elif ! head -c 5 "$scratch/ma.svg" | grep -q '^<?xml'; then
    fail "orlo-duk plot wrote no SVG file"
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "installation check: $failures check(s) failed in $prefix" >&2
  exit 1
fi
echo "installation check: $prefix passed"
