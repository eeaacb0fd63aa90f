#!/usr/bin/env python3
"""Builds a song collection for the walk benchmarks: nested folders of MP3
files (a valid MPEG audio frame header, an ID3v1 tag, a few KB each) and VQF
files (a valid header with its text chunks). The same arguments always give
the same bytes.

    make_collection.py OUT --mp3 N --vqf M [--id3v2]

With --id3v2 every MP3 file also starts with an ID3v2.3 tag of UTF-16 texts
(title, artist, album, comment, year, genre, track) and 1 KB of padding;
every second one has a 100 KB cover picture ahead of the text frames.
"""

import argparse
import os
import random
import struct

BIT_RATE_INDEXES = [(0x90, 128), (0xA0, 160), (0xB0, 192), (0xE0, 320)]
VQF_BIT_RATES = [48, 64, 80, 96]
WORDS = ["Night", "River", "Glass", "Silver", "Rain", "Dream", "Echo", "Stone", "Fire", "Blue",
         "Morning", "Ocean", "Shadow", "Light", "Storm", "Garden"]
# A few Windows-1251 texts, as tags of that era hold them.
CYRILLIC = ["\u041d\u043e\u0447\u044c", "\u0420\u0435\u043a\u0430", "\u0421\u0432\u0435\u0442"]
TRACKS_PER_ALBUM = 12
ALBUMS_PER_ARTIST = 6


def field(text, width=30):
    data = text.encode("cp1251")[:width]
    return data + b"\0" * (width - len(data))


def mp3_bytes(rng, artist, album, title):
    # Whole frames of MPEG-1 Layer III at 44.1 kHz, so that frame-walking
    # readers find a stream too, then the tag.
    third, rate = rng.choice(BIT_RATE_INDEXES)
    frame_length = 144 * rate * 1000 // 44100
    frames = max(6, rng.randrange(2048, 6144) // frame_length)
    frame = bytes([0xFF, 0xFB, third, 0x64]) + bytes(frame_length - 4)
    tag = (b"TAG" + field(title) + field(artist) + field(album) + b"2001" +
           field("bench") + bytes([rng.randrange(0, 80)]))
    return frame * frames + tag


def id3v2_frame(ident, body):
    return ident + struct.pack(">IH", len(body), 0) + body


def utf16(text):
    return b"\x01" + b"\xff\xfe" + text.encode("utf-16-le")


def synchsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def id3v2_tag(index, artist, album, title, track):
    frames = b""
    if index % 2 == 0:
        frames += id3v2_frame(b"APIC", b"\0image/jpeg\0\x03\0" + b"\xff\xd8" + bytes(100000))
    frames += (id3v2_frame(b"TIT2", utf16(title)) + id3v2_frame(b"TPE1", utf16(artist)) +
               id3v2_frame(b"TALB", utf16(album)) +
               id3v2_frame(b"COMM", b"\x01eng" + b"\xff\xfe\0\0" + b"\xff\xfe" + "bench".encode("utf-16-le")) +
               id3v2_frame(b"TYER", utf16("2001")) + id3v2_frame(b"TCON", utf16("(17)")) +
               id3v2_frame(b"TRCK", utf16("%d/12" % track)))
    body = frames + bytes(1024)
    return b"ID3\x03\x00\x00" + synchsafe(len(body)) + body


def chunk(ident, text):
    data = text.encode("cp1251")
    return ident + struct.pack(">I", len(data)) + data


def vqf_bytes(rng, artist, album, title):
    chunks = (chunk(b"NAME", title) + chunk(b"COMT", "bench") + chunk(b"(c) ", "(c) 2001") +
              chunk(b"AUTH", artist) + chunk(b"ALBM", album))
    comm = (b"COMM" + struct.pack(">IIIII", 12, 1, rng.choice(VQF_BIT_RATES), 44, 0))
    header = b"TWIN97012000" + struct.pack(">I", 36 + len(chunks)) + comm + chunks
    size = rng.randrange(3072, 8192)
    rest = b"DSIZ" + struct.pack(">I", size) + bytes(size - len(header) - 8) if size > len(header) + 8 else b""
    return header + rest


def name_of(rng, index):
    words = [rng.choice(WORDS) for _ in range(rng.randrange(1, 4))]
    if index % 17 == 0:
        words.append(rng.choice(CYRILLIC))
    return " ".join(words)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("--mp3", type=int, default=20000)
    parser.add_argument("--vqf", type=int, default=2000)
    parser.add_argument("--id3v2", action="store_true")
    args = parser.parse_args()

    rng = random.Random(20011)
    kinds = ["mp3"] * args.mp3 + ["vqf"] * args.vqf
    rng.shuffle(kinds)
    for index, kind in enumerate(kinds):
        album_index = index // TRACKS_PER_ALBUM
        artist_index = album_index // ALBUMS_PER_ARTIST
        artist = "Artist %04d %s" % (artist_index, WORDS[artist_index % len(WORDS)])
        album = "Album %02d" % (album_index % ALBUMS_PER_ARTIST)
        folder = os.path.join(args.out, artist[:1], artist, album)
        if index % TRACKS_PER_ALBUM == 0:
            os.makedirs(folder, exist_ok=True)
        title = name_of(rng, index)
        track = index % TRACKS_PER_ALBUM + 1
        path = os.path.join(folder, "%02d %s.%s" % (track, title, kind))
        data = (mp3_bytes if kind == "mp3" else vqf_bytes)(rng, artist, album, title)
        if kind == "mp3" and args.id3v2:
            data = id3v2_tag(index, artist, album, title, track) + data
        with open(path, "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
