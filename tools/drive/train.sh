#!/usr/bin/env bash
# Trains the drive model from random weights as the committed
# resources/KESTRAM_DRIVE.json was trained, exports it with its test fixture
# and evaluates it. Needs python3-torch and python3-matplotlib (Debian) for
# /usr/bin/python3. Seeded; a single-threaded run is reproducible.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
ck=tools/drive/checkpoints
mkdir -p "$ck"

# One ESR over the batch; the schedule is laid out for 5000 steps and the best
# checkpoint up to step 900 is the shipped one (see resources/README.md).
/usr/bin/python3 tools/drive/train.py --threads 1 --batch 64 --lr 4e-3 --steps 5000 --stop-at 900 \
    --seed 1205 --checkpoint "$ck/drive.pt" --out "$ck/drive.json" --fixture "$ck/fixture.json"

/usr/bin/python3 tools/drive/train.py --export-only --checkpoint "$ck/drive.pt"
/usr/bin/python3 tools/drive/evaluate.py --table "$ck/table.md"
