#!/usr/bin/python3
"""Makes vorka_6_background.jpg: the editor's picture of the pedal (3000 x 1997, progressive JPEG).

    make_background.py OUT_DIR

A copper metal-flake enclosure on a dark board, seen from above, with a light strip along
the top for the editor's top bar. The model knob (drawn separately, vorka_6_knob.png) sits on
(764, 1152, 199, 278): the picture prints the dial with its 16 numbered positions around
that place, 0 straight down and counting clockwise.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artwork as art  # noqa: E402

W, H = art.BACKGROUND_W, art.BACKGROUND_H
KX = art.KNOB_PLACE[0] + art.KNOB_CX           # knob centre on the picture
KY = art.KNOB_PLACE[1] + art.KNOB_CY
STRIP_H = 86                                    # light top strip
BOX = (150, 215, 2700, 1660)                    # enclosure x, y, w, h
BOX_R = 120


def dial_svg():
    parts = []
    # Recessed dial plate.
    parts.append(f'<circle cx="{KX}" cy="{KY + 6}" r="232" fill="#000" fill-opacity="0.35" filter="url(#blur6)"/>')
    parts.append(f'<circle cx="{KX}" cy="{KY}" r="228" fill="url(#plate)"/>')
    parts.append(f'<circle cx="{KX}" cy="{KY}" r="228" fill="none" stroke="url(#plateRim)" stroke-width="3"/>')
    parts.append(f'<circle cx="{KX}" cy="{KY}" r="244" fill="none" stroke="{art.CREAM}" stroke-opacity="0.7" '
                 f'stroke-width="4"/>')
    parts.append(f'<circle cx="{KX}" cy="{KY}" r="212" fill="none" stroke="{art.CREAM}" stroke-opacity="0.35" '
                 f'stroke-width="1.5"/>')
    # The 16 positions: ticks and numbers, 0 straight down, clockwise.
    for i in range(16):
        a = math.radians(i * 22.5)
        dx, dy = -math.sin(a), math.cos(a)      # clockwise from straight down, y pointing down
        major = i % 4 == 0
        r0, r1 = (108, 140) if major else (112, 132)
        width = 7 if major else 4.5
        parts.append(f'<line x1="{KX + dx * r0:.2f}" y1="{KY + dy * r0:.2f}" x2="{KX + dx * r1:.2f}" '
                     f'y2="{KY + dy * r1:.2f}" stroke="{art.CREAM}" stroke-width="{width}" stroke-linecap="round"/>')
        rn = 176
        weight = 800 if major else 600
        size = 40 if major else 33
        parts.append(f'<text x="{KX + dx * rn:.2f}" y="{KY + dy * rn + size * 0.36:.2f}" font-family="Manrope" '
                     f'font-weight="{weight}" font-size="{size}" text-anchor="middle" fill="{art.CREAM}">{i}</text>')
    return '\n'.join(parts)


def screws_svg():
    x, y, w, h = BOX
    parts = []
    for sx, sy in ((x + 60, y + 60), (x + w - 60, y + 60), (x + 60, y + h - 60), (x + w - 60, y + h - 60)):
        parts.append(f'''<g>
  <circle cx="{sx}" cy="{sy + 3}" r="23" fill="#000" fill-opacity="0.45" filter="url(#blur3)"/>
  <circle cx="{sx}" cy="{sy}" r="22" fill="url(#screw)"/>
  <circle cx="{sx}" cy="{sy}" r="22" fill="none" stroke="#000" stroke-opacity="0.35" stroke-width="2"/>
  <polygon points="{' '.join(f'{sx + 9.5 * math.cos(math.radians(30 + 60 * k)):.2f},{sy + 9.5 * math.sin(math.radians(30 + 60 * k)):.2f}' for k in range(6))}"
           fill="#2b2b2e" stroke="#ffffff" stroke-opacity="0.25" stroke-width="1.2"/>
</g>''')
    return '\n'.join(parts)


def waveform_path(x0, y0, width, amp):
    """A sine turning into a soft-clipped wave: the pedal's emblem."""
    pts = []
    steps = 240
    for k in range(steps + 1):
        t = k / steps
        drive = 1 + 7 * t
        v = math.tanh(drive * math.sin(2 * math.pi * 3 * t)) / math.tanh(drive)
        pts.append(f'{x0 + width * t:.2f},{y0 - amp * v:.2f}')
    return 'M' + ' L'.join(pts)


def background_svg():
    x, y, w, h = BOX
    tx = 1480                                   # title block, right of the dial
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">
  <defs>
    <filter id="blur3" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="3"/></filter>
    <filter id="blur6" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="6"/></filter>
    <filter id="boxShadow" x="-10%" y="-10%" width="120%" height="130%"><feGaussianBlur stdDeviation="26"/></filter>
    <filter id="flake" x="0" y="0" width="100%" height="100%">
      <feTurbulence type="fractalNoise" baseFrequency="0.9" numOctaves="2" seed="6" result="noise"/>
      <feColorMatrix in="noise" type="matrix"
        values="0 0 0 0 1  0 0 0 0 0.86  0 0 0 0 0.7  0 0 0 5 -2.6" result="sparks"/>
      <feComposite in="sparks" in2="SourceGraphic" operator="in"/>
    </filter>
    <filter id="grain" x="0" y="0" width="100%" height="100%">
      <feTurbulence type="fractalNoise" baseFrequency="0.55" numOctaves="3" seed="11" result="noise"/>
      <feColorMatrix in="noise" type="matrix"
        values="0 0 0 0 1  0 0 0 0 1  0 0 0 0 1  0 0 0 0.9 -0.38" result="speck"/>
      <feComposite in="speck" in2="SourceGraphic" operator="in"/>
    </filter>
    <filter id="glow" x="-100%" y="-100%" width="300%" height="300%"><feGaussianBlur stdDeviation="14"/></filter>
    <linearGradient id="board" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#202023"/>
      <stop offset="1" stop-color="#0e0e10"/>
    </linearGradient>
    <radialGradient id="vignette" cx="0.5" cy="0.55" r="0.75">
      <stop offset="0.55" stop-color="#000" stop-opacity="0"/>
      <stop offset="1" stop-color="#000" stop-opacity="0.55"/>
    </radialGradient>
    <linearGradient id="strip" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#f1eee9"/>
      <stop offset="1" stop-color="#dedad3"/>
    </linearGradient>
    <linearGradient id="stripShadow" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#000" stop-opacity="0.5"/>
      <stop offset="1" stop-color="#000" stop-opacity="0"/>
    </linearGradient>
    <linearGradient id="copper" x1="0" y1="0" x2="0.25" y2="1">
      <stop offset="0" stop-color="{art.COPPER_LIGHT}"/>
      <stop offset="0.5" stop-color="{art.COPPER}"/>
      <stop offset="1" stop-color="#8f3d12"/>
    </linearGradient>
    <radialGradient id="sheen" cx="0.3" cy="0.12" r="0.8">
      <stop offset="0" stop-color="#fff3e0" stop-opacity="0.35"/>
      <stop offset="0.6" stop-color="#fff3e0" stop-opacity="0.04"/>
      <stop offset="1" stop-color="#fff3e0" stop-opacity="0"/>
    </radialGradient>
    <linearGradient id="bevel" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#ffd2ad" stop-opacity="0.9"/>
      <stop offset="0.08" stop-color="#ffd2ad" stop-opacity="0.15"/>
      <stop offset="0.9" stop-color="#000" stop-opacity="0.1"/>
      <stop offset="1" stop-color="#000" stop-opacity="0.6"/>
    </linearGradient>
    <radialGradient id="plate" cx="0.5" cy="0.35" r="0.65">
      <stop offset="0" stop-color="#5a240b"/>
      <stop offset="1" stop-color="#3a1505"/>
    </radialGradient>
    <linearGradient id="plateRim" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#000" stop-opacity="0.55"/>
      <stop offset="1" stop-color="#ffc9a0" stop-opacity="0.55"/>
    </linearGradient>
    <radialGradient id="screw" cx="0.4" cy="0.3" r="0.75">
      <stop offset="0" stop-color="#f2f2f2"/>
      <stop offset="0.6" stop-color="#9b9ca0"/>
      <stop offset="1" stop-color="#55565a"/>
    </radialGradient>
    <radialGradient id="led" cx="0.42" cy="0.35" r="0.6">
      <stop offset="0" stop-color="#ffd9c2"/>
      <stop offset="0.35" stop-color="#ff4a1c"/>
      <stop offset="1" stop-color="#8c1200"/>
    </radialGradient>
    <clipPath id="boxClip"><rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{BOX_R}"/></clipPath>
  </defs>

  <!-- Board -->
  <rect width="{W}" height="{H}" fill="url(#board)"/>
  <rect width="{W}" height="{H}" fill="#000" filter="url(#grain)" opacity="0.35"/>
  <rect width="{W}" height="{H}" fill="url(#vignette)"/>

  <!-- Enclosure -->
  <rect x="{x + 10}" y="{y + 40}" width="{w - 20}" height="{h}" rx="{BOX_R}" fill="#000" fill-opacity="0.75"
        filter="url(#boxShadow)"/>
  <rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{BOX_R}" fill="url(#copper)"/>
  <g clip-path="url(#boxClip)">
    <rect x="{x}" y="{y}" width="{w}" height="{h}" fill="#000" filter="url(#flake)" opacity="0.55"/>
    <rect x="{x}" y="{y}" width="{w}" height="{h}" fill="url(#sheen)"/>
  </g>
  <rect x="{x + 2}" y="{y + 2}" width="{w - 4}" height="{h - 4}" rx="{BOX_R - 2}" fill="none"
        stroke="url(#bevel)" stroke-width="5"/>
  <rect x="{x + 100}" y="{y + 100}" width="{w - 200}" height="{h - 200}" rx="{BOX_R - 70}" fill="none"
        stroke="{art.CREAM}" stroke-opacity="0.55" stroke-width="3"/>

  {screws_svg()}

  <!-- Maker, top left -->
  <text x="{x + 170}" y="{y + 190}" font-family="Manrope" font-weight="700" font-size="46" letter-spacing="14"
        fill="{art.CREAM}" fill-opacity="0.9">ZELMAR DSP</text>

  <!-- Status LED, top right -->
  <circle cx="{x + w - 230}" cy="{y + 160}" r="40" fill="#ff3a10" fill-opacity="0.55" filter="url(#glow)"/>
  <circle cx="{x + w - 230}" cy="{y + 163}" r="24" fill="#000" fill-opacity="0.5" filter="url(#blur3)"/>
  <circle cx="{x + w - 230}" cy="{y + 160}" r="22" fill="#2a2a2c"/>
  <circle cx="{x + w - 230}" cy="{y + 160}" r="15" fill="url(#led)"/>
  <circle cx="{x + w - 235}" cy="{y + 154}" r="5" fill="#fff" fill-opacity="0.8"/>
  <text x="{x + w - 230}" y="{y + 232}" font-family="Manrope" font-weight="700" font-size="26" letter-spacing="6"
        text-anchor="middle" fill="{art.CREAM}" fill-opacity="0.85">ON</text>

  <!-- Dial -->
  <text x="{KX}" y="{KY - 280}" font-family="Manrope" font-weight="800" font-size="44" letter-spacing="16"
        text-anchor="middle" fill="{art.CREAM}">MODEL</text>
  {dial_svg()}

  <!-- Title block -->
  <path d="{waveform_path(tx, 760, 1130, 70)}" fill="none" stroke="{art.CREAM}" stroke-opacity="0.9"
        stroke-width="9" stroke-linejoin="round" stroke-linecap="round"/>
  <text x="{tx - 12}" y="1190" font-family="Manrope" font-weight="800" font-size="272" letter-spacing="-2"
        fill="#000" fill-opacity="0.28" transform="translate(0 8)">VORKA 6</text>
  <text x="{tx - 12}" y="1190" font-family="Manrope" font-weight="800" font-size="272" letter-spacing="-2"
        fill="{art.CREAM}">VORKA 6</text>
  <rect x="{tx}" y="1250" width="1130" height="5" fill="{art.CREAM}" fill-opacity="0.8"/>
  <text x="{tx}" y="1340" font-family="Manrope" font-weight="600" font-size="62" letter-spacing="21"
        fill="{art.CREAM}">NEURAL DRIVE</text>
  <text x="{tx}" y="1420" font-family="Manrope" font-weight="400" font-size="40" letter-spacing="10"
        fill="{art.CREAM}" fill-opacity="0.8">LSTM OVERDRIVE · 4×12 CABINET</text>

  <!-- Double stripe along the foot of the enclosure -->
  <rect x="{x + 100}" y="{y + h - 210}" width="{w - 200}" height="16" fill="{art.CREAM}" fill-opacity="0.85"/>
  <rect x="{x + 100}" y="{y + h - 180}" width="{w - 200}" height="6" fill="{art.CREAM}" fill-opacity="0.85"/>
  <text x="{x + w - 170}" y="{y + h - 124}" font-family="Manrope" font-weight="600" font-size="30" letter-spacing="9"
        text-anchor="end" fill="{art.CREAM}" fill-opacity="0.8">DESIGNED BY ZELMAR DSP</text>

  <!-- Light strip for the top bar -->
  <rect y="{STRIP_H}" width="{W}" height="22" fill="url(#stripShadow)"/>
  <rect width="{W}" height="{STRIP_H}" fill="url(#strip)"/>
  <rect y="{STRIP_H - 2}" width="{W}" height="2" fill="#b9b3aa"/>
</svg>
'''


def main():
    out_dir = sys.argv[1]
    image = art.render_svg(background_svg()).convert('RGB')
    assert image.size == (W, H)
    image.save(os.path.join(out_dir, 'vorka_6_background.jpg'), format='JPEG', quality=90,
               progressive=True, optimize=True, subsampling='4:2:0')
    return 0


if __name__ == '__main__':
    sys.exit(main())
