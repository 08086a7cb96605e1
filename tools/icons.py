"""Scales the icon's picture to each of the icon's sizes, with Pillow's area-averaging filter.

Usage: icons.py PICTURE FOLDER SIZE...

For each SIZE it writes FOLDER/SIZE.png, an opaque RGBA image, and FOLDER/SIZE.argb, the same pixels
as 32-bit ARGB words in little-endian order (bytes blue, green, red, alpha), as the desktop program
hands them to the window system without decoding anything."""

import os
import sys

from PIL import Image


def main(picture, folder, *sizes):
    os.makedirs(folder, exist_ok=True)
    with Image.open(picture) as square:
        square = square.convert("RGBA")
        for size in (int(text) for text in sizes):
            icon = square.resize((size, size), Image.Resampling.BOX)
            icon.save(os.path.join(folder, f"{size}.png"))
            with open(os.path.join(folder, f"{size}.argb"), "wb") as pixels:
                pixels.write(icon.tobytes("raw", "BGRA"))


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
