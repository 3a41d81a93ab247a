# Sourced by the set-up, build and test scripts: makes `node` on PATH one the page's toolchain
# accepts (ui/package.json "engines"). When the system's Node is older (Debian 12 ships 18), a
# project-local Node of a pinned version comes from the npm registry into .node/ once and is put
# first on PATH; npm itself keeps running from the system, on that Node.
inkveil_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
inkveil_local_node_version=20.20.2

# "major.minor" the page needs, from '"node": ">=20.19"'.
inkveil_node_needed() {
  sed -n 's/.*"node": *">= *\([0-9]*\.[0-9]*\).*/\1/p' "$inkveil_root/ui/package.json" | head -n1
}

# True when the node on PATH is at least major.minor $1.
inkveil_node_fits() {
  local have
  have=$(node --version 2>/dev/null) || return 1
  have=${have#v}
  local need_major=${1%%.*} need_minor=${1#*.} have_major=${have%%.*} rest=${have#*.}
  local have_minor=${rest%%.*}
  [ "$have_major" -gt "$need_major" ] ||
    { [ "$have_major" -eq "$need_major" ] && [ "$have_minor" -ge "$need_minor" ]; }
}

inkveil_use_node() {
  local needed
  needed=$(inkveil_node_needed)
  [ -n "$needed" ] || { echo "cannot read the Node version the page needs" >&2; return 1; }
  inkveil_node_fits "$needed" && return 0
  local arch
  case "$(uname -m)" in
    x86_64) arch=x64 ;;
    aarch64) arch=arm64 ;;
    *) echo "no project-local Node for $(uname -m); install Node $needed or newer" >&2; return 1 ;;
  esac
  local dir=$inkveil_root/.node
  local bin=$dir/node_modules/node-linux-$arch/bin
  if [ ! -x "$bin/node" ] || [ "$("$bin/node" --version)" != "v$inkveil_local_node_version" ]; then
    echo "Node on PATH is $(node --version 2>/dev/null || echo missing); the page needs $needed or" \
      "newer: fetching Node $inkveil_local_node_version into .node/ from the npm registry" >&2
    mkdir -p "$dir"
    npm install --prefix "$dir" --no-save --no-package-lock --no-audit --no-fund --loglevel=error \
      "node-linux-$arch@$inkveil_local_node_version" >&2 || return 1
  fi
  export PATH="$bin:$PATH"
  inkveil_node_fits "$needed"
}
