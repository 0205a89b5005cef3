#!/usr/bin/env python3
# Decodes two pictures (a GIF or a PNG each) with Pillow and compares them as they play: prints
# one JSON line with each one's pictures and delays (hundredths of a second), the largest
# difference of any channel between what they show at each 1/100 s from A's start (B from
# START hundredths on), and whether the two files' bytes are equal. B may be a folder of
# stage-record --png frames instead: it plays as that run's GIF would, ticks 1, 4, 7, ... 5/100 s each.
# Usage: pictures.py A B [START]
import json
import os
import sys

from PIL import Image, ImageChops, ImageSequence


def frames(path):
    """Each picture as shown (in RGB, every earlier one under it) with its delay."""
    if os.path.isdir(path):
        ticks = sorted(int(n[5:10]) for n in os.listdir(path) if n.startswith('tick_') and n.endswith('.png'))
        shown = []
        for tick in ticks:
            if (tick - 1) % 3 == 0:
                with Image.open(os.path.join(path, 'tick_%05d.png' % tick)) as image:
                    shown.append((image.convert('RGB'), 5, image.size))
        return shown
    with Image.open(path) as image:
        out = []
        for frame in ImageSequence.Iterator(image):
            out.append((frame.convert('RGB'), frame.info.get('duration', 0) // 10, frame.size))
        return out


def changes(shown):
    """The moments (hundredths of a second in) at which each picture starts, and the end."""
    times = [0]
    for _, delay, _ in shown:
        times.append(times[-1] + delay)
    return times


def at(shown, time):
    """The picture shown `time` hundredths of a second in (the last one after the end)."""
    for picture, delay, _ in shown:
        if time < delay:
            return picture
        time -= delay
    return shown[-1][0]


def main():
    a_path, b_path = sys.argv[1], sys.argv[2]
    start = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    a, b = frames(a_path), frames(b_path)
    worst = 0
    if a[0][2] != b[0][2]:
        worst = 255
    else:
        # Every moment either changes, in A's time, while A plays.
        end = changes(a)[-1]
        times = sorted({t for t in changes(a)[:-1]} | {t - start for t in changes(b) if 0 <= t - start < end})
        for time in times:
            extrema = ImageChops.difference(at(a, time), at(b, start + time)).getextrema()
            worst = max([worst] + [high for _, high in extrema])
    same = False
    if not os.path.isdir(b_path):
        with open(a_path, 'rb') as fa, open(b_path, 'rb') as fb:
            same = fa.read() == fb.read()
    print(json.dumps({'a': {'pictures': len(a), 'delays': [d for _, d, _ in a], 'size': list(a[0][2])},
                      'b': {'pictures': len(b), 'delays': [d for _, d, _ in b], 'size': list(b[0][2])},
                      'worst': worst, 'sameBytes': same}))


main()
