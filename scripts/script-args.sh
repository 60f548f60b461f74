# Sourced by the project's shell scripts, sh and bash alike, before they build, install or write
# anything: answers -h and --help with the script's opening comment, and refuses an argument the
# script does not take with status 2 and the reason on standard error.

# The comment block under the script's first line, without its "# " marks.
script_usage() { awk 'NR == 1 { next } /^#/ { sub(/^# ?/, ""); print; next } { exit }' "$0"; }

# refuse_argument ARGUMENT [WHY]: ends the script with status 2.
refuse_argument() {
  echo "$(basename "$0"): ${2:-unknown argument}: '$1' (see --help)" >&2
  exit 2
}

# answer_help "$@": prints the usage and ends the script when the first argument asks for it.
answer_help() {
  case "${1:-}" in
  -h | --help) script_usage; exit 0 ;;
  esac
}

# no_arguments "$@": the script takes none.
no_arguments() {
  answer_help "$@"
  [ $# -eq 0 ] || refuse_argument "$1" "takes no arguments"
}

# count_argument NAME DEFAULT "$@": sets NAME to the optional first argument, a whole number of
# at least 1, or to DEFAULT when there is none.
count_argument() {
  _qv_name=$1 _qv_default=$2
  shift 2
  answer_help "$@"
  if [ $# -gt 1 ]; then
    echo "$(basename "$0"): one argument at most, the number of $_qv_name (see --help)" >&2
    exit 2
  fi
  _qv_value=${1:-$_qv_default}
  case $_qv_value in
  "" | 0* | *[!0-9]*) refuse_argument "$_qv_value" "the number of $_qv_name must be a whole number of at least 1" ;;
  esac
  eval "$_qv_name=\$_qv_value"
}

# folder_argument NAME DEFAULT "$@": sets NAME to the optional first argument, a folder that
# exists, or to DEFAULT when there is none; with an empty DEFAULT the folder must be given.
folder_argument() {
  _qv_name=$1 _qv_default=$2
  shift 2
  answer_help "$@"
  [ $# -le 1 ] || refuse_argument "$2" "one folder at most"
  case "${1:-}" in
  -*) refuse_argument "$1" "unknown option" ;;
  esac
  _qv_value=${1:-$_qv_default}
  if [ -z "$_qv_value" ]; then
    echo "$(basename "$0"): needs the $_qv_name folder (see --help)" >&2
    exit 2
  fi
  [ -d "$_qv_value" ] || refuse_argument "$_qv_value" "not a folder"
  eval "$_qv_name=\$_qv_value"
}
