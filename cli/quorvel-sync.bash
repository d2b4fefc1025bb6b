# bash completion for quorvel-sync: its commands, their options, folders
# where a command takes folders and files where it takes files.

_quorvel_sync() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local commands="login logout status folders add confirm remove sync send retry-refused verify why pause resume events run config help"
  local global="--state-dir --api -q -v --verbose --version --help"

  case $prev in
    --state-dir) COMPREPLY=($(compgen -d -- "$cur")); return ;;
    --api) COMPREPLY=(); return ;;
    --rescan|--quiet|--tick|--timeout) COMPREPLY=(); return ;;
  esac

  # The command is the first word that is neither an option nor an option's value.
  local i command=
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      --state-dir|--api) ((i++)) ;;
      -*) ;;
      *) command=${COMP_WORDS[i]}; break ;;
    esac
  done

  if [[ -z $command ]]; then
    if [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W "$global" -- "$cur"))
    else
      COMPREPLY=($(compgen -W "$commands" -- "$cur"))
    fi
    return
  fi

  local options="--help -q -v"
  case $command in
    status) options+=" --json --timeout" ;;
    folders|events) options+=" --json" ;;
    confirm) options+=" --from-now-on" ;;
    run) options+=" --rescan --quiet --tick" ;;
    config) options+=" --unset" ;;
    login) options+=" --again" ;;
    verify) options+=" --rehash --dry-run --json" ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return
  fi
  local IFS=$'\n'
  case $command in
    add|confirm|remove|sync|verify) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -d -- "$cur")) ;;
    send|why) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- "$cur")) ;;
    help) COMPREPLY=($(compgen -W "$commands" -- "$cur")) ;;
    config) _quorvel_sync_config "$i" ;;
    *) COMPREPLY=() ;;
  esac
}

# config: a preference's name, then a value of its kind.
_quorvel_sync_config() {
  local at=$1 words=() j IFS=$' \t\n'
  for ((j = at + 1; j < COMP_CWORD; j++)); do
    [[ ${COMP_WORDS[j]} == -* ]] || words+=("${COMP_WORDS[j]}")
  done
  local keys="apiURL webURL stateDir uploadLimit paused pauseOnBattery pauseOnMetered firstRunMaxFiles firstRunMaxBytes automation"
  case ${#words[@]} in
    0) COMPREPLY=($(compgen -W "$keys" -- "$cur")) ;;
    1)
      case ${words[0]} in
        paused|pauseOnBattery|pauseOnMetered|automation) COMPREPLY=($(compgen -W "true false" -- "$cur")) ;;
        uploadLimit) COMPREPLY=($(compgen -W "off 1M 5M 10M" -- "$cur")) ;;
        stateDir) compopt -o filenames 2>/dev/null; IFS=$'\n'; COMPREPLY=($(compgen -d -- "$cur")) ;;
        *) COMPREPLY=() ;;
      esac ;;
    *) COMPREPLY=() ;;
  esac
}

complete -F _quorvel_sync quorvel-sync
