"""Reads outlines back out of what the program wrote: the HPGL a cutter received, the paths of an
exported SVG. Both become shapely geometry in inches, so a journey can compare what was cut with
what was drawn."""

import re
import xml.etree.ElementTree as ElementTree

from shapely.affinity import translate
from shapely.geometry import LineString, Polygon
from shapely.ops import unary_union



def mat_axes(steps_per_inch):
    """Maps a cutter's plotter steps to mat inches, up to a shift. The cutters take the mat's
    long side as their X axis and count it from the far edge, and their Y axis runs from the
    mat's right edge: a point (x, y) on the mat is cut at (c - y, c - x) steps. Viewed as HPGL
    is drawn (Y up), that is the design turned a quarter, never mirrored."""
    return lambda x, y: (-y / steps_per_inch, -x / steps_per_inch)


# ---- HPGL

def hpgl_jobs(data):
    """Splits received bytes into jobs (each begins with IN;) of pen-down paths, in plotter steps.

    A path is the list of points from a pen-up move through the pen-down moves that follow it.
    Pen-up moves with nothing drawn after them (parking, return to the start) are dropped.
    """
    text = data.decode("ascii", errors="replace")
    jobs = []
    for body in text.split("IN;")[1:]:
        paths = []
        current = None
        for command in body.split(";"):
            command = command.strip()
            match = re.fullmatch(r"(PU|PD)((?:-?\d+,-?\d+,?)*)", command)
            if not match:
                continue
            numbers = [int(n) for n in re.findall(r"-?\d+", match.group(2))]
            points = list(zip(numbers[0::2], numbers[1::2]))
            if match.group(1) == "PU":
                if points:
                    current = [points[-1]]
                    paths.append(current)
            elif current is not None:
                current.extend(points)
        jobs.append([path for path in paths if len(path) > 1])
    return jobs


def closed_rings(paths, mapping, tolerance=0.02):
    """The paths that end where they start, mapped to inches by `mapping(x, y)`.

    The knife's overcut runs a little past the start point, so a path counts as closed when it
    comes back within `tolerance` inches of its start after at least three points; the overcut
    tail beyond that point is dropped.
    """
    rings = []
    for path in paths:
        points = [mapping(x, y) for x, y in path]
        end = _closing_index(points, tolerance)
        if end is not None:
            rings.append(points[:end + 1])
    return rings


def open_lines(paths, mapping, tolerance=0.02):
    """The paths that do not come back to where they start, mapped to inches."""
    lines = []
    for path in paths:
        points = [mapping(x, y) for x, y in path]
        if _closing_index(points, tolerance) is None:
            lines.append(LineString(points))
    return lines


def _closing_index(points, tolerance):
    start = points[0]
    for index in range(len(points) - 1, 2, -1):
        x, y = points[index]
        if abs(x - start[0]) <= tolerance and abs(y - start[1]) <= tolerance:
            return index
    return None


def even_odd_area(rings):
    """The region that a set of rings encloses, counted even-odd (holes inside outlines)."""
    region = Polygon()
    for ring in rings:
        if len(ring) < 3:
            continue
        polygon = Polygon(ring).buffer(0)
        region = region.symmetric_difference(polygon)
    return region


def rings_cross(rings):
    """True when any two rings cross or overlap: a welded outline never does."""
    shapes = [Polygon(ring).buffer(0) for ring in rings if len(ring) >= 3]
    lines = [LineString(list(ring) + [ring[0]]) for ring in rings if len(ring) >= 3]
    for i in range(len(shapes)):
        for j in range(i + 1, len(shapes)):
            if lines[i].intersects(lines[j]):
                return True
            inside = shapes[i].contains(shapes[j]) or shapes[j].contains(shapes[i])
            if not inside and shapes[i].intersection(shapes[j]).area > 1e-4:
                return True
    return False


# ---- SVG

_NUMBER = r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?"


def svg_shapes(path, units_per_inch, curve_steps=12):
    """Each <path> of an SVG file as (fill colour, region in inches), in document order.

    The program writes user units at the resolution chosen in the export options, so the caller
    says how many make an inch. Curves are flattened; subpaths are combined even-odd, which is how
    the program's exports fill.
    """
    root = ElementTree.parse(path).getroot()
    scale = 1.0 / units_per_inch
    shapes = []
    for element in root.iter():
        if not element.tag.endswith("path"):
            continue
        rings = _path_rings(element.get("d", ""), curve_steps)
        rings = [[(x * scale, y * scale) for x, y in ring] for ring in rings]
        style = element.get("style", "")
        fill = re.search(r"fill:\s*(#[0-9a-fA-F]{6}|none)", style)
        shapes.append((fill.group(1).lower() if fill else element.get("fill", "#000000"),
                       even_odd_area(rings)))
    return shapes


def _path_rings(data, curve_steps):
    tokens = re.findall(r"[MmLlHhVvCcSsQqTtZzAa]|" + _NUMBER, data)
    rings, ring = [], []
    x = y = 0.0
    start = (0.0, 0.0)
    command = None
    index = 0

    def numbers(count):
        nonlocal index
        values = [float(v) for v in tokens[index:index + count]]
        index += count
        return values

    while index < len(tokens):
        token = tokens[index]
        if re.fullmatch(r"[A-Za-z]", token):
            command = token
            index += 1
            if command in "Zz":
                if ring:
                    rings.append(ring)
                ring = []
                x, y = start
                continue
        relative = command.islower()
        base_x, base_y = (x, y) if relative else (0.0, 0.0)
        kind = command.upper()
        if kind == "M":
            if ring:
                rings.append(ring)
            nx, ny = numbers(2)
            x, y = base_x + nx, base_y + ny
            start = (x, y)
            ring = [(x, y)]
            command = "l" if relative else "L"
        elif kind == "L":
            nx, ny = numbers(2)
            x, y = base_x + nx, base_y + ny
            ring.append((x, y))
        elif kind == "H":
            (nx,) = numbers(1)
            x = base_x + nx if relative else nx
            ring.append((x, y))
        elif kind == "V":
            (ny,) = numbers(1)
            y = base_y + ny if relative else ny
            ring.append((x, y))
        elif kind == "C":
            values = numbers(6)
            points = [(base_x + values[i], base_y + values[i + 1]) for i in (0, 2, 4)]
            ring.extend(_bezier([(x, y), *points], curve_steps))
            x, y = points[-1]
        elif kind == "Q":
            values = numbers(4)
            points = [(base_x + values[i], base_y + values[i + 1]) for i in (0, 2)]
            ring.extend(_bezier([(x, y), *points], curve_steps))
            x, y = points[-1]
        else:
            raise ValueError(f"path command {command} is not read here")
    if ring:
        rings.append(ring)
    return rings


def _bezier(control, steps):
    points = []
    for step in range(1, steps + 1):
        t = step / steps
        layer = list(control)
        while len(layer) > 1:
            layer = [((1 - t) * a[0] + t * b[0], (1 - t) * a[1] + t * b[1]) for a, b in zip(layer, layer[1:])]
        points.append(layer[0])
    return points


# ---- Comparing

def mismatch(cut, drawn):
    """The area where two regions differ, as a share of the drawn area."""
    return cut.symmetric_difference(drawn).area / max(drawn.area, 1e-9)


def stray_area(cut, drawn, tolerance):
    """How much of `cut` lies more than `tolerance` outside `drawn`, plus how much of `drawn`
    lies more than `tolerance` inside and is not cut, in square inches. Zero when every cut edge
    runs within `tolerance` of a drawn edge; the knife's small turns at corners (blade offset)
    stay inside a band of a few hundredths of an inch."""
    return cut.difference(drawn.buffer(tolerance)).area + drawn.buffer(-tolerance).difference(cut).area


def align_centroids(moving, fixed, *others):
    """`moving` (and `others` with it) shifted so that its centroid sits on `fixed`'s."""
    dx = fixed.centroid.x - moving.centroid.x
    dy = fixed.centroid.y - moving.centroid.y
    return [translate(shape, dx, dy) for shape in (moving, *others)]


def union(regions):
    return unary_union([region for region in regions if not region.is_empty])
