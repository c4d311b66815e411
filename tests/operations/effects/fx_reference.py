# Reference mappings of the shape effects, written from their formulas with numpy: reads the
# effect, its parameters, the frame (inches) and the source and result points (storage units) of
# one run, and prints the largest distance between the result and the expected points.
import json
import math
import sys

import numpy as np

U = 96.0
DEG = 0.017453292519943295


def rot(ax, ay, az):
    x, y, z = ax * DEG, ay * DEG, az * DEG
    rx = np.array([[1, 0, 0, 0], [0, math.cos(x), math.sin(x), 0], [0, -math.sin(x), math.cos(x), 0], [0, 0, 0, 1]])
    ry = np.array([[math.cos(y), 0, -math.sin(y), 0], [0, 1, 0, 0], [math.sin(y), 0, math.cos(y), 0], [0, 0, 0, 1]])
    rz = np.array([[math.cos(z), math.sin(z), 0, 0], [-math.sin(z), math.cos(z), 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]])
    return rx @ ry @ rz


def rotate(p, f, c, q, divide):
    m = rot(q['ax'], q['ay'], q['az'])
    h = np.column_stack([p[:, 0] - c[0], p[:, 1] - c[1], np.zeros(len(p)), np.ones(len(p))]) @ m
    u, v, w = h[:, 0] / h[:, 3], h[:, 1] / h[:, 3], h[:, 2] / h[:, 3]
    per = q.get('per', 0.0)
    if divide and per != 0:
        size = max(U * (f[2] - f[0]), U * (f[3] - f[1]))
        d = (100 - per) / 100 * size + 0.5 * size
        u, v = u * d / (w + d), v * d / (w + d)
    return np.column_stack([c[0] + u, c[1] + v])


def wave(p, f, c, q):
    return np.column_stack([p[:, 0], p[:, 1] + q['amp'] * U * np.sin((360.0 / 96.0) * p[:, 0] * DEG * q['cyc'])])


def barrel(p, f, c, q):
    W, H = U * (f[2] - f[0]), U * (f[3] - f[1])
    xl, yt = c[0] - W / 2, c[1] - H / 2
    o = -2 if math.trunc(H) <= 0 else min(math.ceil(H / 2) + 1, math.trunc(H) - 1) - 2
    S = max(-1, min(1, q['amount'] / 100)) * o
    u, v = p[:, 0] - xl, p[:, 1] - yt
    ax, ay = S * (W / 2 - u) / (W / 2), S * (H / 2 - v) / (H / 2)
    neg = q['amount'] < 0
    return np.column_stack([xl + u + ax * np.sin(math.pi * v / H) - (ax if neg else 0),
                            yt + v + ay * np.sin(math.pi * u / W) - (ay if neg else 0)])


def spherical(p, f, c, q):
    W, H = (f[2] - f[0]) * U, (f[3] - f[1]) * U
    ox, oy = c[0] - 0.5 * W, c[1] - 0.5 * H
    dx, dy = p[:, 0] - ox, p[:, 1] - oy
    A = min(math.ceil(H / 2) - 1, math.trunc(H) - 3) if math.trunc(H) >= 1 else -2
    s = q['strength'] / 100.0
    amp = (-1 if s < -1 else min(1, s)) * A
    fy = (0.5 * H - dy) / (0.5 * H) * amp
    fx = (0.5 * W - dx) / (0.5 * W) * amp
    y2 = np.trunc(fy * np.sin(dx * math.pi / W) + dy + (-fy if s < 0 else 0))
    x2 = np.trunc(fx * np.sin(math.pi * dy / H) + dx + (-fx if s < 0 else 0))
    return np.column_stack([ox + x2, oy + y2])


def crawl(p, f, c, q):
    k = q['dist'] * U * math.tan(q['angle'] * DEG)
    dy = p[:, 1] - c[1]
    return np.column_stack([c[0] + (p[:, 0] - c[0]) * k / (k + dy), c[1] + dy * k / (k + dy)])


def tuna(p, f, c, q):
    D = q['dia'] * U
    r = 0.5 * D
    t = (p[:, 0] - c[0]) * 1.999990243152822 / D
    return np.column_stack([c[0] + r * np.sin(t), c[1] + (p[:, 1] - c[1]) + math.sin(q['angle'] * -DEG) * r * np.cos(t)])


def wrapper(p, f, c, q):
    top, bot, s = q['top'], q['bottom'], q['side']
    R, r = max(top, bot) / 2, min(top, bot) / 2
    h = math.sqrt(s * s - (R - r) ** 2)
    a = math.atan((R - r) / h)
    outer = R / math.sin(a)
    inner = outer - s
    dx, dy = (p[:, 0] - c[0]) * q['sx'], (p[:, 1] - c[1]) * q['sy']
    Y = c[1] + dy
    t = 0.5 * U * (s - (f[3] - f[1]))
    flip = bot > top
    R0 = U * f[1] - U * inner - t if flip else U * f[3] + U * inner + t
    u = dx + U * q['ox']
    v = (Y - R0) + U * q['oy']
    if flip:
        u, v = -u, -v
    phi = (4.71238898038469 if flip else -4.71238898038469) + u / (U * (inner + s * 0.5))
    return np.column_stack([v * np.cos(phi), v * np.sin(phi)])


def cubic_at(seg, t):
    p0, p1, p2, p3 = [np.array(x, float) for x in seg]
    return (1 - t) ** 3 * p0 + 3 * (1 - t) ** 2 * t * p1 + 3 * (1 - t) * t * t * p2 + t ** 3 * p3


def cubic_cross(seg, axis, value):
    a = [s[axis] for s in seg]
    coeffs = [-a[0] + 3 * a[1] - 3 * a[2] + a[3], 3 * a[0] - 6 * a[1] + 3 * a[2], -3 * a[0] + 3 * a[1], a[0] - value]
    roots = [z.real for z in np.roots(coeffs) if abs(z.imag) < 1e-9 and -1e-9 <= z.real <= 1 + 1e-9]
    return cubic_at(seg, roots[0]) if roots else None


def bulge(p, f, c, q):
    X1, Y1, X2, Y2 = (v * U for v in f)
    W, H, k = X2 - X1, Y2 - Y1, 4 / 3 * U
    top = [(X1, Y1), (X1 + W * q['tt'] / 100, Y1 - k * q['ta']), (X2 - W * q['tt'] / 100, Y1 - k * q['ta']), (X2, Y1)]
    bottom = [(X1, Y2), (X1 + W * q['bt'] / 100, Y2 + k * q['ba']), (X2 - W * q['bt'] / 100, Y2 + k * q['ba']), (X2, Y2)]
    cx, cy, hh, hw = (X1 + X2) / 2, (Y1 + Y2) / 2, H / 2, W / 2
    out = p.copy()
    for i, (x, y) in enumerate(p):
        if y != cy:
            hit = cubic_cross(top if y < cy else bottom, 0, x)
            if hit is not None:
                out[i, 1] = cy + abs(y - cy) / hh * (hit[1] - cy)
    return out


def arch(p, f, c, q):
    rx, ry, k = q['xd'] * U / 2, q['yd'] * U / 2, 0.5522847498
    quarters = [[(-rx, 0), (-rx, -k * ry), (-k * rx, -ry), (0, -ry)], [(0, -ry), (k * rx, -ry), (rx, -k * ry), (rx, 0)],
                [(rx, 0), (rx, k * ry), (k * rx, ry), (0, ry)], [(0, ry), (-k * rx, ry), (-rx, k * ry), (-rx, 0)]]
    signs = [(-1, -1), (1, -1), (1, 1), (-1, 1)]
    out = p.copy()
    for i, (x, y) in enumerate(p):
        u, v = x - c[0], y - c[1]
        if u == 0:
            out[i] = (c[0], c[1] + v - ry)
            continue
        order = [1, 2, 3, 0] if u > 0 else [0, 3, 2, 1]
        s = abs(u)
        for qi in order:
            seg = quarters[qi] if u > 0 else quarters[qi][::-1]
            total = np.float32(0)
            found = False
            for j in range(50):
                a, b = cubic_at(seg, np.float32(j * 0.02)), cubic_at(seg, np.float32((j + 1) * 0.02))
                chord = np.float32(math.hypot(*(b - a)))
                if total + chord > s:
                    t = j * 0.02 + (s - total) / chord * 0.02
                    P = cubic_at(seg, t)
                    p0, p1, p2, p3 = [np.array(z, float) for z in seg]
                    D = 3 * (1 - t) ** 2 * (p1 - p0) + 6 * (1 - t) * t * (p2 - p1) + 3 * t * t * (p3 - p2)
                    n = np.array([signs[qi][0] * abs(D[1]), signs[qi][1] * abs(D[0])])
                    out[i] = P - v * n / np.linalg.norm(n) + c
                    found = True
                    break
                total = np.float32(total + chord)
            if found:
                break
            s -= float(total)
    return out


CENTERS = {'arch': lambda f: (U * (f[0] + f[2]) / 2, U * f[3])}
EFFECTS = {'wave': wave, 'rotate': lambda p, f, c, q: rotate(p, f, c, q, True),
           'perspective': lambda p, f, c, q: rotate(p, f, c, q, False), 'barrel': barrel,
           'spherical': spherical, 'crawl': crawl, 'tuna': tuna, 'wrapper': wrapper, 'bulge': bulge, 'arch': arch}

run = json.load(open(sys.argv[1]))
frame = run['frame']
center = CENTERS.get(run['effect'], lambda f: (U * (f[0] + f[2]) / 2, U * (f[1] + f[3]) / 2))(frame)
expected = EFFECTS[run['effect']](np.array(run['source'], float), frame, center, run['params'])
result = np.array(run['result'], float)
print(float(np.max(np.hypot(*(expected - result).T))))
