"""Shared drawing helpers of the image generators: SVG rendering with rsvg-convert."""
import io
import os
import subprocess
import tempfile

from PIL import Image

# The editor's knob: its frame size, where it sits on the background, and its rotation centre.
KNOB_FRAME_W = 199
KNOB_FRAME_H = 278
KNOB_FRAMES = 16
KNOB_PLACE = (764, 1152)
KNOB_CX = KNOB_FRAME_W / 2
KNOB_CY = KNOB_FRAME_H / 2

BACKGROUND_W = 3000
BACKGROUND_H = 1997

# Palette of the product's artwork.
COPPER = '#b5541f'
COPPER_LIGHT = '#d9773a'
COPPER_DARK = '#6e2c0c'
CREAM = '#f3ead8'
INK = '#141416'


def render_svg(svg_text, width=None, height=None):
    """Renders SVG text to an RGBA PIL image through rsvg-convert."""
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, 'art.svg')
        with open(src, 'w', encoding='utf-8') as f:
            f.write(svg_text)
        cmd = ['rsvg-convert', '--format=png']
        if width:
            cmd += ['--width', str(width)]
        if height:
            cmd += ['--height', str(height)]
        cmd.append(src)
        png = subprocess.run(cmd, check=True, capture_output=True).stdout
    image = Image.open(io.BytesIO(png))
    image.load()
    return image.convert('RGBA')


def save_png(image, path, **kwargs):
    image.save(path, format='PNG', optimize=True, **kwargs)
