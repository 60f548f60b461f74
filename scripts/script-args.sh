# Sourced by the project's shell scripts before they build or install anything: answers -h and
# --help with the script's opening comment, and refuses an argument the script does not take.

# The comment block under the script's first line, without its "# " marks.
script_usage() { awk 'NR == 1 { next } /^#/ { sub(/^# ?/, ""); print; next } { exit }' "$0"; }

# no_arguments "$@": the script takes none.
no_arguments() {
  case "${1:-}" in
  "") return 0 ;;
  -h | --help) script_usage; exit 0 ;;
  *) echo "$(basename "$0"): takes no arguments: '$1' (see --help)" >&2; exit 2 ;;
  esac
}

# count_argument NAME DEFAULT "$@": sets NAME to the optional first argument, a whole number of
# at least 1, or to DEFAULT when there is none.
count_argument() {
  local name=$1 default=$2
  shift 2
  case "${1:-}" in
  -h | --help) script_usage; exit 0 ;;
  esac
  if (($# > 1)); then
    echo "$(basename "$0"): one argument at most, the number of $name (see --help)" >&2
    exit 2
  fi
  local value=${1:-$default}
  if ! [[ $value =~ ^[1-9][0-9]*$ ]]; then
    echo "$(basename "$0"): the number of $name must be a whole number of at least 1: '$value' (see --help)" >&2
    exit 2
  fi
  printf -v "$name" '%s' "$value"
}
