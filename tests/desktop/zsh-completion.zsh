#!/usr/bin/env zsh
# The zsh completion of ombrelia-cli and ombrelia: it parses, compinit
# registers it for both programs, and each command's branch hands its
# options to _arguments (caught here) with the listed values and the
# library files where the command takes a library.
#   zsh-completion.zsh COMPLETION_FILE
emulate -L zsh
setopt err_return
file=$1
zsh -n $file || { print "FAIL: $file does not parse"; exit 1 }

dir=$(mktemp -d)
trap 'rm -rf $dir' EXIT
cp $file $dir/
fpath=($dir $fpath)
autoload -U compinit
compinit -u -d $dir/zcompdump
for program in ombrelia-cli ombrelia; do
  [[ $_comps[$program] == _ombrelia-cli ]] || { print "FAIL: no completion for $program"; exit 1 }
done

# Stand-ins for the completion system's functions, recording their arguments.
calls=()
_arguments() { calls+=("_arguments ${(j: :)@}") }
_describe() { calls+=("_describe ${(j: :)@}") }
_files() { calls+=("_files ${(j: :)@}") }
autoload -U +X _ombrelia-cli

failures=0
# check "WORDS" "TEXT": completing after the words calls something with TEXT.
check() {
  local -a words=(${=1} '')
  local CURRENT=$#words service=${words[1]}
  calls=()
  _ombrelia-cli
  if [[ ${(j:\n:)calls} != *"$2"* ]]; then
    print "FAIL: '$1' gave: ${(j: / :)calls}; expected: $2"
    (( failures++ ))
  fi
  return 0
}

check "ombrelia-cli" "_describe -t commands command commands"
check "ombrelia-cli help" "_describe -t commands"
check "ombrelia-cli convert" "--kind[wil-pak, wis-pak, wzl-pak (into a package) or wil-wzl]:KIND:(wil-pak wis-pak wzl-pak wil-wzl)"
check "ombrelia-cli new" "--kind[wil, wzl or pak]:KIND:(wil wzl pak)"
check "ombrelia-cli info" "1:library:_ombrelia_libraries"
check "ombrelia-cli info" "--password-file["
check "ombrelia-cli export" "2:folder:_files -/"
check "ombrelia-cli passwords" "1:action:(list add remove)"
check "ombrelia" "1:library:_ombrelia_libraries"
# Every command listed has a branch of its own.
for line in ${(f)"$(sed -n "s/^    '\([a-z-]*\):.*/\1/p" $file)"}; do
  check "ombrelia-cli $line" "--help[print the help of $line]"
done

(( failures == 0 )) || exit 1
print "zsh completion: every case passed"
