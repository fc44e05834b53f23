#!/usr/bin/env python3
"""Writes assets/art/hud_face_<mouth>_<eyes>.svg: the commentator, a round-faced yeti in a headset,
with four mouths (blank, grrr, roar, talk) and three eye states (blink, half, wide). Run it again after
changing a feature; the SVGs are the art's source."""
import os
import sys

INK, FUR, MUZZLE, HEADSET, TONGUE, TEETH = "#27364a", "#f4f7fb", "#9fb6cf", "#3a3f48", "#e0605a", "#ffffff"


def eyes(state, angry):
    out = []
    for cx in (24, 40):
        if state == "wide":
            out.append(f'<circle cx="{cx}" cy="28" r="4.5" fill="{INK}"/><circle cx="{cx + 1.5}" cy="26.5" r="1.3" fill="#ffffff"/>')
        elif state == "half":
            out.append(f'<path d="M{cx - 4.5} 28 A4.5 4.5 0 0 0 {cx + 4.5} 28 Z" fill="{INK}"/>'
                       f'<path d="M{cx - 5.5} 27.5 L{cx + 5.5} 27.5" stroke="{INK}" stroke-width="2" stroke-linecap="round"/>')
        else:
            out.append(f'<path d="M{cx - 5} 28 Q{cx} 31.5 {cx + 5} 28" fill="none" stroke="{INK}" stroke-width="2.5" stroke-linecap="round"/>')
        if angry:
            # Brows slope down towards the nose.
            inner = cx + (4 if cx < 32 else -4)
            outer = cx + (-6 if cx < 32 else 6)
            out.append(f'<path d="M{outer} 19 L{inner} 22.5" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>')
    return "".join(out)


def mouth(kind):
    if kind == "blank":
        return f'<path d="M26 45 L38 45" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>'
    if kind == "grrr":
        return (f'<rect x="22" y="41" width="20" height="8" rx="2" fill="{TEETH}" stroke="{INK}" stroke-width="2.5"/>'
                f'<path d="M27 41 L27 49 M32 41 L32 49 M37 41 L37 49 M22 45 L42 45" stroke="{INK}" stroke-width="1.5"/>')
    if kind == "roar":
        return (f'<ellipse cx="32" cy="45" rx="9" ry="8" fill="{INK}"/>'
                f'<ellipse cx="32" cy="49" rx="5.5" ry="3.5" fill="{TONGUE}"/>'
                f'<path d="M25 40 L27.5 43.5 L30 40 M34 40 L36.5 43.5 L39 40" fill="{TEETH}" stroke="{INK}" stroke-width="1"/>')
    return f'<ellipse cx="32" cy="45" rx="5" ry="3.8" fill="{INK}"/><ellipse cx="32" cy="46.6" rx="3" ry="1.6" fill="{TONGUE}"/>'


def face(kind, state):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">\n'
            f'  <!-- The commentator: {kind} mouth, {state} eyes. Written by tools/art/commentator_faces.py. -->\n'
            f'  <circle cx="32" cy="34" r="26" fill="{FUR}" stroke="{INK}" stroke-width="3"/>\n'
            f'  <ellipse cx="32" cy="42" rx="15" ry="12" fill="{MUZZLE}" stroke="{INK}" stroke-width="2"/>\n'
            f'  {eyes(state, kind in ("grrr", "roar"))}\n'
            f'  {mouth(kind)}\n'
            f'  <path d="M8 30 Q8 8 32 8 Q56 8 56 30" fill="none" stroke="{HEADSET}" stroke-width="4"/>\n'
            f'  <rect x="3" y="26" width="8" height="14" rx="3" fill="{HEADSET}"/>\n'
            f'  <rect x="53" y="26" width="8" height="14" rx="3" fill="{HEADSET}"/>\n'
            f'  <path d="M7 38 Q10 52 22 50" fill="none" stroke="{HEADSET}" stroke-width="2"/><circle cx="23" cy="50" r="2.5" fill="{HEADSET}"/>\n'
            f'</svg>\n')


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets", "art")
    for kind in ("blank", "grrr", "roar", "talk"):
        for state in ("blink", "half", "wide"):
            with open(os.path.join(out, f"hud_face_{kind}_{state}.svg"), "w") as f:
                f.write(face(kind, state))


if __name__ == "__main__":
    main()
