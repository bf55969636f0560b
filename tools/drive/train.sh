#!/usr/bin/env bash
# Trains the drive model from random weights as the committed
# resources/KESTRAM_DRIVE.json was trained, exports it with its test fixture
# and evaluates it. Needs python3-torch and python3-matplotlib (Debian) for
# /usr/bin/python3. Seeded; single-threaded runs are reproducible.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
ck=tools/drive/checkpoints
mkdir -p "$ck"
train() { /usr/bin/python3 tools/drive/train.py --threads 1 --batch 64 --input-scale 40 \
    --val-segments 16 --validate-every 200 "$@"; }

# Stage 1, all 16 steps alike: a schedule laid out for 5500 updates, the best
# checkpoint up to update 2600 carried on (about 25 minutes on an idle core).
train --seed 1313 --lr 4e-3 --steps 5500 --stop-at 2600 \
    --checkpoint "$ck/stage1.pt" --out "$ck/stage1.json" --fixture "$ck/stage1_fixture.json"

# Stage 2: a new one-cycle schedule of 4000 updates from stage 1 that draws the
# high-gain steps more often: in the 45-entry list the rows cycle through, steps
# 12, 13, 14 and 15 appear 3, 6, 10 and 14 times, every other step once. The last
# 8 of the 64 rows come from 60 s of sine sweeps near full scale (loud_sweeps), at
# the steps the list gives rows 56 to 63 (11 to 15).
w=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,12,13,14,15,12,13,14,15,13,14,15,13,14,15,14,15,14,15,15,15
train --seed 2042 --lr 3e-3 --steps 4000 --init "$ck/stage1.pt" \
    --knob-steps $w,13,14,15,14,15,15,15,14,15 --extra-rows 8 --extra-set loud_sweeps \
    --checkpoint "$ck/drive.pt" --out "$ck/drive.json" --fixture "$ck/fixture.json"

# The shipped files: model and fixture from the best stage-2 checkpoint.
/usr/bin/python3 tools/drive/train.py --export-only --checkpoint "$ck/drive.pt"
/usr/bin/python3 tools/drive/evaluate.py --table "$ck/table.md"
