#!/usr/bin/env bash
# Checks the README's fresh-machine claim without a container: every program the
# scripts run and every system header the sources include must come from a
# Debian package that the scripts install (scripts/install_packages.sh calls,
# with their dependencies) or from the base system (required or essential
# packages). Run on a machine where the scripts have run once, so that the
# programs and headers can be looked up with dpkg. Exits 1 and names each
# program or header whose package nothing installs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts=(scripts/*.sh .ci/run)

# Packages named in install_packages.sh calls (continuation lines joined).
listed=$(sed -e ':a' -e '/\\$/N; s/\\\n//; ta' "${scripts[@]}" |
  grep -Eo 'install_packages\.sh"?( +[a-z0-9][a-z0-9.+-]*)+' | cut -d' ' -f2- | tr ' ' '\n' | sort -u)
# ... their dependencies, and the base system.
provided=$(
  {
    echo "$listed"
    # shellcheck disable=SC2086
    apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
      --no-enhances $listed 2>/dev/null | grep -v '^ ' | tr -d '<>'
    dpkg-query -W -f='${Package} ${Essential} ${Priority}\n' | awk '$2 == "yes" || $3 == "required" { print $1 }'
  } | sed 's/:.*//' | sort -u
)

failures=0
# owner WHAT PATH: the package that installed PATH, checked against the list.
owner() {
  local what=$1 path=$2 package
  # dpkg may record a file of the merged /usr under /bin, /sbin or /lib.
  package=$({ dpkg -S "$path" || dpkg -S "${path#/usr}"; } 2>/dev/null | head -1 | cut -d: -f1 | cut -d, -f1) || true
  if [ -z "$package" ]; then
    echo "NOT FROM A PACKAGE  $what ($path)"
    failures=$((failures + 1))
  elif grep -qx "$package" <<<"$provided"; then
    echo "ok  $what: $package"
  else
    echo "MISSING  $what: $package is installed by no script"
    failures=$((failures + 1))
  fi
}

# Programs: words of the scripts, comments and quoted texts left out, that name
# a program on a fresh machine's PATH (builtins, keywords and the scripts'
# own functions are not programs).
system_path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
functions=$(grep -Eoh '^[a-z_]+\(\)' "${scripts[@]}" | tr -d '()' | sort -u)
words=$(sed -e 's/#.*$//' -e 's/"[^"$]*"//g' -e "s/'[^']*'//g" "${scripts[@]}" |
  grep -Eo '(^|[;&|( ]|\$\()[a-z][a-z0-9_.+-]*' | sed -E 's/^(\$\(|[;&|( ])//' | sort -u)
for word in $words; do
  grep -qx "$word" <<<"$functions" && continue
  [ "$(PATH=$system_path type -t "$word" 2>/dev/null)" = "file" ] || continue
  owner "program $word" "$(readlink -f "$(PATH=$system_path command -v "$word")")"
done

# System headers: #include <...> of the sources that lie outside the compilers'
# own directories.
include_dirs=(/usr/include /usr/include/x86_64-linux-gnu /usr/include/opencv4 /usr/include/pixman-1
  /usr/share/mingw-w64/include /usr/x86_64-w64-mingw32/include)
headers=$(find . -path ./build -prune -o \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print |
  xargs grep -Eho '^#include <[^>]+>' | sed -E 's/#include <(.*)>/\1/' | sort -u)
for header in $headers; do
  path=""
  for dir in "${include_dirs[@]}"; do
    if [ -e "$dir/$header" ]; then
      path=$(readlink -f "$dir/$header")
      break
    fi
  done
  # Standard C++ and compiler headers come with the compilers.
  [ -n "$path" ] || continue
  owner "header <$header>" "$path"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures program(s) or header(s) come from packages the scripts do not install" >&2
  exit 1
fi
echo "every program and header the scripts and sources use comes from a package the scripts install"
