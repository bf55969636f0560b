#!/usr/bin/python3
"""Makes the maker's wordmarks, the About popup's half octagon, the icons and folder.svg.

    make_graphics.py OUT_DIR

zelmar_logo_black.png, zelmar_logo_white.png  700 x 104 RGBA wordmark
zelmar_logo_grey.png                          401 x 60, 4-bit palette with transparency
half_octagon.png                              800 x 390 RGBA, lower half of an octagon
icon1024.png, icon512.png, vorka_6_icon.png   1024, 512, 256 square RGBA application icon
headphones_2.png                              512 x 512 RGBA headphones glyph
folder.svg                                    24 x 24 folder glyph
"""
import math
import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artwork as art  # noqa: E402
import make_knob  # noqa: E402


def octagon_points(cx, cy, r):
    return [(cx + r * math.cos(math.radians(22.5 + 45 * k)), cy + r * math.sin(math.radians(22.5 + 45 * k)))
            for k in range(8)]


def points_attr(points):
    return ' '.join(f'{x:.2f},{y:.2f}' for x, y in points)


def emblem_svg(cx, cy, r, colour):
    """The maker's mark: an octagon ring with a Z through it."""
    ring = (f'M{points_attr(octagon_points(cx, cy, r))}Z M{points_attr(octagon_points(cx, cy, r * 0.8))}Z')
    s = r * 0.42
    z = [(cx - s, cy - s), (cx + s, cy - s), (cx + s, cy - s * 0.55), (cx - s * 0.3, cy + s * 0.55),
         (cx + s, cy + s * 0.55), (cx + s, cy + s), (cx - s, cy + s), (cx - s, cy + s * 0.55),
         (cx + s * 0.3, cy - s * 0.55), (cx - s, cy - s * 0.55)]
    return (f'<path d="{ring}" fill="{colour}" fill-rule="evenodd"/>'
            f'<polygon points="{points_attr(z)}" fill="{colour}"/>')


def logo_svg(width, height, colour):
    """Emblem and the wordmark ZELMAR DSP, drawn on a 700 x 104 design and scaled."""
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" viewBox="0 0 700 104">
  {emblem_svg(52, 52, 47, colour)}
  <text x="122" y="75" font-family="Manrope" font-weight="800" font-size="66" letter-spacing="10"
        fill="{colour}">ZELMAR</text>
  <text x="482" y="75" font-family="Manrope" font-weight="300" font-size="66" letter-spacing="10"
        fill="{colour}">DSP</text>
</svg>
'''


def grey_palette_logo():
    """401 x 60 grey wordmark as a 4-bit palette PNG: one grey, 16 levels of coverage."""
    rgba = art.render_svg(logo_svg(401, 60, '#000'))
    alpha = np.asarray(rgba)[:, :, 3].astype(np.int32)
    index = (alpha * 15 + 127) // 255
    image = Image.fromarray(index.astype(np.uint8), 'P')
    grey = (128, 128, 132)
    image.putpalette(list(grey) * 16)
    return image, bytes(round(i * 255 / 15) for i in range(16))


def half_octagon_svg():
    """Lower half of a regular octagon in the product's copper, as a translucent header shape."""
    w, h = 800, 390
    r = w / 2 / math.cos(math.radians(22.5))           # flat sides touch the image's edges
    cx, cy = w / 2, 0
    pts = [(x, y) for x, y in octagon_points(cx, cy, r) if y >= -1e-6]
    pts = sorted(pts, key=lambda p: p[0])
    bottom = max(y for _, y in pts)
    scale = (h - 6) / bottom
    shape = [(x, y * scale) for x, y in pts]
    inner = [(cx + (x - cx) * 0.94, y * 0.94) for x, y in shape]
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">
  <defs>
    <linearGradient id="fill" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{art.COPPER_DARK}" stop-opacity="0.15"/>
      <stop offset="0.6" stop-color="{art.COPPER}" stop-opacity="0.32"/>
      <stop offset="1" stop-color="{art.COPPER_LIGHT}" stop-opacity="0.5"/>
    </linearGradient>
  </defs>
  <polygon points="0,0 {points_attr(shape)} {w},0" fill="url(#fill)"/>
  <polyline points="{points_attr(shape)}" fill="none" stroke="{art.COPPER_LIGHT}" stroke-width="5"
            stroke-linejoin="round"/>
  <polyline points="{points_attr(inner)}" fill="none" stroke="{art.COPPER_LIGHT}" stroke-opacity="0.45"
            stroke-width="2" stroke-linejoin="round"/>
</svg>
'''


def icon_background_svg(size):
    s = size / 1024
    ticks = []
    for i in range(16):
        a = math.radians(i * 22.5)
        dx, dy = -math.sin(a), math.cos(a)
        r0, r1 = (300, 372) if i % 4 == 0 else (312, 356)
        ticks.append(f'<line x1="{512 + dx * r0:.2f}" y1="{512 + dy * r0:.2f}" x2="{512 + dx * r1:.2f}" '
                     f'y2="{512 + dy * r1:.2f}" stroke="{art.CREAM}" stroke-width="{16 if i % 4 == 0 else 10}" '
                     f'stroke-linecap="round"/>')
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 1024 1024">
  <defs>
    <linearGradient id="body" x1="0" y1="0" x2="0.3" y2="1">
      <stop offset="0" stop-color="{art.COPPER_LIGHT}"/>
      <stop offset="0.55" stop-color="{art.COPPER}"/>
      <stop offset="1" stop-color="#873911"/>
    </linearGradient>
    <radialGradient id="plate" cx="0.5" cy="0.38" r="0.6">
      <stop offset="0" stop-color="#5a240b"/>
      <stop offset="1" stop-color="#341304"/>
    </radialGradient>
    <filter id="shadow" x="-10%" y="-10%" width="120%" height="130%"><feGaussianBlur stdDeviation="18"/></filter>
    <filter id="flake" x="0" y="0" width="100%" height="100%">
      <feTurbulence type="fractalNoise" baseFrequency="{0.9 / s:.4f}" numOctaves="2" seed="6" result="noise"/>
      <feColorMatrix in="noise" type="matrix"
        values="0 0 0 0 1  0 0 0 0 0.86  0 0 0 0 0.7  0 0 0 5 -2.6" result="sparks"/>
      <feComposite in="sparks" in2="SourceGraphic" operator="in"/>
    </filter>
    <clipPath id="clip"><rect x="100" y="100" width="824" height="824" rx="185"/></clipPath>
  </defs>
  <rect x="100" y="122" width="824" height="824" rx="185" fill="#000" fill-opacity="0.5" filter="url(#shadow)"/>
  <rect x="100" y="100" width="824" height="824" rx="185" fill="url(#body)"/>
  <g clip-path="url(#clip)"><rect x="100" y="100" width="824" height="824" fill="#000" filter="url(#flake)"
     opacity="0.5"/></g>
  <rect x="103" y="103" width="818" height="818" rx="182" fill="none" stroke="#ffd2ad" stroke-opacity="0.6"
        stroke-width="5"/>
  <circle cx="512" cy="512" r="392" fill="url(#plate)"/>
  <circle cx="512" cy="512" r="392" fill="none" stroke="{art.CREAM}" stroke-opacity="0.8" stroke-width="8"/>
  {"".join(ticks)}
</svg>
'''


def icon(size):
    image = art.render_svg(icon_background_svg(size))
    # The knob at position 4, scaled so its skirt fills the dial's inner ring.
    scale = size / 1024 * 2.95
    frame = art.render_svg(make_knob.knob_svg(4), width=round(art.KNOB_FRAME_W * scale),
                           height=round(art.KNOB_FRAME_H * scale))
    image.alpha_composite(frame, (round(size / 2 - frame.width / 2), round(size / 2 - frame.height / 2)))
    return image


def headphones_svg():
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">
  <defs>
    <linearGradient id="cup" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#ffffff"/>
      <stop offset="1" stop-color="#d9d9dc"/>
    </linearGradient>
  </defs>
  <path d="M86 300 V250 A170 170 0 0 1 426 250 V300" fill="none" stroke="#ffffff" stroke-width="34"
        stroke-linecap="round"/>
  <rect x="58" y="282" width="112" height="176" rx="44" fill="url(#cup)"/>
  <rect x="342" y="282" width="112" height="176" rx="44" fill="url(#cup)"/>
  <rect x="136" y="302" width="46" height="136" rx="20" fill="#ffffff" fill-opacity="0.85"/>
  <rect x="330" y="302" width="46" height="136" rx="20" fill="#ffffff" fill-opacity="0.85"/>
</svg>
'''


FOLDER_SVG = ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
              '<path fill="currentColor" d="M10 4H4c-1.1 0-2 .9-2 2v12c0 1.1.9 2 2 2h16c1.1 0 2-.9 2-2V8'
              'c0-1.1-.9-2-2-2h-8l-2-2z"/></svg>\n')


def main():
    out = sys.argv[1]
    art.save_png(art.render_svg(logo_svg(700, 104, '#000000')), os.path.join(out, 'zelmar_logo_black.png'))
    art.save_png(art.render_svg(logo_svg(700, 104, '#ffffff')), os.path.join(out, 'zelmar_logo_white.png'))
    grey, transparency = grey_palette_logo()
    grey.save(os.path.join(out, 'zelmar_logo_grey.png'), format='PNG', bits=4, transparency=transparency,
              optimize=False)
    art.save_png(art.render_svg(half_octagon_svg()), os.path.join(out, 'half_octagon.png'))
    big = icon(1024)
    art.save_png(big, os.path.join(out, 'icon1024.png'))
    art.save_png(icon(512), os.path.join(out, 'icon512.png'))
    art.save_png(icon(256), os.path.join(out, 'vorka_6_icon.png'))
    art.save_png(art.render_svg(headphones_svg()), os.path.join(out, 'headphones_2.png'))
    with open(os.path.join(out, 'folder.svg'), 'w', encoding='ascii') as f:
        f.write(FOLDER_SVG)
    return 0


if __name__ == '__main__':
    sys.exit(main())
