#!/usr/bin/env python3
# Writes the seed corpus of the fuzz targets into fuzz/corpus/: small TGA files of every kind the
# loader meets, script texts (the program's own among them), raw bytes for the interpreter, and
# pictures and sheet JSON for stage-frames' readers.
import os
import random
import shutil
import struct
import zlib

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)


def out(target, name, data):
    d = os.path.join(here, 'corpus', target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), 'wb') as f:
        f.write(data)


def tga(width, height, depth, image_type=2, id_len=0, cmap=(0, 0, 0, 0), origin=(0, 0),
        descriptor=0, pixels=None, extra=b''):
    cmap_type, first, length, entry = cmap
    head = struct.pack('<BBBHHBHHHHBB', id_len, cmap_type, image_type, first, length, entry,
                       origin[0], origin[1], width, height, depth, descriptor)
    if pixels is None:
        n = width * height * max(depth // 8, 1)
        pixels = bytes((i * 37 + 11) & 0xFF for i in range(n))
    return head + b'I' * id_len + pixels + extra


def tga_seeds():
    out('tga', 'rgb_3x2', tga(3, 2, 24))
    out('tga', 'rgb_5x5_topleft', tga(5, 5, 24, descriptor=0x20))
    out('tga', 'rgba_2x2', tga(2, 2, 32, descriptor=8))
    out('tga', 'rgba_17x3', tga(17, 3, 32))
    out('tga', 'rgba_1x1_footer', tga(1, 1, 32, extra=b'\0' * 8 + b'TRUEVISION-XFILE.\0'))
    out('tga', 'rle_2x2', tga(2, 2, 24, image_type=10, pixels=b'\x83\x10\x20\x30'))
    out('tga', 'colour_mapped', tga(2, 2, 8, image_type=1, cmap=(1, 0, 2, 24),
                                    pixels=b'\0\0\0\xff\xff\xff' + b'\0\1\1\0'))
    out('tga', 'grey_2x2', tga(2, 2, 8, image_type=3))
    out('tga', 'depth16', tga(2, 2, 16))
    out('tga', 'depth8', tga(2, 2, 8))
    out('tga', 'image_id', tga(1, 1, 24, id_len=3))
    out('tga', 'origin', tga(1, 1, 24, origin=(1, 0)))
    out('tga', 'zero_width', tga(0, 4, 24, pixels=b''))
    out('tga', 'huge_header', tga(65535, 65535, 32, pixels=b'\1' * 12))
    out('tga', 'truncated', tga(4, 4, 24)[:-1])
    out('tga', 'header_only', tga(4, 4, 24)[:17])


def script_seeds():
    for name in ('scr_idle.txt', 'scr_walk.txt', 'scr_turn.txt'):
        path = os.path.join(root, 'assets', 'Scripts', name)
        if os.path.exists(path):
            shutil.copy(path, os.path.join(here, 'corpus', 'script', name))
    out('script', 's_def', b'102,1\n101,30\n102,2\n101,30\n103,0\n104,0\n')
    out('script', 's_def_crlf', b'102,1\r\n101,30\r\n102,2\r\n101,30\r\n103,0\r\n104,0')
    out('script', 'examples', b'101,30\n101,-30\n-5,1-2\n5-,3\n--7,-7-\n7,3-\n,9\n104,\n'
        b'102,1 frame one\n101, 30\n101,30,7\n+7,30\n 7,30\n\n')
    out('script', 'long_line', b'0' * 120 + b'101,5678\n' + b'1' * 300 + b',2\n102,3')
    out('script', 'past_32_bits', b'99999999999,4294967297\n-2147483649,-99999999999\n')
    out('script', 'lines_129', b''.join(b'%d,%d\n' % (100 + i % 64, i) for i in range(129)))
    out('script', 'binary', bytes(random.Random(7).randrange(256) for _ in range(300)))


def interpreter_seeds():
    rng = random.Random(11)
    for n in (16, 64, 256, 1024, 4096):
        out('interpreter', 'random_%d' % n, bytes(rng.randrange(256) for _ in range(n)))


def check_seeds():
    # A folder as one input: idle, walk and turn scripts and the first two frames, joined by
    # the separator the check target splits at.
    sep = b'\xff\x00\xff'
    assets = os.path.join(root, 'assets')
    def read(*parts):
        with open(os.path.join(assets, *parts), 'rb') as f:
            return f.read()
    scripts = [read('Scripts', n) for n in ('scr_idle.txt', 'scr_walk.txt', 'scr_turn.txt')]
    small = tga(4, 4, 32, descriptor=8)
    out('check', 'shipped', sep.join(scripts + [small, tga(4, 4, 24)]))
    out('check', 'broken', sep.join([b'105,0\n102, 5\n1O2,3\n# x\n\n101,0\n115,-1\n',
                                      b'103,9\n104,1\n', b'204,1\n215,-3\n',
                                      tga(2, 2, 8, image_type=1, cmap=(1, 0, 2, 24),
                                          pixels=b'\0' * 6 + b'\0\1\1\0'),
                                      tga(4, 4, 32)[:-5]]))
    out('check', 'entry_drift', sep.join([b'203,1\n104,0\n', b'101,-1\n201,1\n115,-1\n', b'']))


def png_chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))


def png(width, height, colour, raw, interlace=0, idat_pieces=1):
    stream = zlib.compress(raw, 9)
    step = max(1, -(-len(stream) // idat_pieces))
    idats = b''.join(png_chunk(b'IDAT', stream[i:i + step]) for i in range(0, len(stream), step))
    ihdr = struct.pack('>IIBBBBB', width, height, 8, colour, 0, 0, interlace)
    return b'\x89PNG\r\n\x1a\n' + png_chunk(b'IHDR', ihdr) + idats + png_chunk(b'IEND', b'')


def png_seeds():
    # The shipped test image, small images of each colour type, streams longer and shorter than
    # declared (a small bomb), and the image data split over chunks.
    shutil.copy(os.path.join(root, 'assets', 'PNG9', 'hk01_01.png'),
                os.path.join(here, 'corpus', 'png', 'shipped'))
    for colour, samples in ((0, 1), (2, 3), (4, 2), (6, 4)):
        out('png', 'colour_%d' % colour, png(3, 2, colour, bytes(2 * (1 + 3 * samples))))
    palette = png_chunk(b'PLTE', bytes(range(12)))
    p = png(2, 2, 3, bytes(2 * 3))
    out('png', 'palette', p[:33] + palette + p[33:])
    out('png', 'longer', png(2, 2, 2, bytes(4000)))
    out('png', 'shorter', png(2, 2, 2, bytes(13)))
    out('png', 'pieces', png(8, 8, 6, bytes(0 if i % 33 == 0 else (i * 7) & 0xFF for i in range(8 * 33)), idat_pieces=5))


def png_of_depth(width, height, colour_type, depth, rows, extra_chunks=()):
    ihdr = struct.pack('>IIBBBBB', width, height, depth, colour_type, 0, 0, 0)
    raw = b''.join(b'\0' + r for r in rows)
    body = png_chunk(b'IHDR', ihdr) + b''.join(png_chunk(k, d) for k, d in extra_chunks)
    return b'\x89PNG\r\n\x1a\n' + body + png_chunk(b'IDAT', zlib.compress(raw)) + png_chunk(b'IEND', b'')


def frames_seeds():
    out('frames', 'png_rgba_2x2', png_of_depth(2, 2, 6, 8, [b'\xff\0\0\xff\0\xff\0\x80'] * 2))
    out('frames', 'png_grey16_2x1', png_of_depth(2, 1, 0, 16, [b'\x12\x34\xab\xcd']))
    out('frames', 'png_palette_trns', png_of_depth(3, 1, 3, 2, [b'\x1b'],
                                                   [(b'PLTE', b'\xff\0\0\0\xff\0\0\0\xff'), (b'tRNS', b'\0')]))
    out('frames', 'png_cut', png_of_depth(2, 2, 2, 8, [b'\1\2\3\4\5\6'] * 2)[:-20])
    out('frames', 'tga_rle_grey', tga(3, 2, 8, image_type=11, pixels=b'\x82\x40\x02\x01\x02\x03'))
    out('frames', 'tga_rle_cut', tga(4, 4, 24, image_type=10, pixels=b'\x83\x10\x20\x30\x05'))
    out('frames', 'tga_16bit_topleft', tga(2, 2, 16, descriptor=0x20))
    bmp_pixels = b'\x10\x20\x30\0' * 4
    out('frames', 'bmp_2x2', b'BM' + struct.pack('<IHHI', 54 + len(bmp_pixels), 0, 0, 54) +
        struct.pack('<IiiHHIIiiII', 40, 2, 2, 1, 32, 0, len(bmp_pixels), 0, 0, 0, 0) + bmp_pixels)
    out('frames', 'jpeg_start', b'\xff\xd8\xff\xe0\0\x10JFIF\0\1\1\0\0\1\0\1\0\0\xff\xd9')
    out('frames', 'json_hash', b'{"frames": {"hk01_02": {"frame": {"x": 128, "y": 0, "w": 128, "h": 128}}, '
        b'"x": {"frame": {"x": 0, "y": 0, "w": 64, "h": 64}, "trimmed": true, '
        b'"spriteSourceSize": {"x": 4, "y": 4, "w": 64, "h": 64}, "sourceSize": {"w": 80, "h": 80}}}, '
        b'"meta": {"frameTags": [{"name": "walk", "from": 1, "to": 1}]}}')
    out('frames', 'json_array', b'{"frames": [{"filename": "a/hk03_01.png", "frame": {"x": 0, "y": 0, '
        b'"w": 256, "h": 128}, "rotated": true}, {"filename": "s 1", "frame": {"x": -1, "y": 0, "w": 1, "h": 1}}],'
        b' "meta": {"frameTags": [{"name": "turn", "from": 0, "to": 5}]}}')


if __name__ == '__main__':
    os.makedirs(os.path.join(here, 'corpus', 'script'), exist_ok=True)
    tga_seeds()
    script_seeds()
    interpreter_seeds()
    check_seeds()
    os.makedirs(os.path.join(here, 'corpus', 'png'), exist_ok=True)
    png_seeds()
    frames_seeds()
