#!/usr/bin/env python3
# The colours of a rectangle of a screenshot, most common first:
#   pixels.py IMAGE X Y W H            "rrggbb:count ..."
#   pixels.py --lit IMAGE X Y W H      the share of pixels brighter than the game's black
import subprocess
import sys
from collections import Counter

lit = sys.argv[1] == '--lit'
args = sys.argv[2:] if lit else sys.argv[1:]
image, x, y, w, h = args[0], *map(int, args[1:5])
ppm = subprocess.run(['convert', image, '-crop', f'{w}x{h}+{x}+{y}', '+repage', 'ppm:-'],
                     capture_output=True, check=True).stdout
data = ppm.split(b'\n', 3)[3]  # P6, size, depth, then the pixels
pixels = [data[i:i + 3] for i in range(0, len(data), 3)]
if lit:
    n = sum(1 for p in pixels if max(p) > 0x20)
    print(f'{n}/{len(pixels)} = {100 * n / len(pixels):.0f} % lit')
else:
    print(' '.join(f'{k.hex()}:{v}' for k, v in Counter(pixels).most_common(8)))
