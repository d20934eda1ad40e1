"""Screenshots as brightness grids, read straight from the PNG (8-bit RGB or RGBA, as Chromium writes
them), and the few measures the browser tests make on them. Regions are fractions of the picture:
(x, y, w, h) from the top-left."""
import struct
import zlib


class Picture:
    def __init__(self, png):
        if png[:8] != b"\x89PNG\r\n\x1a\n":
            raise ValueError("not a PNG")
        pos, idat, head = 8, [], None
        while pos < len(png):
            n, kind = struct.unpack(">I4s", png[pos:pos + 8])
            body = png[pos + 8:pos + 8 + n]
            pos += 12 + n
            if kind == b"IHDR":
                head = struct.unpack(">IIBBBBB", body)
            elif kind == b"IDAT":
                idat.append(body)
            elif kind == b"IEND":
                break
        w, h, depth, color, _, _, interlace = head
        if depth != 8 or color not in (2, 6) or interlace:
            raise ValueError(f"a PNG this reader does not take (depth {depth}, colour type {color})")
        bpp = 3 if color == 2 else 4
        raw = zlib.decompress(b"".join(idat))
        stride = w * bpp
        prev = bytearray(stride)
        self.w, self.h = w, h
        self.luma = []  # rows of 0-255 brightness
        self.rgb = []  # rows of R G B bytes
        for y in range(h):
            f = raw[y * (stride + 1)]
            row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
            if f == 1:
                for i in range(bpp, stride):
                    row[i] = (row[i] + row[i - bpp]) & 255
            elif f == 2:
                row = bytearray((a + b) & 255 for a, b in zip(row, prev))
            elif f == 3:
                for i in range(stride):
                    left = row[i - bpp] if i >= bpp else 0
                    row[i] = (row[i] + ((left + prev[i]) >> 1)) & 255
            elif f == 4:
                for i in range(stride):
                    a = row[i - bpp] if i >= bpp else 0
                    b = prev[i]
                    c = prev[i - bpp] if i >= bpp else 0
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            prev = row
            self.luma.append([0.299 * row[i] + 0.587 * row[i + 1] + 0.114 * row[i + 2]
                              for i in range(0, stride, bpp)])
            self.rgb.append(bytes(row) if bpp == 3 else bytes(v for i, v in enumerate(row) if i % 4 != 3))

    def box(self, region):
        x, y, w, h = region
        return (max(0, int(x * self.w)), max(0, int(y * self.h)),
                min(self.w, int((x + w) * self.w + 0.999)), min(self.h, int((y + h) * self.h + 0.999)))

    def values(self, region):
        x0, y0, x1, y1 = self.box(region)
        return [v for row in self.luma[y0:y1] for v in row[x0:x1]]

    def mean(self, region=(0, 0, 1, 1)):
        v = self.values(region)
        return sum(v) / len(v)

    def deviation(self, region):
        v = self.values(region)
        m = sum(v) / len(v)
        return (sum((a - m) ** 2 for a in v) / len(v)) ** 0.5

    def bright_share(self, region, level=170):
        v = self.values(region)
        return sum(1 for a in v if a >= level) / len(v)

    def red_share(self, region):
        """The share of pixels that are clearly red (the menus' marks and the checked boxes)."""
        x0, y0, x1, y1 = self.box(region)
        n = red = 0
        for row in self.rgb[y0:y1]:
            for i in range(x0 * 3, x1 * 3, 3):
                r, g, b = row[i], row[i + 1], row[i + 2]
                n += 1
                red += r > 110 and r > 2 * g and r > 2 * b
        return red / n


def changed_share(a, b, region=(0, 0.2, 1, 0.55), block=8, levels=3):
    """The share of blocks of the region whose mean brightness moved by more than `levels` between two
    pictures of one size. Block means see a dark room move where single pixels mostly see the dither."""
    x0, y0, x1, y1 = a.box(region)
    moved = total = 0
    for y in range(y0, y1 - block + 1, block):
        for x in range(x0, x1 - block + 1, block):
            sa = sum(v for row in a.luma[y:y + block] for v in row[x:x + block])
            sb = sum(v for row in b.luma[y:y + block] for v in row[x:x + block])
            total += 1
            moved += abs(sa - sb) / (block * block) > levels
    return moved / max(total, 1)
