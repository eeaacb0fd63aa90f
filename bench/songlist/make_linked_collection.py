#!/usr/bin/env python3
"""Builds a large song collection cheaply: the folder shape of
make_collection.py (artists, six albums of twelve songs each), every song a
hard link of one of a few real files built by make_collection.py (ID3v1
tagged MP3s and VQFs, in the same mix). A million songs take a million
folder entries but only the few files' blocks.

    make_linked_collection.py OUT --songs N [--sources DIR]
"""

import argparse
import os
import subprocess
import sys

TRACKS_PER_ALBUM = 12
ALBUMS_PER_ARTIST = 6
WORDS = ["Night", "River", "Glass", "Silver", "Rain", "Dream", "Echo", "Stone", "Fire", "Blue",
         "Morning", "Ocean", "Shadow", "Light", "Storm", "Garden"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("--songs", type=int, default=1000000)
    parser.add_argument("--sources", help="folder for the few real files (default: OUT.sources)")
    args = parser.parse_args()

    sources = args.sources or args.out + ".sources"
    here = os.path.dirname(os.path.abspath(__file__))
    # 110 MP3 and 10 VQF files, as the walk benchmark's collection mixes them.
    subprocess.run([sys.executable, os.path.join(here, "make_collection.py"), sources,
                    "--mp3", "110", "--vqf", "10"], check=True)
    real = sorted(os.path.join(root, name) for root, _, names in os.walk(sources) for name in names)

    for index in range(args.songs):
        album_index = index // TRACKS_PER_ALBUM
        artist_index = album_index // ALBUMS_PER_ARTIST
        artist = "Artist %06d %s" % (artist_index, WORDS[artist_index % len(WORDS)])
        folder = os.path.join(args.out, artist[7:10], artist, "Album %02d" % (album_index % ALBUMS_PER_ARTIST))
        if index % TRACKS_PER_ALBUM == 0:
            os.makedirs(folder, exist_ok=True)
        source = real[index % len(real)]
        title = "%s %d" % (WORDS[index % len(WORDS)], index)
        os.link(source, os.path.join(folder, "%02d %s%s" % (index % TRACKS_PER_ALBUM + 1, title,
                                                           os.path.splitext(source)[1])))


if __name__ == "__main__":
    main()
