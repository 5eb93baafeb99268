#!/usr/bin/env bash
# Checks that the build does only the work a change needs: a second build with nothing changed does
# no work, and a new Q_OBJECT header, form and source in FOLDER (default foundation; a folder whose
# sources are globbed) run moc and uic for that folder and relink only what links them. The probe
# files are removed again on exit.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
folder=${1:-foundation}
[ -d "$folder" ] || { echo "check-rebuild: no folder $folder" >&2; exit 2; }
# The folder whose CMakeLists.txt defines the targets of FOLDER.
home=${folder%/}
while [ ! -f "$home/CMakeLists.txt" ]; do
    [ "$home" != . ] && [ "$home" != "${home%/*}" ] || { echo "check-rebuild: no CMakeLists.txt above $folder" >&2; exit 2; }
    home=${home%/*}
done
probe=ZzRebuildProbe
log=$(mktemp)
fail() {
    echo "check-rebuild: $*" >&2
    cat "$log" >&2
    exit 1
}
build() { bash scripts/build.sh >"$log" 2>&1 || fail "the build failed"; }
expect_no_work() {
    build
    grep -q 'ninja: no work to do' "$log" || fail "$1: the build did work"
}
cleanup() {
    rm -f "$folder/$probe.h" "$folder/$probe.ui" "$folder/$probe.cpp"
    bash scripts/build.sh >/dev/null 2>&1 || true
    rm -f "$log"
}

build
expect_no_work "a build right after a build"

trap cleanup EXIT
cat >"$folder/$probe.h" <<'EOF'
#pragma once
#include <QWidget>
namespace Ui { class ZzRebuildProbe; }
class ZzRebuildProbe : public QWidget {
    Q_OBJECT
public:
    explicit ZzRebuildProbe(QWidget* parent = nullptr);
    ~ZzRebuildProbe() override;
signals:
    void probed();
private:
    Ui::ZzRebuildProbe* ui;
};
EOF
cat >"$folder/$probe.ui" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>ZzRebuildProbe</class>
 <widget class="QWidget" name="ZzRebuildProbe"/>
 <resources/>
 <connections/>
</ui>
EOF
cat >"$folder/$probe.cpp" <<'EOF'
#include "ZzRebuildProbe.h"
#include "ui_ZzRebuildProbe.h"
ZzRebuildProbe::ZzRebuildProbe(QWidget* parent) : QWidget(parent), ui(new Ui::ZzRebuildProbe) { ui->setupUi(this); }
ZzRebuildProbe::~ZzRebuildProbe() { delete ui; }
EOF
build
targets=$(ninja -C "$BUILD_DIR" -t targets all)
moc_targets=$(sed -n 's/.*Automatic MOC and UIC for target \([^ ]*\).*/\1/p' "$log")
[ -n "$moc_targets" ] || fail "moc and uic did not run for $folder"
for t in $moc_targets; do
    grep -q "^$home/${t}_autogen/timestamp:" <<<"$targets" ||
        fail "moc and uic ran for $t, outside $folder"
done
[ -n "$(find "$BUILD_DIR/$home" -name "moc_$probe.cpp")" ] || fail "no moc output for $probe.h"
[ -n "$(find "$BUILD_DIR/$home" -name "ui_$probe.h")" ] || fail "no uic output for $probe.ui"
probe_object=$(sed -n "s|^\\([^:]*/$probe\\.cpp\\.o\\):.*|\\1|p" <<<"$targets")
[ -n "$probe_object" ] || fail "$probe.cpp was not compiled into a target of $folder"
linked=$(sed -n 's/.*Linking CXX [a-z ]* \([^ ]*\)$/\1/p' "$log")
[ -n "$linked" ] || fail "nothing was relinked"
for out in $linked; do
    inputs=$(ninja -C "$BUILD_DIR" -t inputs "$out")
    grep -qxF "$probe_object" <<<"$inputs" ||
        fail "$out was relinked but does not link $folder"
done
echo "check-rebuild: the probe in $folder ran moc and uic for: $(echo $moc_targets) and relinked $(echo "$linked" | wc -l) targets that link it"

rm -f "$folder/$probe.h" "$folder/$probe.ui" "$folder/$probe.cpp"
build
expect_no_work "a build right after removing the probe"
trap - EXIT
rm -f "$log"
echo "check-rebuild: ok"
