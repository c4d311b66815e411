# Draws a saved HPGL file with hp2xx at its true size and prints the size of what it drew, in
# inches: "width height". argv[1] the .plt, argv[2] a scratch .png.
import subprocess
import sys
from PIL import Image, ImageOps

DPI = 100
subprocess.run(["hp2xx", "-q", "-t", "-m", "png", "-d", str(DPI), "-f", sys.argv[2], sys.argv[1]],
               check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
box = ImageOps.invert(Image.open(sys.argv[2]).convert("L")).getbbox()
if box is None:
    sys.exit("nothing was drawn")
print("%.3f %.3f" % ((box[2] - box[0]) / DPI, (box[3] - box[1]) / DPI))
