#!/usr/bin/python3
"""Makes the pictures under docs/ that show the artwork in use.

    make_docs.py [RESOURCES_DIR] [DOCS_DIR]

knob_frames.png            the 16 frames of vorka_6_knob.png, in position order, labelled
background_positions.png   the knob placed on the background at each of its 16 positions
background_with_knob.jpg   the whole background with the knob at its default position, 4
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artwork as art  # noqa: E402

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def frame(strip, position):
    top = art.KNOB_FRAME_H * (art.KNOB_FRAMES - 1 - position)
    return strip.crop((0, top, art.KNOB_FRAME_W, top + art.KNOB_FRAME_H))


def main():
    res = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'resources')
    docs = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, 'docs')
    strip = Image.open(os.path.join(res, 'vorka_6_knob.png')).convert('RGBA')
    background = Image.open(os.path.join(res, 'vorka_6_background.jpg')).convert('RGBA')
    font = ImageFont.truetype(os.path.join(res, 'Zelmar_Font_Bold.ttf'), 26)

    # Contact sheet: 8 x 2 frames on a checkerboard, so the transparency shows.
    cols, rows, pad, label = 8, 2, 12, 38
    sheet = Image.new('RGBA', (cols * (art.KNOB_FRAME_W + pad) + pad,
                               rows * (art.KNOB_FRAME_H + pad + label) + pad), (40, 40, 44, 255))
    draw = ImageDraw.Draw(sheet)
    for position in range(art.KNOB_FRAMES):
        x = pad + (position % cols) * (art.KNOB_FRAME_W + pad)
        y = pad + (position // cols) * (art.KNOB_FRAME_H + pad + label)
        for cy in range(0, art.KNOB_FRAME_H, 16):
            for cx in range(0, art.KNOB_FRAME_W, 16):
                shade = 170 if (cx // 16 + cy // 16) % 2 else 120
                draw.rectangle([x + cx, y + cy, x + min(cx + 15, art.KNOB_FRAME_W - 1),
                                y + min(cy + 15, art.KNOB_FRAME_H - 1)], fill=(shade, shade, shade, 255))
        sheet.alpha_composite(frame(strip, position), (x, y))
        draw.text((x + art.KNOB_FRAME_W / 2, y + art.KNOB_FRAME_H + 6), f'{position}  ({position * 22.5:g}°)',
                  font=font, fill=(240, 232, 216, 255), anchor='mt')
    sheet.convert('RGB').save(os.path.join(docs, 'knob_frames.png'), optimize=True)

    # The knob at each position on its place in the background.
    crop_w, crop_h = 560, 600
    cx = art.KNOB_PLACE[0] + art.KNOB_FRAME_W // 2
    cy = art.KNOB_PLACE[1] + art.KNOB_FRAME_H // 2
    box = (cx - crop_w // 2, cy - crop_h // 2 - 45, cx + crop_w // 2, cy + crop_h // 2 - 45)
    grid = Image.new('RGB', (4 * crop_w, 4 * crop_h))
    for position in range(art.KNOB_FRAMES):
        picture = background.copy()
        picture.alpha_composite(frame(strip, position), art.KNOB_PLACE)
        tile = picture.crop(box).convert('RGB')
        ImageDraw.Draw(tile).text((16, 12), f'model {position}', font=font, fill=(255, 255, 255))
        grid.paste(tile, ((position % 4) * crop_w, (position // 4) * crop_h))
    grid.resize((grid.width // 2, grid.height // 2), Image.LANCZOS).save(
        os.path.join(docs, 'background_positions.png'), optimize=True)

    picture = background.copy()
    picture.alpha_composite(frame(strip, 4), art.KNOB_PLACE)
    picture.convert('RGB').resize((1500, 999), Image.LANCZOS).save(
        os.path.join(docs, 'background_with_knob.jpg'), quality=88)
    return 0


if __name__ == '__main__':
    sys.exit(main())
