#!/usr/bin/env python3
"""Writes the deliberately broken quiz files that velmo-check's tests read.

Run from the top of the tree: python3 tools/make_check_fixtures.py
"""
import os
import struct
import zlib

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


def png(name, width, height):
    """A grey picture of the given size, a few hundred bytes however large."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))
    rows = (b"\0" + b"\x80" * width) * height
    write(name, b"\x89PNG\r\n\x1a\n"
          + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
          + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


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
    write("control_char_text.vlm", b"Quanto fa 2+2?\r\n\r\nTre\x1b\r\nQuattro\r\n#2\r\n")

    # Blocks that slipped: a line missing or one too many shifts what follows.
    write("slip_answer_question.vlm", "Domanda?\r\n\r\nUno\r\nChe cosa?\r\n#1\r\n")
    write("slip_no_picture_line.vlm", "Quanto fa 2+2?\r\nTre\r\nQuattro\r\n#2\r\n"
          "Il cielo è blu?\r\n\r\nSì\r\nNo\r\n#1\r\n")
    write("slip_marker_question.vlm", block + "#2\r\nSeconda?\r\n\r\nA\r\nB\r\n#1\r\n")
    write("slip_picture_question.vlm", "#Foto\\cane.jpg\r\nChe animale è?\r\nCane\r\nGatto\r\n#1\r\n")
    write("slip_no_marker.vlm", "Prima?\r\n\r\nA\r\nB\r\nSeconda?\r\n\r\nC\r\nD\r\nE\r\n"
          "#3\r\nTerza?\r\n\r\nF\r\nG\r\n#1\r\n")
    # Texts the window cannot show whole at their normal size.
    write("fit_question.vlm", '"Nel 1861, dopo la spedizione dei Mille guidata da Giuseppe '
          "Garibaldi e le annessioni dei ducati dell'Italia centrale, venne proclamato il Regno "
          "d'Italia: quale città fu scelta come prima capitale del nuovo Stato, prima di Firenze "
          'e di Roma?"\r\n\r\nTorino\r\nFirenze\r\nRoma\r\n#1\r\n')
    write("fit_answer.vlm", "Che cos'è la grandine?\r\n\r\nPioggia\r\n"
          "Una precipitazione atmosferica formata da piccoli chicchi di ghiaccio che cadono "
          "durante i temporali estivi soprattutto in pianura e in collina e che possono rovinare i "
          "raccolti dei campi e le automobili e i tetti delle case\r\n#2\r\n")
    write("fit_long_word.vlm", "Quale parola è lunghissima?\r\n\r\nCasa\r\n"
          "Precipitevolissimevolmente\r\n#2\r\n")
    write("fit_record.vlm", records((1, record(
        question="Osserva con grandissima attenzione la fotografia sullo schermo, poi scegli "
                 "fra le risposte quella che ritieni più giusta",
        answers=("Uno", "PRECIPITAZIONE ATMOSFERICA DI CHICCHI GHIACCIATI", "Tre", "Quattro",
                 "Cinque"), mode="A", correct="2"))))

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

    # The mistakes teachers make most.
    write("no_picture_line.vlm", "Quanto fa 2+2?\r\nTre\r\nQuattro\r\nCinque\r\n#2\r\n")
    write("blank_between.vlm", block + "\r\nIl cielo è blu?\r\n\r\nSì\r\nNo\r\n#1\r\n")
    write("six_answers.vlm", "Quale numero è pari?\r\n\r\nUno\r\nTre\r\nCinque\r\nSette\r\n"
          "Nove\r\nDue\r\n#6\r\n")
    write("quote_inside.vlm", '"Il cane disse: "bau" e scappò"\r\n\r\nSì\r\nNo\r\n#1\r\n')
    write("marker_no_hash.vlm", "Quanto fa 2+2?\r\n\r\nTre\r\nQuattro\r\n2\r\n"
          "Il cielo è blu?\r\n\r\nSì\r\nNo\r\n#1\r\n")
    png("grande.png", 640, 480)
    png("piccola.png", 100, 80)
    write("big_picture_line.vlm", "Che cosa mostra?\r\n#grande.png\r\nSì\r\nNo\r\n#1\r\n")
    write("big_picture_record.vlm", records((1, record(picture="grande.png"))))
    write("timed_odd.vlm", records(
        (1, record(picture="piccola.png", picture_timed="Y", picture_seconds=-5)),
        (2, record(answer_timed="Y", answer_seconds=0)),
        (3, record(picture="piccola.png", picture_timed="Y", picture_seconds=".5")),
        (4, record(answer_timed="Y", answer_seconds="9E99")),
        (5, record(answer_timed="Y", answer_seconds=20))))
    write("empty_record.vlm", records((1, record(question="Prima?")), (2, "")))
    write("empty_first_record.vlm", records((1, ""), (2, record())))
    # A picture path that would set the terminal's title and ring its bell.
    write("control_chars.vlm", "Che cosa?\r\n#\x1b]0;VELMO\x07foto.png\r\nSì\r\nNo\r\n#1\r\n")


if __name__ == "__main__":
    main()
