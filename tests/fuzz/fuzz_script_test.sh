#!/bin/sh
# scripts/fuzz.sh, as CI and the README run it: it can be run by its name;
# every fuzz target the tree declares is in CI's fuzz step and has seeds;
# and the seed generators are found every time, however ninja's list of
# targets ends (a stand-in ninja gives a long one, which a reader that
# stops early cuts short).
# Usage: fuzz_script_test.sh SOURCE WORK
set -eu
source=$1
work=$2
rm -rf "$work"
mkdir -p "$work/bin"

fail() {
  echo "fuzz.sh: $*" >&2
  exit 1
}

[ -x "$source/scripts/fuzz.sh" ] || fail "scripts/fuzz.sh cannot be run by its name"

# the declared targets, and those with a seed generator
declarations=$(grep -rh --include=CMakeLists.txt 'kbx2_fuzz_target(' "$source/tests" "$source/tools" || true)
names=$(printf '%s\n' "$declarations" | sed -n 's/^kbx2_fuzz_target(\([a-z0-9_]*\).*/\1/p')
generated=$(printf '%s\n' "$declarations" | grep ' SEEDS ' | sed -n 's/^kbx2_fuzz_target(\([a-z0-9_]*\).*/\1/p')
[ -n "$names" ] || fail "no fuzz targets found"

ci_step=$(sed -n '/^fuzz() {/,/^}/p' "$source/.ci/run")
for name in $names; do
  printf '%s\n' "$ci_step" | grep -qw -- "$name" || fail "$name is not in CI's fuzz step"
done

cat > "$work/bin/cmake" <<'EOF'
#!/bin/sh
exit 0
EOF
{
  echo '#!/bin/sh'
  for name in $generated; do echo "echo 'fuzz_${name}_seeds: phony'"; done
  for name in $names; do echo "echo 'fuzz_${name}: phony'"; done
  echo 'seq 1 5000 | sed "s/.*/filler_&: phony/"'
} > "$work/bin/ninja"
chmod +x "$work/bin/cmake" "$work/bin/ninja"

# shellcheck disable=SC2086
for run in 1 2 3; do
  plan=$(cd "$source" && PATH="$work/bin:$PATH" KBX2_FUZZ_PLAN=1 bash scripts/fuzz.sh 1 $names) ||
    fail "the plan failed (run $run)"
  for name in $generated; do
    printf '%s\n' "$plan" | grep -qx "fuzz_${name}_seeds" || fail "run $run left out fuzz_${name}_seeds"
  done
done
rm -rf "$work"
