#!/usr/bin/python3
"""Writes a seeded stand-in KESTRAM_DRIVE.json of the drive model's shape: inputs 2 (audio
sample, conditioning value), an LSTM of 24 units, a dense layer of 1. Its weights are small
random numbers: it makes a quiet, mild sound. tools/drive/ trains the real weights and
writes the file in the same layout; use this only when no trained model exists.

    make_drive_placeholder.py OUT_DIR
"""
import json
import os
import sys

import numpy as np

UNITS = 24


def model():
    rng = np.random.default_rng(2406)

    def weights(*shape, scale):
        return np.round(rng.normal(0, scale, shape), 7).tolist()

    return {
        'in_shape': [None, None, 2],
        'layers': [
            {'type': 'lstm', 'activation': '', 'shape': [None, None, UNITS],
             'weights': [weights(2, 4 * UNITS, scale=0.4), weights(UNITS, 4 * UNITS, scale=0.15),
                         weights(4 * UNITS, scale=0.05)]},
            {'type': 'dense', 'activation': '', 'shape': [None, None, 1],
             'weights': [weights(UNITS, 1, scale=0.3), weights(1, scale=0.01)]},
        ],
    }


def main():
    with open(os.path.join(sys.argv[1], 'KESTRAM_DRIVE.json'), 'w', encoding='ascii') as f:
        json.dump(model(), f, separators=(',', ':'))
    return 0


if __name__ == '__main__':
    sys.exit(main())
