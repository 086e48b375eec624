#!/usr/bin/env python3
"""A second computation of the curve flattening, written apart from the C++
code, for the test that compares the two on random input.

Usage: flatten_reference.py SEED COUNT
Prints one line per case: the kind, its input, ':', the result flag (0 or 1,
bezier always 0), ':' and the points as x y pairs.
"""
import math
import random
import sys

def rnd(v):
    if v != v:
        raise ValueError("NaN reached the rounding")
    r = math.floor(v + 0.5 - 0.000001)
    return max(-2147483648, min(2147483647, r))


def bezier_segment(out, p0, p1, p3, p2):
    out.append(p0)
    t = 0.03
    while t <= 1.0:
        u = 1.0 - t
        # The weights first, then the sum: the same order of operations as
        # the C++ code, so that no sum lands on the other side of a half.
        a, b, c, d = u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t
        x = p0[0] * a + p1[0] * b + p2[0] * c + p3[0] * d
        y = p0[1] * a + p1[1] * b + p2[1] * c + p3[1] * d
        out.append((rnd(x), rnd(y)))
        t += 0.03
    out.append(p3)


def centre_from_three(p1, p2, p3, k):
    (x1, y1), (x2, y2), (x3, y3) = p1, p2, p3
    if not math.isfinite(k):
        return p1, 0, 0
    K = k * k
    d = 4 * K * ((y3 - y1) * (x2 - x1) - (x3 - x1) * (y2 - y1))
    if d == 0 or not math.isfinite(d):
        return p1, 0, 0
    a2 = (x2 * x2 - x1 * x1) + K * (y2 * y2 - y1 * y1)
    a3 = (x3 * x3 - x1 * x1) + K * (y3 * y3 - y1 * y1)
    cx = (2 * K * a2 * (y3 - y1) - 2 * K * a3 * (y2 - y1)) / d
    cy = (2 * a3 * (x2 - x1) - 2 * a2 * (x3 - x1)) / d
    r = math.sqrt((x1 - cx) ** 2 + K * (y1 - cy) ** 2)
    return (rnd(cx), rnd(cy)), rnd(r), rnd(r / k)


def order_ends(a, m, b):
    if a[0] == b[0]:
        swap = (m[0] - a[0]) * (a[1] - b[1]) > 0
    else:
        s = (a[1] - b[1]) / (a[0] - b[0])
        e = (m[0] * s + a[1] - a[0] * s) - m[1]
        swap = (a[0] - b[0]) * e > 0
    return (b, a) if swap else (a, b)


def over_half(c, a, m, b, slope):
    if a[0] == b[0]:
        return (a[0] - c[0]) * (a[0] - m[0]) > 0
    def f(p):
        return (p[0] * slope + a[1]) - a[0] * slope - p[1]
    return f(c) * f(m) > 0


def far_point(c, a, b, k, ry):
    ox = c[0] - (a[0] + b[0]) / 2.0
    ix = rnd(ox)
    v = ry * ry - ix * ix / k / k
    oy = math.sqrt(v) if v > 0 else 0.0
    if c[1] < (a[1] + b[1]) / 2.0:
        oy = -oy
    return (c[0] + ix, c[1] + rnd(oy))


def arc_controls(a, b, rx, ry, k):
    if rx == 0 or ry == 0 or a == b:
        return a, a
    r = float(rx)
    ox = a[0] - b[0]
    oy = k * (a[1] - b[1])
    c = math.hypot(ox, oy)
    half = -c / 2
    h = math.sqrt(r * r - half * half) if c / 2 < r else 0.0
    q = (4 * r - h) / 3
    along = 0.0 if h == q else half - (q - h) * (h / half)
    out = q - h
    ux, uy = ox / c, oy / c
    nx, ny = -uy, ux
    mx, my = (a[0] + b[0]) / 2.0, k * (a[1] + b[1]) / 2.0
    c1 = (rnd(mx - along * ux + out * nx), rnd((my - along * uy + out * ny) / k))
    c2 = (rnd(mx + along * ux + out * nx), rnd((my + along * uy + out * ny) / k))
    return c1, c2


def arc_segment(out, a, b, rx, ry, k):
    c1, c2 = arc_controls(a, b, rx, ry, k)
    bezier_segment(out, a, c1, b, c2)


def arc(out, p1, p2, p3, k):
    c, rx, ry = centre_from_three(p1, p2, p3, k)
    a, b = order_ends(p1, p2, p3)
    slope = 1.0 if p1[0] == p3[0] else (p1[1] - p3[1]) / (p1[0] - p3[0])
    if over_half(c, a, p2, b, slope):
        m = far_point(c, a, b, k, ry)
        arc_segment(out, a, m, rx, ry, k)
        arc_segment(out, m, b, rx, ry, k)
    else:
        arc_segment(out, a, b, rx, ry, k)
    return rx != ry


def ellipse(out, x1, y1, x2, y2):
    # GetCenter divides towards zero.
    cx = int((x1 + x2) / 2)
    cy = int((y1 + y2) / 2)
    k = (x2 - x1) / (y2 - y1) if y2 != y1 else math.inf
    top, bottom, left, right = (cx, y1), (cx, y2), (x1, cy), (x2, cy)
    arc(out, top, left, bottom, k)
    return arc(out, top, right, bottom, k)


def main():
    seed, count = int(sys.argv[1]), int(sys.argv[2])
    g = random.Random(seed)
    def pt():
        return (g.randint(-500, 500), g.randint(-500, 500))
    for n in range(count):
        out = []
        kind = ("bezier", "arc", "ellipse")[n % 3]
        if kind == "bezier":
            p0, p1, p2, p3 = pt(), pt(), pt(), pt()
            bezier_segment(out, p0, p1, p3, p2)
            args, flag = [*p0, *p1, *p2, *p3], 0
        elif kind == "arc":
            p1, p2, p3 = pt(), pt(), pt()
            k = g.choice([1.0, 0.5, 2.0, g.uniform(0.2, 5.0)])
            flag = arc(out, p1, p2, p3, k)
            args = [*p1, *p2, *p3, repr(k)]
        else:
            x1, y1 = pt()
            x2, y2 = x1 + g.randint(0, 400), y1 + g.randint(0, 400)
            flag = ellipse(out, x1, y1, x2, y2)
            args = [x1, y1, x2, y2]
        points = " ".join(f"{x} {y}" for x, y in out)
        print(kind, " ".join(str(a) for a in args), ":", int(flag), ":", points)


if __name__ == "__main__":
    main()
