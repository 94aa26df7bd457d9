# What the scripts that have ImageMagick read our files share, sourced after
# `set -euo pipefail` with the script's arguments OMBRELIA_CLI CORPORA_DIR:
# sets cli and corpora, fails without identify, and makes a work folder
# (removed on exit) with a program folder of its own for the settings and
# the password list (OMBRELIA_HOME).
cli=$1
corpora=$2
if ! command -v identify >/dev/null; then
  echo "identify (ImageMagick) is missing: scripts/deps installs it" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export OMBRELIA_HOME="$work/home"
mkdir -p "$OMBRELIA_HOME"
