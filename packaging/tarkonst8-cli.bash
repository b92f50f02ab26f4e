# bash completion for tarkonst8-cli: commands, options, chip names from the catalogue, the
# candidate programmer ports, and files where an option takes one.

_tarkonst8_cli_chips() {
  # The chips are the words after the series code (0x..) on each line of the catalogue.
  "$1" chips 2>/dev/null | awk 'NR > 1 {
    for (i = 1; i <= NF; i++) if ($i ~ /^0x[0-9A-Fa-f][0-9A-Fa-f]$/) break
    for (i++; i <= NF; i++) print $i
  }'
}

_tarkonst8_cli() {
  local cur prev words cword
  _init_completion || return

  local commands="ports chips identify auto download blank erase program verify read
    read-options write-options write-otp verify-otp chip-id convert info journal"
  local options="--port --all-ports --simulate --ports --sim-arg --project --family --chip --file --eeprom --otp
    --options --sn --sn-step --sn-addr --sn-order --count-limit --voltage --eeprom-write --count
    --no-wait --save --save-eeprom --interactive --allow-permanent-lock --allow-outside --base
    --range --fill --srec-type --format --journal --record-chip-id --csv --init --json --lang --help --version"

  case "$prev" in
    --chip)
      COMPREPLY=($(compgen -W "$(_tarkonst8_cli_chips "${words[0]}")" -- "$cur"))
      return ;;
    --port)
      COMPREPLY=($(compgen -W "$("${words[0]}" ports 2>/dev/null)" -- "$cur"))
      return ;;
    --family) COMPREPLY=($(compgen -W "stm8 stm32" -- "$cur")); return ;;
    --sn-order) COMPREPLY=($(compgen -W "st lsb" -- "$cur")); return ;;
    --voltage) COMPREPLY=($(compgen -W "3.3 5" -- "$cur")); return ;;
    --eeprom-write) COMPREPLY=($(compgen -W "on off" -- "$cur")); return ;;
    --srec-type) COMPREPLY=($(compgen -W "19 28 37" -- "$cur")); return ;;
    --format) COMPREPLY=($(compgen -W "hex srec bin" -- "$cur")); return ;;
    --lang) COMPREPLY=($(compgen -W "zh en" -- "$cur")); return ;;
    --project) _filedir prj; return ;;
    --journal) _filedir db; return ;;
    --csv) _filedir csv; return ;;
    --file | --eeprom | --otp | --options | --save | --save-eeprom) _filedir; return ;;
    --ports) COMPREPLY=($(compgen -W "2 3 4 8" -- "$cur")); return ;;
    --sim-arg | --sn | --sn-step | --sn-addr | --count-limit | --count | --base | --range | \
      --fill)
      return ;;
  esac

  if [[ "$cur" == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return
  fi
  # The command word first; after convert, info and journal, the files they take.
  local i command=""
  for ((i = 1; i < cword; i++)); do
    case " $commands " in
      *" ${words[i]} "*) command="${words[i]}"; break ;;
    esac
  done
  if [[ -z "$command" ]]; then
    COMPREPLY=($(compgen -W "$commands" -- "$cur"))
  elif [[ "$command" == convert || "$command" == info || "$command" == journal ]]; then
    _filedir
  fi
}
complete -F _tarkonst8_cli tarkonst8-cli
