#!/usr/bin/env bash
# Checks a built Debian package without changing the machine:
#   packaging/test_package.sh PACKAGE.deb [GUI]      (GUI: ON or OFF, whether the package has it)
# The control fields are Debian's; apt resolves the dependencies (a simulation only); the
# package, unpacked into a scratch folder, passes check_installation.sh. As root, it is then
# installed the way a user installs it, `apt install ./PACKAGE.deb`, into a fresh Debian 12 root
# that mmdebstrap makes in a scratch folder (no container: a chroot, its mounts undone at the
# end), where apt has to bring in every dependency; there it passes check_installation.sh in
# /usr (which runs `orlo-duk demo` and `orlo-duk plot`), and is purged without leaving its
# programs behind.
# ORLO_DUK_FRESH_ROOT=0 leaves that step out (it fetches about 100 MB from the Debian mirror).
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

fresh_root_test() {
  local name
  name=$(basename "$deb")
  # Each hook runs on the host with the new root as $1; a failing hook fails mmdebstrap.
  mmdebstrap --variant=apt --mode=root --quiet --dpkgopt=force-unsafe-io \
    --customize-hook="copy-in $(printf %q "$deb") $(printf %q "$here/check_installation.sh") /tmp" \
    --customize-hook="chroot \"\$1\" sh -c 'cd /tmp && apt install -y -q ./$name'" \
    --customize-hook="chroot \"\$1\" /tmp/check_installation.sh /usr $(field Version) $gui" \
    --customize-hook='chroot "$1" apt purge -y -q orlo-duk' \
    --customize-hook='! ls -d "$1"/usr/bin/orlo-duk* "$1"/usr/libexec/orlo-duk 2>/dev/null | grep -q .' \
    bookworm /dev/null
}

if [ "${ORLO_DUK_FRESH_ROOT:-1}" = 0 ]; then
  echo "package test: not installed in a fresh Debian 12 root (ORLO_DUK_FRESH_ROOT=0)" >&2
elif [ "$(id -u)" -ne 0 ] || ! command -v mmdebstrap >/dev/null; then
  echo "package test: not installed in a fresh Debian 12 root (needs root and mmdebstrap)" >&2
else
  fresh_root_test >"$scratch/fresh_root.log" 2>&1 ||
    { cat "$scratch/fresh_root.log" >&2; fail "apt install into a fresh Debian 12 root failed"; }
  brought=$(sed -n 's/^[0-9]* upgraded, \([0-9]*\) newly installed.*/\1/p' "$scratch/fresh_root.log" |
            head -n 1)
  echo "package test: installed with apt in a fresh Debian 12 root (${brought:-?} packages" \
       "with it), checked there and purged" >&2
fi

if [ "$failures" -ne 0 ]; then
  echo "package test: $failures check(s) failed for $(basename "$deb")" >&2
  exit 1
fi
echo "package test: $(basename "$deb") passed"
