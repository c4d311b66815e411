"""Writes picture files with Pillow (and the BMP layouts Pillow does not write with ImageMagick)
and, beside each, the RGBA bytes Pillow decodes from it.

Usage: pil_reference.py FOLDER. Each file NAME gets NAME.rgba; the manifest "files.txt" lists
"NAME WIDTH HEIGHT" per line.
"""
import random
import subprocess
import sys
from pathlib import Path

from PIL import Image

folder = Path(sys.argv[1])
rng = random.Random(11)


def noise(mode, size):
    bands = len(mode) if mode != "L" else 1
    data = bytes(rng.randrange(256) for _ in range(size[0] * size[1] * bands))
    return Image.frombytes(mode, size, data)


def smooth(size):
    image = Image.new("RGB", size)
    image.putdata([((x * 7) % 256, (y * 5) % 256, (x + y) % 256) for y in range(size[1]) for x in range(size[0])])
    return image


translucent = noise("RGBA", (13, 7))
translucent.putpixel((0, 0), (10, 20, 30, 0))
translucent.putpixel((1, 0), (200, 100, 50, 128))
half_clear = noise("RGB", (9, 5)).convert("RGBA")
half_clear.putalpha(Image.frombytes("L", (9, 5), bytes(rng.choice((128, 255)) for _ in range(45))))
palette = noise("RGB", (17, 9)).quantize(16)

pictures = {
    "rgba.png": (translucent, {}),
    "rgb.png": (noise("RGB", (11, 6)), {}),
    "grey.png": (noise("L", (5, 4)), {}),
    "palette.png": (palette, {"transparency": 3}),
    "interlaced.png": (noise("RGB", (19, 11)), {"interlace": 1}),
    "photo.jpg": (smooth((40, 24)), {"quality": 90}),
    "progressive.jpg": (smooth((33, 17)), {"quality": 85, "progressive": True}),
    "grey.jpg": (noise("L", (16, 16)), {"quality": 90}),
    "rgb.bmp": (noise("RGB", (7, 5)), {}),
    "palette.bmp": (palette, {}),
    "grey.bmp": (noise("L", (6, 3)), {}),
    "frame.gif": (palette, {}),
    "rgb.tif": (noise("RGB", (10, 4)), {}),
    "lzw.tiff": (half_clear, {"compression": "tiff_lzw"}),
    "deflate.tif": (noise("RGB", (12, 3)), {"compression": "tiff_adobe_deflate"}),
}
# Bands of sixteen colours, so that run-length coding has runs to find.
bands = Image.new("RGB", (41, 17))
band_colours = [(i * 16, i * 40 % 256, 255 - i * 13) for i in range(16)]
bands.putdata([band_colours[(x // 5 + y // 3) % 16] for y in range(17) for x in range(41)])
bands.save(folder / "bands.png")
converted = {
    "rle8.bmp": ["-colors", "16", "-compress", "RLE", "BMP3:"],
    "rgb565.bmp": ["-define", "bmp:subtype=RGB565", ""],
    "rgb555.bmp": ["-define", "bmp:subtype=RGB555", ""],
}
for name, arguments in converted.items():
    *options, prefix = arguments
    subprocess.run(["convert", str(folder / "bands.png"), *options, prefix + str(folder / name)], check=True)

with open(folder / "files.txt", "w") as manifest:
    for name in [*pictures, *converted]:
        path = folder / name
        if name in pictures:
            image, options = pictures[name]
            image.save(path, **options)
        decoded = Image.open(path).convert("RGBA")
        (folder / (name + ".rgba")).write_bytes(decoded.tobytes())
        manifest.write(f"{name} {decoded.width} {decoded.height}\n")
