#!/usr/bin/env bash
# Copies the embedded typefaces into the resources folder.
#   make_fonts.sh [OUT_DIR] [--no-network]
# Lato, Roboto and the display face (Manrope, saved as Zelmar_Font_*) come from Debian
# packages (fonts-lato, fonts-roboto-unhinted, fonts-manrope). Montserrat comes from the
# npm package @expo-google-fonts/montserrat, fetched with `npm pack`; --no-network skips it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$root/resources
network=1
for arg in "$@"; do
    case $arg in
        --no-network) network=0 ;;
        *) out=$arg ;;
    esac
done
mkdir -p "$out" "$out/licences"

copy() { install -m 0644 "$1" "$out/$2"; }

lato=/usr/share/fonts/truetype/lato
for w in Bold Light Regular; do copy "$lato/Lato-$w.ttf" "Lato-$w.ttf"; done
copy /usr/share/doc/fonts-lato/copyright licences/Lato-copyright.txt

roboto=/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF
for w in Bold Light Medium Regular; do copy "$roboto/Roboto-$w.ttf" "Roboto-$w.ttf"; done
copy /usr/share/doc/fonts-roboto-unhinted/copyright licences/Roboto-copyright.txt
copy /usr/share/common-licenses/Apache-2.0 licences/Apache-2.0.txt

manrope=/usr/share/fonts/truetype/manrope
for w in Bold Light Medium; do copy "$manrope/Manrope-$w.ttf" "Zelmar_Font_$w.ttf"; done
copy /usr/share/doc/fonts-manrope/copyright licences/Manrope-copyright.txt

if [ "$network" = 1 ]; then
    version=0.4.2
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    (cd "$tmp" && npm pack --silent "@expo-google-fonts/montserrat@$version" >/dev/null)
    tar -xzf "$tmp/expo-google-fonts-montserrat-$version.tgz" -C "$tmp"
    for w in 300Light:Light 500Medium:Medium 400Regular:Regular 600SemiBold:SemiBold; do
        copy "$tmp/package/${w%%:*}/Montserrat_${w%%:*}.ttf" "Montserrat-${w##*:}.ttf"
    done
    copy "$tmp/package/LICENSE_FONT" licences/Montserrat-OFL.txt
fi
