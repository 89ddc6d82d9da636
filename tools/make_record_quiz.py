#!/usr/bin/env python3
"""Writes examples/verifica.vlm, the sample record-format quiz; the one writer of record-format
quizzes in Python (the end-to-end tests import record() and write_quiz() from here).

Each line holds a record number, a comma and the record text in double quotes; the text is a
row of fixed-width fields followed by the number of the right answer. The file is Windows text
(Windows-1252, CR LF), and its records are stored out of order, as a quiz edited over time is.
The first line must hold a record with a one-digit number: that is how the player tells this
format from the line format.

Usage: tools/make_record_quiz.py [output file]
"""

import pathlib
import sys


def text_field(text, width):
    if len(text) > width:
        raise ValueError(f"{text!r} is longer than {width} characters")
    if '"' in text:
        raise ValueError(f"{text!r} holds a double quote")
    return text.ljust(width)


def number_field(value, width):
    text = str(value).rjust(width)
    if len(text) > width:
        raise ValueError(f"{value} does not fit in {width} characters")
    return text


def flag(value):
    return "Y" if value else "N"


def record(question, answers, right, *, mode="Y", judged=True, picture="", sound="",
           picture_seconds=None, answer_seconds=None):
    """The record text of one question; `right` is the number (1-5) of the right answer."""
    if not 2 <= len(answers) <= 5:
        raise ValueError("a question has two to five answers")
    fields = [
        "".join(flag(i < len(answers)) for i in range(5)),  # which answers are shown
        flag(judged) + "YYYYY",                             # the first flag: judged or not
        "000",                                              # three one-digit numbers, unused
        mode,                                               # "A", "Y" or "N"
        "N",                                                # unused flag
        flag(picture_seconds is not None),                  # picture shown alone for a time
        flag(answer_seconds is not None),                   # answer given within a time
        number_field(picture_seconds or 0, 4),
        number_field(answer_seconds or 0, 4),
        "   0" * 6,                                         # six numbers, unused
        text_field(picture, 40),
        text_field(sound, 40),
        *(text_field(a, 48) for a in answers + [""] * (5 - len(answers))),
        text_field(question, 120),
        text_field("", 30),                                 # unused
    ]
    fixed = "".join(fields)
    assert len(fixed) == 520, len(fixed)
    return fixed + str(right)


QUESTIONS = {
    1: record("Qual è la capitale d'Italia?",
              ["Milano", "Roma", "Napoli", "Torino", "Firenze"], 2,
              mode="Y", sound="Suoni\\Campana.WAV"),
    2: record("Guarda bene l'immagine: quanti cerchi c'erano?",
              ["Due", "Tre", "Quattro", "Cinque"], 2,
              mode="A", picture="Foto\\Forme.jpg", picture_seconds=2),
    3: record("Quanto fa 7 × 8? Hai 15 secondi per rispondere!",
              ["54", "56", "64"], 2,
              mode="Y", sound="SUONI\\melodia.mid", answer_seconds=15),
    4: record("In quale continente si trova il Kenya?",
              ["Africa", "Asia", "America del Sud", "Oceania"], 1,
              mode="N"),
    5: record("Chi ha scritto la Divina Commedia?",
              ["Giovanni Boccaccio", "Francesco Petrarca", "Dante Alighieri",
               "Alessandro Manzoni", "Ludovico Ariosto"], 3,
              mode="A"),
    6: record("Ti è piaciuta questa verifica? (Questa risposta non ha voto.)",
              ["Sì, molto", "Abbastanza", "Poco"], 1,
              mode="Y", judged=False),
}

ORDER = [3, 1, 5, 2, 6, 4]


def write_quiz(path, records, order=None):
    """Writes a quiz file of `records` (number -> record text) in Windows text, one line a
    record in `order` (the numbers, by default as given); returns the path."""
    order = list(records) if order is None else order
    if sorted(order) != sorted(records):
        raise ValueError("the order must name every record once")
    if len(str(order[0])) != 1:
        raise ValueError("the first record must have a one-digit number")
    path = pathlib.Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes("".join(f'{n},"{records[n]}"\r\n' for n in order).encode("cp1252"))
    return path


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "examples" / "verifica.vlm"
    write_quiz(out, QUESTIONS, ORDER)
    print(f"written: {out}")


if __name__ == "__main__":
    main()
