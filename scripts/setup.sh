# Sourced by ./run, ./test and .ci/run: installs the Debian packages that are missing, and builds.

program_packages=(g++ cmake ninja-build ccache libboost-context-dev libcli11-dev libcrypt-dev zlib1g-dev)
test_packages=(clang-format pkgconf libgtest-dev libgmock-dev libmodbus-dev python3 python3-can python3-serial)
check_packages=(clang clang-tidy libclang-rt-14-dev g++-powerpc-linux-gnu)

# install_missing PACKAGE...
install_missing() {
  local package missing=() as_root=()
  for package in "$@"; do
    [[ $(dpkg-query -W -f='${db:Status-Status} ' "$package" 2>/dev/null) == installed* ]] || missing+=("$package")
  done
  ((${#missing[@]})) || return 0

  echo "Installing ${missing[*]}"
  ((EUID == 0)) || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build FOLDER TARGET [CMAKE OPTION...]
build() {
  local folder=$1 target=$2
  shift 2
  if [[ ! -f $folder/build.ninja ]] || (($#)); then
    cmake -S "$root" -B "$folder" -G Ninja --log-level=WARNING "$@"
  fi
  cmake --build "$folder" --target "$target"
}
