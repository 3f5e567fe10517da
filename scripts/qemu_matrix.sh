#!/usr/bin/env bash
# Runs the Linux probe and every Linux test program under qemu-x86_64 as older
# and other processors. Each model's derived flags must equal what the model
# reports; the probe then checks the installed slots against the registration
# tables for those flags, and any instruction above the model faults in the
# tests. Models run side by side; each prints its own time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install_packages.sh qemu-user

cmake --preset default >/dev/null
cmake --build --preset default -j8

always="HasMMX=1,HasSSEControl=1,HasSSE=1,HasSSE2=1"
declare -A expected=(
  [qemu64]="$always,HasSSE3=1,HasSSSE3=0,HasSSE41=0,AVX=0,HasFastAVX=0,HasFastAVX2=0"
  [core2duo]="$always,HasSSE3=1,HasSSSE3=1,HasSSE41=0,AVX=0,HasFastAVX=0,HasFastAVX2=0"
  [Nehalem]="$always,HasSSE3=1,HasSSSE3=1,HasSSE41=1,AVX=0,HasFastAVX=0,HasFastAVX2=0"
  [SandyBridge]="$always,HasSSE3=1,HasSSSE3=1,HasSSE41=1,AVX=1,osSavesVectorState=1,HasFastAVX=1,HasFastAVX2=0"
  # AVX2 (family 6, not an excluded signature): the 256-bit tier runs; every
  # model above lacks AVX2, and the probe checks that no AVX2 row is installed there.
  [Haswell]="$always,HasSSE3=1,HasSSSE3=1,HasSSE41=1,AVX=1,osSavesVectorState=1,HasFastAVX=1,HasFastAVX2=1"
  # SSE4.1 reported without SSSE3, as only a virtual machine does: the SSE4.1
  # routines also use SSSE3 instructions and must stay out.
  [qemu64,+sse4.1]="$always,HasSSE3=1,HasSSSE3=0,HasSSE41=1,AVX=0,HasFastAVX=0,HasFastAVX2=0"
  # AVX enabled, but family 0x15 model 1 is one of the excluded signatures.
  [Opteron_G4]="$always,HasSSE3=1,HasSSSE3=1,HasSSE41=1,AVX=1,osSavesVectorState=1,signature=0x00600F12,HasFastAVX=0,HasFastAVX2=0"
)
models=(qemu64 qemu64,+sse4.1 core2duo Nehalem SandyBridge Opteron_G4 Haswell)
tests=(build/default/tests/*_tests)
logs=build/qemu
rm -rf "$logs"
mkdir -p "$logs"

run_model() {
  local model=$1 start=$SECONDS
  # Warnings about host features that TCG cannot offer do not concern these flags.
  export QEMU_CPU=$model FENNICK_SWEEP=reduced
  qemu-x86_64 build/default/fennick-probe --plugin build/default/Fennick.so --expect-features "${expected[$model]}" 2>&1 |
    sed "/TCG doesn't support requested feature/d"
  local program
  for program in "${tests[@]}"; do
    # Under the Haswell model masked loads fault on their masked-off lanes
    # (real processors may too), so the guard-page checks there also show
    # that no routine relies on masked-off lanes.
    echo "--- $model: $(basename "$program")"
    qemu-x86_64 "$program" --gtest_brief=1 2>&1 | sed "/TCG doesn't support requested feature/d"
  done
  echo "=== $model passed in $((SECONDS - start)) s"
}

# At most as many models at once as there are processors, and no more than
# three: each reliability program reserves large address ranges, and many
# emulated copies at once can exhaust the machine's memory.
pids=()
for model in "${models[@]}"; do
  while (($(jobs -rp | wc -l) >= ($(nproc) < 3 ? $(nproc) : 3))); do wait -n || true; done
  run_model "$model" >"$logs/$model.log" 2>&1 &
  pids+=($!)
done
failed=()
for i in "${!models[@]}"; do
  wait "${pids[$i]}" || failed+=("${models[$i]}")
  grep -E '^(processor|features|installed slots):|^=== ' "$logs/${models[$i]}.log" | sed "s/^/${models[$i]}: /" || true
done
if ((${#failed[@]})); then
  for model in "${failed[@]}"; do
    echo "===== $model failed; its log:" >&2
    cat "$logs/$model.log" >&2
  done
  exit 1
fi
echo "all ${#models[@]} processor models passed"
