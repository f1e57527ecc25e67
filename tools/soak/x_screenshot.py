"""Screenshots of an X display for the page soak, standard library only: one
GetImage request on the root window over the display's local socket (Xvfb
accepts it without a cookie), written as an RGB PNG."""

import socket
import struct
import sys
import zlib


def _recv(sock, n):
    buf = b""
    while len(buf) < n:
        chunk = sock.recv(min(n - len(buf), 1 << 20))
        if not chunk:
            raise OSError("X server closed the connection")
        buf += chunk
    return buf


def grab(display, x, y, w, h):
    """The pixels of the area as 32-bit BGRX rows (ZPixmap of a 24-bit screen)."""
    num = display.lstrip(":").split(".")[0]
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect("/tmp/.X11-unix/X" + num)
    s.sendall(struct.pack("<cxHHHHxx", b"l", 11, 0, 0, 0))
    head = _recv(s, 8)
    if head[0] != 1:
        raise OSError("X connection refused")
    extra = _recv(s, struct.unpack("<H", head[6:8])[0] * 4)
    vendor_len, = struct.unpack("<H", extra[16:18])
    nformats = extra[21]
    off = 32 + ((vendor_len + 3) & ~3) + 8 * nformats
    root, = struct.unpack("<I", extra[off:off + 4])
    s.sendall(struct.pack("<BBHIhhHHI", 73, 2, 5, root, x, y, w, h, 0xFFFFFFFF))
    rep = _recv(s, 32)
    if rep[0] != 1:
        raise OSError("GetImage failed, error %d" % rep[1])
    data = _recv(s, struct.unpack("<I", rep[4:8])[0] * 4)
    s.close()
    return data


def write_png(path, w, h, bgrx):
    stride = len(bgrx) // h
    raw = bytearray()
    for row in range(h):
        line = bgrx[row * stride: row * stride + w * 4]
        rgb = bytearray(w * 3)
        rgb[0::3] = line[2::4]; rgb[1::3] = line[1::4]; rgb[2::3] = line[0::4]
        raw += b"\x00" + rgb
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(bytes(raw), 6)) + chunk(b"IEND", b""))


def save(display, x, y, w, h, path):
    write_png(path, w, h, grab(display, x, y, w, h))


if __name__ == "__main__":
    if len(sys.argv) != 7:
        sys.exit("usage: x_screenshot.py :DISPLAY X Y WIDTH HEIGHT OUT.png")
    d, x, y, w, h, out = sys.argv[1:7]
    save(d, int(x), int(y), int(w), int(h), out)
