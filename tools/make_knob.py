#!/usr/bin/python3
"""Makes vorka_6_knob.png: the model knob's film strip.

    make_knob.py OUT_DIR

16 frames of 199 x 278 stacked vertically (199 x 4448). Position i is the frame whose top
edge is at y = 278 * (15 - i); its pointer is turned i * 22.5 degrees clockwise from straight
down, about the frame's centre (99.5, 139). Light comes from above and stays put: only the
pointer, the skirt's index line and the grip ridges turn. Outside the knob and its soft
shadow the frames are transparent.
"""
import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artwork as art  # noqa: E402

CX, CY = art.KNOB_CX, art.KNOB_CY
SKIRT_R = 88
BODY_R = 66
CAP_R = 56
RIDGES = 40


def knob_svg(position):
    angle = position * 22.5
    ridges = []
    for k in range(RIDGES):
        ridges.append(f'<rect x="{CX - 2.1:.2f}" y="{CY - BODY_R - 0.5:.2f}" width="4.2" height="9.5" rx="1.6" '
                      f'transform="rotate({k * 360 / RIDGES:.3f} {CX} {CY})"/>')
    rings = []
    for k in range(7, CAP_R, 3):
        opacity = 0.05 + 0.06 * ((k * 7) % 5) / 4
        rings.append(f'<circle cx="{CX}" cy="{CY}" r="{k}" fill="none" stroke="#ffffff" '
                     f'stroke-opacity="{opacity:.3f}" stroke-width="1.1"/>')
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="{art.KNOB_FRAME_W}" height="{art.KNOB_FRAME_H}"
     viewBox="0 0 {art.KNOB_FRAME_W} {art.KNOB_FRAME_H}">
  <defs>
    <filter id="shadow" x="-50%" y="-50%" width="200%" height="200%">
      <feGaussianBlur stdDeviation="8"/>
    </filter>
    <filter id="soft" x="-20%" y="-20%" width="140%" height="140%">
      <feGaussianBlur stdDeviation="1.2"/>
    </filter>
    <linearGradient id="skirt" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#3b3b3f"/>
      <stop offset="0.45" stop-color="#1c1c1f"/>
      <stop offset="1" stop-color="#0b0b0c"/>
    </linearGradient>
    <radialGradient id="skirtEdge" cx="0.5" cy="0.5" r="0.5">
      <stop offset="0.86" stop-color="#000" stop-opacity="0"/>
      <stop offset="0.97" stop-color="#000" stop-opacity="0.55"/>
      <stop offset="1" stop-color="#000" stop-opacity="0.8"/>
    </radialGradient>
    <linearGradient id="body" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#2d2d31"/>
      <stop offset="1" stop-color="#0e0e10"/>
    </linearGradient>
    <linearGradient id="cap" x1="0.2" y1="0" x2="0.8" y2="1">
      <stop offset="0" stop-color="#e9e9ea"/>
      <stop offset="0.35" stop-color="#b9babd"/>
      <stop offset="0.62" stop-color="#8d8e92"/>
      <stop offset="1" stop-color="#5d5e62"/>
    </linearGradient>
    <radialGradient id="capSheen" cx="0.36" cy="0.26" r="0.6">
      <stop offset="0" stop-color="#ffffff" stop-opacity="0.75"/>
      <stop offset="0.5" stop-color="#ffffff" stop-opacity="0.12"/>
      <stop offset="1" stop-color="#ffffff" stop-opacity="0"/>
    </radialGradient>
    <linearGradient id="bodyRim" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#8a8a90" stop-opacity="0.9"/>
      <stop offset="0.5" stop-color="#3a3a3e" stop-opacity="0.2"/>
      <stop offset="1" stop-color="#000" stop-opacity="0.6"/>
    </linearGradient>
    <linearGradient id="skirtRim" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#9a9aa0" stop-opacity="0.85"/>
      <stop offset="0.5" stop-color="#555" stop-opacity="0.15"/>
      <stop offset="1" stop-color="#000" stop-opacity="0.5"/>
    </linearGradient>
  </defs>

  <!-- Shadow on the enclosure: fixed, light from above. -->
  <circle cx="{CX}" cy="{CY + 17}" r="{SKIRT_R - 3}" fill="#000" fill-opacity="0.62" filter="url(#shadow)"/>
  <circle cx="{CX}" cy="{CY + 6}" r="{SKIRT_R}" fill="#000" fill-opacity="0.45" filter="url(#soft)"/>

  <!-- Skirt -->
  <circle cx="{CX}" cy="{CY}" r="{SKIRT_R}" fill="url(#skirt)"/>
  <circle cx="{CX}" cy="{CY}" r="{SKIRT_R}" fill="url(#skirtEdge)"/>
  <circle cx="{CX}" cy="{CY}" r="{SKIRT_R - 0.8}" fill="none" stroke="url(#skirtRim)" stroke-width="1.6"/>
  <g transform="rotate({angle:.3f} {CX} {CY})">
    <rect x="{CX - 3.2}" y="{CY + BODY_R + 3}" width="6.4" height="{SKIRT_R - BODY_R - 7}" rx="2.6" fill="{art.CREAM}"/>
  </g>

  <!-- Body with grip ridges; its shadow on the skirt stays fixed. -->
  <circle cx="{CX}" cy="{CY + 4}" r="{BODY_R + 1}" fill="#000" fill-opacity="0.55" filter="url(#soft)"/>
  <circle cx="{CX}" cy="{CY}" r="{BODY_R}" fill="url(#body)"/>
  <g fill="#4a4a50" fill-opacity="0.9" transform="rotate({angle:.3f} {CX} {CY})">
    {"".join(ridges)}
  </g>
  <circle cx="{CX}" cy="{CY}" r="{BODY_R - 0.7}" fill="none" stroke="url(#bodyRim)" stroke-width="1.4"/>

  <!-- Brushed aluminium cap -->
  <circle cx="{CX}" cy="{CY + 1.5}" r="{CAP_R + 1}" fill="#000" fill-opacity="0.6" filter="url(#soft)"/>
  <circle cx="{CX}" cy="{CY}" r="{CAP_R}" fill="url(#cap)"/>
  {"".join(rings)}
  <circle cx="{CX}" cy="{CY}" r="{CAP_R}" fill="url(#capSheen)"/>
  <circle cx="{CX}" cy="{CY}" r="{CAP_R - 0.6}" fill="none" stroke="#ffffff" stroke-opacity="0.5" stroke-width="1.2"/>

  <!-- Engraved pointer on the cap -->
  <g transform="rotate({angle:.3f} {CX} {CY})">
    <rect x="{CX - 2.6}" y="{CY + 14}" width="5.2" height="{CAP_R - 20}" rx="2.6" fill="#17171a"/>
    <rect x="{CX - 2.6}" y="{CY + 15.2}" width="5.2" height="{CAP_R - 21}" rx="2.6" fill="none"
          stroke="#ffffff" stroke-opacity="0.35" stroke-width="0.8"/>
  </g>
</svg>
'''


def strip():
    out = Image.new('RGBA', (art.KNOB_FRAME_W, art.KNOB_FRAME_H * art.KNOB_FRAMES), (0, 0, 0, 0))
    for position in range(art.KNOB_FRAMES):
        frame = art.render_svg(knob_svg(position))
        assert frame.size == (art.KNOB_FRAME_W, art.KNOB_FRAME_H)
        out.paste(frame, (0, art.KNOB_FRAME_H * (art.KNOB_FRAMES - 1 - position)))
    return out


def main():
    out_dir = sys.argv[1]
    art.save_png(strip(), os.path.join(out_dir, 'vorka_6_knob.png'))
    return 0


if __name__ == '__main__':
    sys.exit(main())
