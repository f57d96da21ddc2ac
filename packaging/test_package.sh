#!/usr/bin/env bash
# Checks a built Debian package without changing the machine:
#   packaging/test_package.sh PACKAGE.deb [GUI]      (GUI: ON or OFF, whether the package has it)
# The control fields are Debian's; apt resolves the dependencies (a simulation only); the
# package, unpacked into a scratch folder, passes check_installation.sh. With
# ORLO_DUK_INSTALL_TEST=1, as root, it is also installed for real with apt, run from /usr/bin and
# removed again.
set -euo pipefail

deb=$(realpath "$1")
gui=${2:-ON}
here=$(dirname "$(realpath "$0")")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "package test: $*" >&2; failures=$((failures + 1)); }

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = orlo-duk ] || fail "Package is '$(field Package)', not orlo-duk"
[ "$(field Section)" = science ] || fail "Section is '$(field Section)', not science"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
needed=(libc6 libstdc++6)
[ "$gui" = ON ] && needed+=(libqt6widgets6 qt6-qpa-plugins)
for package in "${needed[@]}"; do
  [[ $depends == *"$package"* ]] || fail "Depends lacks $package: $depends"
done

apt-get install --simulate -q "$deb" >"$scratch/apt.log" 2>&1 ||
  { cat "$scratch/apt.log" >&2; fail "apt-get install --simulate failed"; }

outside=$(dpkg-deb --contents "$deb" | awk '{print $6}' | grep -v -E '^\./(usr/.*)?$' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
dpkg-deb --extract "$deb" "$scratch/root"
"$here/check_installation.sh" "$scratch/root/usr" "$(field Version)" "$gui" ||
  fail "the unpacked package fails the installation check"

if [ "${ORLO_DUK_INSTALL_TEST:-0}" = 1 ]; then
  if dpkg-query -W -f='${Status}' orlo-duk 2>/dev/null | grep -q "install ok installed"; then
    fail "orlo-duk is installed already: the real installation was not tried"
  else
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb" >"$scratch/install.log" 2>&1 ||
      { cat "$scratch/install.log" >&2; fail "apt-get install failed"; }
    "$here/check_installation.sh" /usr "$(field Version)" "$gui" ||
      fail "the installed package fails the installation check"
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -q orlo-duk >/dev/null 2>&1 ||
      fail "apt-get remove orlo-duk failed"
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "package test: $failures check(s) failed for $(basename "$deb")" >&2
  exit 1
fi
echo "package test: $(basename "$deb") passed"
