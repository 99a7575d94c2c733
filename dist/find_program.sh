# Sourced by the command files: find_program NAME prints the path of one of the package's
# programs. It looks beside the command files, then in the installed layout (PREFIX/bin beside
# PREFIX/share/clubbook), then in a build tree (build/bin/), then on the PATH.
find_program() {
  for candidate in "$here/$1" "$here/../../bin/$1" "$here/../build/bin/$1"; do
    if [ -x "$candidate" ] && [ ! -d "$candidate" ]; then
      echo "$candidate"
      return 0
    fi
  done
  if command -v "$1" >/dev/null 2>&1; then
    command -v "$1"
    return 0
  fi
  echo "$1: program not found (build the package or install it first)" >&2
  return 1
}
