#!/usr/bin/env python3
"""Writes assets/art/skier_sheet.svg: the skier's sprite sheet, 4 columns of 128-pixel cells, one
row per animation (idle, push, jump, glide, tuck, tumble), each pose built from joint angles so the
frames of a row move together. Run it again after changing a pose; the SVG is the art's source."""
import math
import sys

CELL, SCALE, COLS = 128, 1.8, 4
INK, JACKET, JACKET_DARK, PANTS, SKIN = "#1f2a44", "#e5483d", "#b8322b", "#33528c", "#f5cfa6"
BEANIE, POMPOM, LENS, SCARF, SKI, POLE = "#22a497", "#ffffff", "#ffc94a", "#ffd23f", "#2c3d63", "#8a98b3"


def polar(p, length, deg):
    # Angles from straight up, positive towards the front (+x); SVG y grows downwards.
    a = math.radians(deg)
    return (p[0] + length * math.sin(a), p[1] - length * math.cos(a))


def limb(points, colour, width):
    d = "M" + " L".join(f"{x:.2f},{y:.2f}" for x, y in points)
    return (f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="{width + 2.4:.2f}" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{width:.2f}" stroke-linecap="round" stroke-linejoin="round"/>')


def skier(p):
    """One pose in a 64-unit cell; the skis' running surface lies at y 58."""
    out = []
    ankle = (32 + p.get("dx", 0), 55 - p.get("lift", 0))
    knee = polar(ankle, 11, p["shin"])
    hip = polar(knee, 11, -p["thigh"])
    shoulder = polar(hip, 14, p["torso"])
    neck = polar(shoulder, 3, p["torso"])
    head = polar(neck, 5, p["torso"] * 0.6 + p.get("nod", 0))
    # Arms and poles by angle from straight up, positive towards the front; forearms bend by "fore".
    elbow_f = polar(shoulder, 8, p["arm_f"])
    hand_f = polar(elbow_f, 7.5, p["arm_f"] + p["fore"])
    elbow_b = polar(shoulder, 8, p["arm_b"])
    hand_b = polar(elbow_b, 7.5, p["arm_b"] + p["fore"])

    # Scarf: two tails streaming back from the neck, waving with the phase.
    w = p.get("wave", 0)
    sx, sy = neck
    tail = [(sx, sy), (sx - 7, sy - 1 + 2 * math.sin(w)), (sx - 13, sy + 1 + 2.5 * math.sin(w + 1.3)), (sx - 18, sy - 1 + 3 * math.sin(w + 2.4))]
    d = f"M{sx:.2f},{sy - 1.6:.2f} " + " ".join(f"L{x:.2f},{y - 1.6:.2f}" for x, y in tail[1:])
    d += " " + " ".join(f"L{x:.2f},{y + 1.8:.2f}" for x, y in reversed(tail[1:])) + f" L{sx:.2f},{sy + 1.6:.2f} Z"
    out.append(f'<path d="{d}" fill="{SCARF}" stroke="{INK}" stroke-width="1.2" stroke-linejoin="round"/>')

    # Back arm and pole behind the body.
    if p.get("poles", True):
        tip_b = polar(hand_b, 20, p["pole_b"])
        out.append(f'<line x1="{hand_b[0]:.2f}" y1="{hand_b[1]:.2f}" x2="{tip_b[0]:.2f}" y2="{tip_b[1]:.2f}" stroke="{POLE}" stroke-width="1.4" stroke-linecap="round"/>')
    out.append(limb([shoulder, elbow_b, hand_b], JACKET_DARK, 3.6))
    # Skis: one long board under the boots with an upturned tip at the front.
    ski = p.get("ski", 0)
    cx, cy = ankle[0], ankle[1] + 3
    out.append(f'<g transform="rotate({ski:.1f} {cx:.2f} {cy:.2f})">'
               f'<path d="M{cx - 22:.2f},{cy - 1.2:.2f} L{cx + 18:.2f},{cy - 1.2:.2f} Q{cx + 24:.2f},{cy - 1.2:.2f} {cx + 25:.2f},{cy - 5:.2f} '
               f'Q{cx + 25.5:.2f},{cy + 1.6:.2f} {cx + 18:.2f},{cy + 1.6:.2f} L{cx - 22:.2f},{cy + 1.6:.2f} Q{cx - 23.5:.2f},{cy + 0.2:.2f} {cx - 22:.2f},{cy - 1.2:.2f} Z" '
               f'fill="{SKI}" stroke="{INK}" stroke-width="1.2" stroke-linejoin="round"/></g>')
    # Legs: boots, shins, thighs.
    out.append(limb([ankle, knee, hip], PANTS, 5.2))
    out.append(f'<rect x="{ankle[0] - 3.2:.2f}" y="{ankle[1] - 2.5:.2f}" width="7" height="5" rx="1.6" fill="{INK}"/>')
    # Torso as a jacket with a zip line.
    out.append(limb([hip, shoulder], JACKET, 9))
    out.append(f'<line x1="{(hip[0] * 0.7 + shoulder[0] * 0.3):.2f}" y1="{(hip[1] * 0.7 + shoulder[1] * 0.3):.2f}" '
               f'x2="{(hip[0] * 0.15 + shoulder[0] * 0.85):.2f}" y2="{(hip[1] * 0.15 + shoulder[1] * 0.85):.2f}" stroke="{JACKET_DARK}" stroke-width="1"/>')
    # Head: face, goggles, beanie with a pompom.
    hx, hy = head
    tilt = p["torso"] * 0.6 + p.get("nod", 0)
    out.append(f'<g transform="rotate({tilt:.1f} {hx:.2f} {hy:.2f})">'
               f'<circle cx="{hx:.2f}" cy="{hy:.2f}" r="5.2" fill="{SKIN}" stroke="{INK}" stroke-width="1.2"/>'
               f'<path d="M{hx - 5.6:.2f},{hy - 0.6:.2f} A5.6,5.6 0 0 1 {hx + 5.6:.2f},{hy - 0.6:.2f} Z" fill="{BEANIE}" stroke="{INK}" stroke-width="1.2" stroke-linejoin="round"/>'
               f'<circle cx="{hx - 1:.2f}" cy="{hy - 6.6:.2f}" r="2" fill="{POMPOM}" stroke="{INK}" stroke-width="1"/>'
               f'<rect x="{hx + 0.6:.2f}" y="{hy - 0.2:.2f}" width="5.4" height="2.8" rx="1.2" fill="{LENS}" stroke="{INK}" stroke-width="1"/>'
               f'</g>')
    # Front arm and pole over the body.
    out.append(limb([shoulder, elbow_f, hand_f], JACKET, 3.6))
    out.append(f'<circle cx="{hand_f[0]:.2f}" cy="{hand_f[1]:.2f}" r="1.9" fill="{INK}"/>')
    if p.get("poles", True):
        tip_f = polar(hand_f, 20, p["pole_f"])
        out.append(f'<line x1="{hand_f[0]:.2f}" y1="{hand_f[1]:.2f}" x2="{tip_f[0]:.2f}" y2="{tip_f[1]:.2f}" stroke="{POLE}" stroke-width="1.4" stroke-linecap="round"/>')
    return "".join(out)


def rows():
    sin = lambda k: math.sin(k * math.pi / 2)
    idle = [dict(shin=22, thigh=40, torso=24, arm_f=160, arm_b=166, fore=-40, pole_f=200, pole_b=204, wave=k * 1.6,
                 nod=(k % 2) * 2, lift=0) for k in range(4)]
    push = [dict(shin=24, thigh=44, torso=36 + 4 * sin(k), arm_f=a, arm_b=a + 6, fore=-25, pole_f=pl, pole_b=pl + 4, wave=k * 1.6)
            for k, (a, pl) in enumerate([(115, 165), (150, 190), (205, 228), (160, 200)])]
    jump = [dict(shin=s_, thigh=t, torso=o, arm_f=a, arm_b=a + 8, fore=f, pole_f=pl, pole_b=pl + 5, wave=k * 1.5, lift=l)
            for k, (s_, t, o, a, f, pl, l) in enumerate([(34, 70, 40, 205, 0, 225, 0), (24, 45, 30, 150, -20, 200, 2),
                                                         (10, 18, 12, 70, -10, 140, 4), (14, 24, 16, 80, -10, 150, 4)])]
    glide = [dict(shin=14, thigh=24, torso=18, arm_f=92 + 8 * sin(k), arm_b=-95 - 8 * sin(k), fore=-8, pole_f=150,
                  pole_b=235, wave=k * 1.7, lift=2) for k in range(4)]
    tuck = [dict(shin=58, thigh=104, torso=34 + 2 * sin(k), arm_f=118, arm_b=124, fore=42, pole_f=255, pole_b=262, wave=k * 1.7,
                 lift=8, nod=6) for k in range(4)]
    tumble = [dict(shin=30 + 20 * (k % 2), thigh=60, torso=10 + 30 * (k % 2), arm_f=60 + 40 * (k % 2), arm_b=-70 - 30 * (k % 2),
                   fore=-30, pole_f=120, pole_b=250, wave=k * 1.7, lift=4, ski=-20 + 10 * k, rot=90 * k) for k in range(4)]
    return [idle, push, jump, glide, tuck, tumble]


def main(path):
    cells = []
    for r, row in enumerate(rows()):
        for c, pose in enumerate(row):
            x, y = c * CELL, r * CELL
            rot = pose.get("rot", 0)
            # The figure stands on the cell's bottom with a margin, so cells never bleed into each other.
            # A tumbling figure turns about its middle and is drawn a little smaller to fit every turn.
            scale = SCALE * (0.78 if "rot" in pose else 1.0)
            ox = x + (CELL - 64 * scale) / 2
            oy = y + (CELL - 76 * scale) / 2 if "rot" in pose else y + CELL - 62 * scale
            cells.append(f'<g transform="translate({ox:.1f},{oy:.1f}) scale({scale:.3f}) rotate({rot} 32 38)">{skier(pose)}</g>')
    w, h = COLS * CELL, len(rows()) * CELL
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
           "<!-- The skier's sheet: rows idle, push, jump, glide, tuck, tumble; 128-pixel cells. Made by tools/art/skier_sheet.py. -->\n"
           + "\n".join(cells) + "\n</svg>\n")
    open(path, "w").write(svg)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets/art/skier_sheet.svg")
