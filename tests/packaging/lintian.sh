#!/usr/bin/env bash
# The Debian package as a distribution would judge it: CPack builds it from
# the build tree and lintian finds no error, no warning, and of its hints
# only those known to be about nothing; the copyright file is in Debian's
# machine-readable format and puts every file under the GPL, version 3 or
# later. Needs no root: nothing is installed.
set -euo pipefail
build=$(readlink -f "$1")
fail() { echo "lintian: $*" >&2; exit 1; }
for tool in cpack lintian dpkg-deb /usr/bin/python3; do
    command -v "$tool" >/dev/null || fail "$tool is missing (./build.sh test installs it)"
done
/usr/bin/python3 -c 'import debian.copyright' 2>/dev/null || fail "python3-debian is missing (./build.sh test installs it)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/package/quillmark_*.deb)

# Every tag, the informational and pedantic ones included, is shown; any
# but these fails. The spelling hints are about pieces of the program's
# texts as the compiler lays them out, not about a word of any one text:
# "directtory" is the end of one text run into the next, "mor" the first
# bytes of " more" cut into the machine code's constants.
known='^I: quillmark: spelling-error-in-binary '
lintian --fail-on none --display-info --pedantic "$deb" >"$work/tags" 2>"$work/lintian.err" ||
    { cat "$work/tags" "$work/lintian.err" >&2; fail "lintian failed"; }
cat "$work/tags"
if grep -v -E "$known" "$work/tags" | grep -q .; then
    fail "lintian found more than the known hints: $(grep -v -E "$known" "$work/tags" | tr '\n' ' ')"
fi

# The copyright file, read by Debian's own parser of the format.
dpkg-deb -x "$deb" "$work/root"
/usr/bin/python3 - "$work/root" <<'EOF' || fail "the copyright file is not as it should be"
import os, sys
from debian.copyright import Copyright
root = sys.argv[1]
copyright = Copyright(open(os.path.join(root, "usr/share/doc/quillmark/copyright")), strict=True)
assert copyright.header.format.startswith("https://www.debian.org/doc/packaging-manuals/copyright-format/1.0"), \
    copyright.header.format
texts = {p.license.synopsis: p.license.text for p in copyright.all_license_paragraphs()}
for directory, _, files in os.walk(root):
    for name in files:
        path = os.path.relpath(os.path.join(directory, name), root)
        paragraph = copyright.find_files_paragraph(path)
        assert paragraph and paragraph.license.synopsis == "GPL-3+", path
        assert "/usr/share/common-licenses/GPL-3" in (paragraph.license.text or texts.get("GPL-3+", "")), path
EOF
echo "lintian: passed"
