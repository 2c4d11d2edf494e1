#!/usr/bin/env python3
"""Checks what one demo run left (and puts its captures side by side in
contact_sheet.png): the captured frames are real pictures, with what the
scripts said must show at spots of them (NAME.json beside NAME.png), and
audio.wav holds the mix of the whole run: the first piece of music, the
fade's silence, then the second piece, the button-click effects at the
clip's own level, and the battle's hit.

    check_run.py RUN_DIR
"""
import json
import math
import struct
import sys
import wave
import zlib
from pathlib import Path

FIRST_HZ, SECOND_HZ, CLICK_HZ = 440, 660, 880
# The battle's hit (HotRes/audio/sfx/hit.wav), played where the knight
# stands, so heard below the clip's own level.
HIT_HZ, HIT_LEVEL = 1250, 0.05
WINDOW_S = 0.02
SOURCE_DIR = Path(__file__).resolve().parent
FIRST_CLIP = SOURCE_DIR / "HotRes/audio/music/calm.wav"
CLICK_CLIP = SOURCE_DIR / "HotRes/audio/sfx/click.wav"
# Tone levels are measured over a whole number of cycles of the music's
# 220 Hz spacing, so the steady music adds nothing to the click's level.
TONE_WINDOW_S = 10 / 220


def report(ok, name, detail):
    print(f"demo: [{'ok' if ok else 'FAILED'}] {name}: {detail}")
    return ok


def unfilter_rows(raw, width, height, bpp):
    """The pixel rows of an 8-bit PNG image (filters undone)."""
    stride = width * bpp
    lows, highs = int("7f" * stride, 16), int("80" * stride, 16)
    prev = bytes(stride)
    rows = []
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)]
        if kind == 0:
            row = line
        elif kind == 2:
            # Bytewise addition without carries, on whole rows at once.
            a, b = int.from_bytes(line, "big"), int.from_bytes(prev, "big")
            row = (((a & lows) + (b & lows)) ^ ((a ^ b) & highs)).to_bytes(stride, "big")
        else:
            out = bytearray(line)
            for i in range(stride):
                left = out[i - bpp] if i >= bpp else 0
                up = prev[i]
                if kind == 1:
                    predictor = left
                elif kind == 3:
                    predictor = (left + up) // 2
                else:
                    upper_left = prev[i - bpp] if i >= bpp else 0
                    guess = left + up - upper_left
                    da, db, dc = abs(guess - left), abs(guess - up), abs(guess - upper_left)
                    predictor = left if da <= db and da <= dc else up if db <= dc else upper_left
                out[i] = (out[i] + predictor) & 0xFF
            row = bytes(out)
        rows.append(row)
        prev = row
    return rows


def read_png(path):
    """Width, height and pixel rows of an 8-bit RGBA PNG."""
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    pos, idat, header = 8, b"", None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if not header or header[2:5] != (8, 6, 0) or header[6] != 0:
        raise ValueError(f"{path}: 8-bit RGBA without interlacing expected")
    width, height = header[0], header[1]
    return width, height, unfilter_rows(zlib.decompress(idat), width, height, 4)


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + row for row in rows)
    path.write_bytes(b"\x89PNG\r\n\x1a\n"
                     + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
                     + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def write_contact_sheet(path, pictures, scale=2, columns=3):
    """Every picture shrunk by scale, in rows of columns."""
    width, height = pictures[0][0] // scale, pictures[0][1] // scale
    sheet_rows = [bytearray(width * 4 * min(columns, len(pictures)))
                  for _ in range(height * ((len(pictures) + columns - 1) // columns))]
    for n, (_, _, rows) in enumerate(pictures):
        left, top = (n % columns) * width * 4, (n // columns) * height
        for y in range(height):
            source = rows[y * scale]
            shrunk = b"".join(source[x * scale * 4:x * scale * 4 + 4] for x in range(width))
            sheet_rows[top + y][left:left + len(shrunk)] = shrunk
    write_png(path, len(sheet_rows[0]) // 4, len(sheet_rows), [bytes(r) for r in sheet_rows])


# What must be seen at known spots of the captures the scripts chose:
# (capture, what, box x0, y0, x1, y1 in a 480x270 picture, test of a pixel
# [, "all"]): some pixel of the box passes the test, or every one.
SPOTS = [
    *[(f"boot{n}_loading", what, box, test) for n in (1, 2) for what, box, test in [
        ("the loading bar's fill is blue at its left", (70, 224, 200, 232),
         lambda r, g, b: b > 200 and r < 120),
        ("the loading bar is still empty at its right", (330, 224, 410, 232),
         lambda r, g, b: b < 120),
    ]],
    ("boot2_game", "the battle button is red", (90, 230, 165, 250),
     lambda r, g, b: r > 150 and g < 90 and b < 80),
    ("boot2_game", "the crest is yellow around its magenta gem", (32, 62, 46, 76),
     lambda r, g, b: r > 200 and g > 170 and b < 90),
    ("boot2_game", "the crest's gem is magenta", (52, 82, 68, 98),
     lambda r, g, b: r > 170 and g < 80 and b > 120),
    ("boot2_game", "the title's colour codes make \"day 3\" light blue", (280, 12, 330, 30),
     lambda r, g, b: b > 200 and g > 170 and r < 140),
    ("boot2_game", "the list's entries show inside its clip", (250, 120, 300, 200),
     lambda r, g, b: 40 < r < 70 and 65 < g < 95 and 100 < b < 130),
    ("boot2_game", "nothing of the list shows below its clip", (250, 205, 420, 220),
     lambda r, g, b: r < 40 and g < 50 and b < 65, "all"),
    ("boot2_window", "the alert's OK button is green", (200, 196, 280, 214),
     lambda r, g, b: g > 120 and g > r + 40 and g > b + 40),
    ("boot2_window", "the title's colour code makes \"Winter\" yellow", (195, 50, 245, 68),
     lambda r, g, b: r > 200 and g > 150 and b < 90),
    ("boot2_window", "the alert's panel is drawn over the clear colour", (90, 100, 390, 180),
     lambda r, g, b: 25 < r < 60 and 30 < g < 70 and 35 < b < 80),
]


def check_spots(run_dir, pictures):
    """Each spot's box passes its test."""
    ok = True
    for name, what, (x0, y0, x1, y1), test, *mode in SPOTS:
        if name not in pictures:
            ok = report(False, f"capture {name}", f"missing in {run_dir}") and ok
            continue
        width, height, rows = pictures[name]
        sx, sy = width / 480, height / 270
        tested = [test(*rows[y][x * 4:x * 4 + 3]) for y in range(int(y0 * sy), int(y1 * sy), 2)
                  for x in range(int(x0 * sx), int(x1 * sx), 2)]
        hits = sum(tested)
        passed = hits == len(tested) if mode == ["all"] else hits > 0
        ok = report(passed, f"capture {name}", f"{what} ({hits} of {len(tested)} pixels)") and ok
    return ok


def check_script_spots(run_dir, pictures):
    """The spots each capture's script wrote beside it: boxes in pixels from
    the top left with a colour range that all, some or none of the box's
    pixels fall in."""
    ok = True
    for name, (width, height, rows) in pictures.items():
        path = run_dir / f"{name}.json"
        if not path.exists():
            continue
        try:
            spots = json.loads(path.read_text())["spots"]
            if not isinstance(spots, list):
                raise TypeError("a list of spots expected")
        except (ValueError, KeyError, TypeError) as e:
            ok = report(False, f"capture {name}", f"{path.name} is not readable: {e}") and ok
            continue
        for spot in spots:
            try:
                x0, y0, x1, y1 = (int(v) for v in spot["box"])
                low, high, mode = list(spot["min"]), list(spot["max"]), spot.get("mode", "all")
                if len(low) != 3 or len(high) != 3 or mode not in ("all", "some", "none"):
                    raise ValueError("a colour range of three channels and a mode expected")
            except (ValueError, KeyError, TypeError) as e:
                ok = report(False, f"capture {name}", f"a spot of {path.name} is not readable: "
                            f"{e}") and ok
                continue
            x0, y0, x1, y1 = max(0, x0), max(0, y0), min(width, x1), min(height, y1)
            pixels = [rows[y][x * 4:x * 4 + 3] for y in range(y0, y1) for x in range(x0, x1)]
            hits = sum(all(lo <= c <= hi for c, lo, hi in zip(p, low, high)) for p in pixels)
            passed = bool(pixels) and {"all": hits == len(pixels), "some": hits > 0,
                                       "none": hits == 0}[mode]
            ok = report(passed, f"capture {name}",
                        f"{spot['what']} ({hits} of {len(pixels)} pixels in range, "
                        f"{mode} expected, box {x0},{y0}-{x1},{y1})") and ok
    return ok


def check_frames(run_dir):
    # In the order the scripts took them.
    frames = sorted((f for f in run_dir.glob("*.png") if f.name != "contact_sheet.png"),
                    key=lambda f: f.stat().st_mtime_ns)
    if not frames:
        return report(False, "captures", f"no frames in {run_dir}")
    pictures = [read_png(f) for f in frames]
    write_contact_sheet(run_dir / "contact_sheet.png", pictures)
    by_name = {f.stem: p for f, p in zip(frames, pictures)}
    spots_ok = check_spots(run_dir, by_name)
    spots_ok = check_script_spots(run_dir, by_name) and spots_ok
    # A cleared or black screen has one colour.
    width, height, rows = pictures[-1]
    colours = len({row[x * 4:x * 4 + 4] for row in rows[::8] for x in range(0, width, 8)})
    return spots_ok & report(colours >= 4, "captures",
                  f"{len(frames)} frames of {width}x{height} ({', '.join(f.stem for f in frames)}), "
                  f"the last with {colours} colours; "
                  "contact_sheet.png of them all")


def read_mono(path):
    """Sample rate and the samples (-1..1) of a 16-bit WAV, channels averaged."""
    with wave.open(str(path)) as w:
        channels, rate, width = w.getnchannels(), w.getframerate(), w.getsampwidth()
        if width != 2:
            raise ValueError(f"{width * 8}-bit samples, 16 expected")
        samples = struct.unpack(f"<{w.getnframes() * channels}h", w.readframes(w.getnframes()))
    return rate, [sum(samples[i:i + channels]) / channels / 32768
                  for i in range(0, len(samples), channels)]


def windows(rate, mono):
    """Loudness and pitch (from zero crossings) of each 20 ms window."""
    size = int(rate * WINDOW_S)
    for start in range(0, len(mono) - size, size):
        chunk = mono[start:start + size]
        rms = math.sqrt(sum(s * s for s in chunk) / size)
        crossings = sum(1 for a, b in zip(chunk, chunk[1:]) if (a < 0) != (b < 0))
        yield start / rate, rms, crossings / 2 / WINDOW_S


def tone_levels(rate, mono, hz, hop_s=0.001):
    """(time, amplitude) of the hz component over windows of TONE_WINDOW_S
    every hop_s: one bin of a sliding Fourier transform."""
    step = 2 * math.pi * hz / rate
    re, im = [0.0], [0.0]
    for i, s in enumerate(mono):
        re.append(re[-1] + s * math.cos(step * i))
        im.append(im[-1] - s * math.sin(step * i))
    size, hop = int(rate * TONE_WINDOW_S), max(1, int(rate * hop_s))
    return [(start / rate,
             2 * math.hypot(re[start + size] - re[start], im[start + size] - im[start]) / size)
            for start in range(0, len(mono) - size, hop)]


def peak_level(path, hz):
    rate, mono = read_mono(path)
    return max((level for _, level in tone_levels(rate, mono, hz)), default=0.0)


def check_clicks(rate, mono):
    """The click effects: each a peak of the click's tone at the level the mix
    gives the clip. The mixer's gain is measured on the first piece, which
    plays at full volume as the clicks do."""
    gain = max((level for _, level in tone_levels(rate, mono, FIRST_HZ, 0.01)),
               default=0.0) / peak_level(FIRST_CLIP, FIRST_HZ)
    expected = gain * peak_level(CLICK_CLIP, CLICK_HZ)
    if expected <= 0:
        return report(False, "audio.wav", "no music to measure the mix's gain on, so no clicks")
    levels = tone_levels(rate, mono, CLICK_HZ)
    clicks = []
    for i in range(1, len(levels) - 1):
        t, level = levels[i]
        if (level > expected / 2 and levels[i - 1][1] < level >= levels[i + 1][1]
                and (not clicks or t - clicks[-1][0] > 0.15)):
            clicks.append((t, level))
    at_level = [(t, level) for t, level in clicks if abs(level / expected - 1) < 0.15]
    return report(len(at_level) >= 2, "audio.wav",
                  f"{len(clicks)} button-click effects heard"
                  + "".join(f", at {t:.2f} s at {level / expected:.0%}" for t, level in clicks)
                  + f" of the clip's level in the mix (the mix's gain {gain:.2f}, measured on the "
                  "first piece); two at least within 15% expected")


def check_audio(run_dir):
    path = run_dir / "audio.wav"
    if not path.exists():
        return report(False, "audio.wav", f"{path} is missing")
    rate, mono = read_mono(path)
    stage, marks = 0, []
    silence_start = None
    for t, rms, hz in windows(rate, mono):
        if stage == 0 and rms > 0.02 and abs(hz - FIRST_HZ) < 40:
            stage, marks = 1, [f"{FIRST_HZ} Hz at {t:.2f} s"]
        elif stage == 1:
            if rms < 0.002:
                silence_start = t if silence_start is None else silence_start
                if t - silence_start >= 0.3:
                    stage = 2
                    marks.append(f"silence at {silence_start:.2f} s")
            else:
                silence_start = None
        elif stage == 2 and rms > 0.005 and abs(hz - SECOND_HZ) < 40:
            stage = 3
            marks.append(f"{SECOND_HZ} Hz fading in at {t:.2f} s")
            break
    music_ok = report(stage == 3, "audio.wav", ", ".join(marks) or "the first piece is not heard")
    return check_clicks(rate, mono) & check_hit(rate, mono) and music_ok


def check_hit(rate, mono):
    t, level = max(tone_levels(rate, mono, HIT_HZ, 0.01), key=lambda entry: entry[1],
                   default=(0.0, 0.0))
    return report(level > HIT_LEVEL, "audio.wav",
                  f"the battle's hit ({HIT_HZ} Hz) peaks at {level:.3f} at {t:.2f} s "
                  f"(above {HIT_LEVEL} expected)")


def main():
    run_dir = Path(sys.argv[1])
    ok = check_frames(run_dir)
    ok = check_audio(run_dir) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
