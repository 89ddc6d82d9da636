#!/usr/bin/env python3
"""Writes the deliberately broken quiz files that velmo-check's tests read.

Run from the top of the tree: python3 tools/make_check_fixtures.py
"""
import os

OUT = os.path.join("tests", "data", "check")


def write(name, text, encoding="cp1252"):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(text.encode(encoding) if isinstance(text, str) else text)


def record(question="Domanda?", answers=("Uno", "Due", "Tre", "Quattro", "Cinque"),
           present="YYYYY", judged="Y", mode="Y", picture_timed="N", answer_timed="N",
           picture_seconds=0, answer_seconds=0, picture="", sound="", correct="1"):
    fields = (present + judged + "YYYYY" + "000" + mode + "N" + picture_timed + answer_timed
              + str(picture_seconds).rjust(4) + str(answer_seconds).rjust(4) + " " * 24
              + picture.ljust(40) + sound.ljust(40)
              + "".join(a.ljust(48) for a in answers) + question.ljust(120) + " " * 30)
    assert len(fields) == 520
    return fields + correct


def records(*pairs):
    return "".join('%s,"%s"\r\n' % (n, t) for n, t in pairs)


def main():
    os.makedirs(OUT, exist_ok=True)
    block = "Quanto fa 2+2?\r\n\r\nTre\r\nQuattro\r\n#2\r\n"
    write("clean_line.vlm", block + "Il cielo è blu?\r\n\r\nSì\r\nNo\r\nForse\r\n#1\r\n")
    write("no_marker.vlm", "Domanda senza segno\r\n\r\nA\r\nB\r\nC\r\nD\r\nE\r\nF\r\nG\r\n" + block)
    write("marker_letter.vlm", block + "Seconda\r\n\r\nA\r\nB\r\n#x\r\n")
    write("marker_beyond.vlm", block + "Seconda\r\n\r\nA\r\nB\r\n#4\r\n")
    write("unquoted_comma.vlm", "Roma, Milano o Napoli?\r\n\r\nRoma\r\nMilano\r\n#1\r\n")
    write("ends_inside.vlm", block + "Domanda tronca\r\n\r\nA\r\n")
    write("trailing_blank.vlm", block + "\r\n")
    write("missing_picture.vlm", "Che animale è?\r\n#Immagini\\Nessuno.BMP\r\nCane\r\nGatto\r\n#1\r\n")
    write("bad_picture.vlm", "Che animale è?\r\n#non_immagine.bmp\r\nCane\r\nGatto\r\n#1\r\n")
    write("non_immagine.bmp", "questo non è un disegno\r\n")
    write("open_quote.vlm", block + '"Domanda senza fine\r\n\r\nA\r\nB\r\n#1\r\n')
    write("open_quote_record.vlm", '1,"%s"\r\n2,"%s\r\n3,"%s"\r\n' % (record(), record(), record()))
    write("odd_text.vlm", b"Domanda\x81\r\n\r\nA\r\nB\r\n#1\r\n")

    write("clean_record.vlm", records((1, record()), (2, record(mode="A", correct="2"))))
    write("short_record.vlm", records((1, record()[:300]), (2, record())))
    write("number_range.vlm", records((1, record()), (40000, record())))
    write("one_item.vlm", "1\r\n" + records((2, record())))
    write("three_items.vlm", '1,"%s",x\r\n' % record())
    write("duplicate.vlm", records((1, record()), (2, record(question="Prima")),
                                   (2, record(question="Seconda"))))
    write("gap.vlm", records((1, record()), (2, record()), (4, record())))
    write("correct_outside.vlm", records((1, record(present="YYYNN", correct="5"))))
    write("bad_mode.vlm", records((1, record(mode="B"))))
    write("timed_no_picture.vlm", records((1, record(picture_timed="Y", picture_seconds=5))))
    write("missing_sound.vlm", records((1, record(sound="Suoni\\Nessuno.WAV"))))


if __name__ == "__main__":
    main()
